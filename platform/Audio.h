// Audio: PCM clips, sources and the mixer that feeds a backend.
#pragma once
#include <cstdint>
namespace gf {
class Audio {
 public:
  void BeginFrame(int64_t frame) { frame_ = frame; }
 private:
  int64_t frame_ = 0;
};
}  // namespace gf
