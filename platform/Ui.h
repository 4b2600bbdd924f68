// Screen-space UI.
#pragma once
#include "platform/Camera.h"
#include "platform/Input.h"
namespace gf {
// Accepts the input and camera but does nothing with either.
class Ui {
 public:
  void ProcessInput(const Input& input, const Camera& camera) { (void)input; (void)camera; }
};
}  // namespace gf
