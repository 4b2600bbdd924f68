/*
 * Compares two buffers block by block and records the differing byte ranges in the caller's array,
 * falling back to one covering range when it is full.
 */
#include "platform/backends/web/ChangedStretches.h"

#include <algorithm>
#include <cstring>

namespace gf {
namespace {

// Word by word, as the C library's byte loop is slow in WebAssembly.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t bytes) {
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t x, y;
    // Copied because the pointers may not be aligned for 8-byte reads.
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < bytes; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

size_t ChangedStretches(std::span<const uint8_t> sent, std::span<const uint8_t> next, size_t block,
                        std::span<Stretch> out) {
  if (out.empty() || block == 0) return 0;
  size_t count = 0;
  bool overflow = false;
  for (size_t at = 0; at < next.size(); at += block) {
    const size_t end = std::min(next.size(), at + block);
    // A block reaching past the end of sent counts as changed and is never compared.
    if (end <= sent.size() && SameBytes(next.data() + at, sent.data() + at, end - at)) continue;
    if (count > 0 && out[count - 1].to == at) {
      out[count - 1].to = end;
    } else if (count < out.size()) {
      out[count++] = {at, end};
    } else {
      out[count - 1].to = end;  // the unchanged gap goes too
      overflow = true;
    }
  }
  // With room for two and blocks 0, 2 and 5 changed, block 5 stretches the second entry, and the
  // result is one stretch over blocks 0 to 5.
  if (overflow) {
    out[0].to = out[count - 1].to;
    count = 1;
  }
  return count;
}

}  // namespace gf
