// Haptics: players of designer-made patterns, sent to a backend.
#pragma once
#include <cstdint>
namespace gf {
class Haptics {
 public:
  void BeginFrame(int64_t frame) { frame_ = frame; }
 private:
  int64_t frame_ = 0;
};
}  // namespace gf
