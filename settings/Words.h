// A label's words by key: they follow the player's language, looked up
// again when the label appears and whenever the language changes.
#pragma once

#include <string>
#include <utility>

#include "platform/scene/Component.h"

namespace gf {

class Words final : public Component {
 public:
  // In the update walk for the pre-render call: a language chosen in the
  // pause window reaches every label shown on the very next picture.
  explicit Words(std::string key) : key_(std::move(key)) { ReceivePreRender(); }

  const std::string& Key() const { return key_; }

 protected:
  void OnEnable() override { Refresh(); }
  void PreRender() override { Refresh(); }

 private:
  void Refresh();
  std::string key_;
  int version_ = -1;
};

}  // namespace gf
