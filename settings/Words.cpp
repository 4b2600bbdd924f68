#include "settings/Words.h"

#include "platform/scene/SceneNode.h"
#include "platform/ui/UiLabel.h"
#include "settings/TextTable.h"

namespace gf {

// Looks the label's text up again only when the table's version differs from the one last seen;
// starting at -1 forces the first lookup.
void Words::Refresh() {
  const TextTable& table = TextTable::Shared();
  if (version_ == table.Version()) return;
  version_ = table.Version();
  if (UiLabel* label = Node().GetComponent<UiLabel>()) label->SetText(Text(key_));
}

}  // namespace gf
