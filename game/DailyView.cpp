/*
 * Words one label from the stored daily scores each time it is enabled, and writes nothing back.
 * The entry looks at today's date, the win window at the date of the daily in play.
 */
#include "game/DailyView.h"

#include "daily/DailyScore.h"
#include "game/GameManager.h"
#include "game/LevelStars.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiLabel.h"
#include "settings/TextTable.h"

namespace gf {

void DailyView::Refresh() {
  UiLabel* text = label.Get();
  const GameManager* game = GameManager::Instance;
  if (!text || !game) return;
  const KeyValueStore& store = Engine::Get().Store();
  if (kind == Kind::Entry) {
    const DailyDate today = DailyDate::Today();
    const int best = DailyScore::Best(store, today);
    // Glyphs is asked only for 1 to 3 stars; a day not yet won shows three hollow ones.
    text->SetText(Text("daily.entry", {{"stars", best > 0 ? LevelStars::Glyphs(best) : "☆☆☆"},
                                       {"days", std::to_string(DailyScore::Streak(store, today))}}));
    return;
  }
  // On the daily's own win window the streak stands as of the date won.
  const std::optional<DailyDate>& daily = game->Daily();
  // A pack level has no daily date, so the label's node is switched off.
  text->Node().SetActive(daily.has_value());
  if (daily) text->SetText(Text("daily.streak", {{"days", std::to_string(DailyScore::Streak(store, *daily))}}));
}

}  // namespace gf
