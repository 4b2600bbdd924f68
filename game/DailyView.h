// Words about the daily level where the player meets it: the entry on the
// pause window and the ending (today's best stars and the days in a row),
// and the days in a row on a daily's win window, hidden on the pack's.
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace gf {

class UiLabel;

class DailyView final : public Component {
 public:
  enum class Kind { Entry, Streak };

  // Designer-set.
  Ref<UiLabel> label;
  Kind kind = Kind::Entry;

  DailyView() { DisableUpdates(); }
  // Words the label afresh: from the store, the date and the language now.
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace gf
