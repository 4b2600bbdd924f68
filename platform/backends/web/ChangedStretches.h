// Which stretches of a buffer differ from the copy last sent to the GPU,
// so that a frame sends WebGL only those: most of a board stands still
// while a few groups slide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gf {

// Bytes [from, to) of the buffer.
struct Stretch {
  size_t from = 0, to = 0;
};

// The stretches of `next`, in whole blocks of `block` bytes (the last may
// be short), that differ from `sent` or lie beyond its end, in order;
// neighbours are joined. Where there would be more than `out` holds, one
// stretch from the first change to the last. Copying each stretch of `next`
// over `sent` (resized to `next`) makes the two the same. The count used.
size_t ChangedStretches(std::span<const uint8_t> sent, std::span<const uint8_t> next, size_t block,
                        std::span<Stretch> out);

}  // namespace gf
