/*
 * Copies the game's level label onto the panel; without a label or a game the text stays.
 */
#include "game/LevelView.h"

#include "game/GameManager.h"
#include "platform/ui/UiLabel.h"

namespace gf {

void LevelView::Refresh() {
  UiLabel* label = levelText.Get();
  const GameManager* game = GameManager::Instance;
  if (label && game) label->SetText(game->LevelLabel());
}

}  // namespace gf
