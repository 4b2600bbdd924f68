#include "tutorial/LessonWords.h"

#include "platform/Engine.h"

namespace gf {

const LessonWords::Lines& LessonWords::Current() const {
  return Engine::Get().input.HasMouse() ? mouse : touch;
}

void LessonWords::Refresh() {
  const Lines& lines = Current();
  if (UiLabel* label = firstLine.Get(); label && label->Text() != lines.first) label->SetText(lines.first);
  if (UiLabel* label = secondLine.Get(); label && label->Text() != lines.second) label->SetText(lines.second);
}

}  // namespace gf
