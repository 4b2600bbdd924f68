/*
 * Picks the mouse or touch keys on each call and writes a label only when its text differs, since
 * Refresh runs before every picture.
 */
#include "tutorial/LessonWords.h"

#include "platform/engine/Engine.h"
#include "settings/TextTable.h"

namespace gf {

const LessonWords::Lines& LessonWords::Current() const {
  return Engine::Get().input.HasMouse() ? mouse : touch;
}

void LessonWords::Refresh() {
  const Lines& lines = Current();
  for (auto [label, key] : {std::pair{firstLine.Get(), &lines.first}, std::pair{secondLine.Get(), &lines.second}})
    if (label && label->Text() != Text(*key)) label->SetText(Text(*key));
}

}  // namespace gf
