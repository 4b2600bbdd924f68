// What a frame sends WebGL of its buffers: every byte that changed reaches
// the GPU's copy, and little that did not.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/web/ChangedStretches.h"

namespace gf {
namespace {

// A 100-byte buffer therefore has six whole blocks and a short seventh, bytes 96 to 99.
constexpr size_t kBlock = 16;

struct StretchCase {
  std::string name;
  size_t sentSize;
  std::function<void(std::vector<uint8_t>&)> change;  // turns the sent bytes into the next
  // Each pair is half open, from the first byte to one past the last.
  std::vector<std::pair<size_t, size_t>> stretches;
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class ChangedStretchesTest : public testing::TestWithParam<StretchCase> {};

TEST_P(ChangedStretchesTest, SendsEveryChangeAndOnlyTheBlocksThatHoldOne) {
  const StretchCase& c = GetParam();
  std::vector<uint8_t> sent(c.sentSize);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a stretch copied
  // from the wrong place would show.
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7 + 3);
  std::vector<uint8_t> next = sent;
  c.change(next);

  // Room for three stretches only: the case with four separate changes overflows it and expects a
  // single stretch from the first changed block to the end of the last.
  std::array<Stretch, 3> out;
  const size_t count = ChangedStretches(sent, next, kBlock, out);
  std::vector<std::pair<size_t, size_t>> got;
  // Takes the new length first, so the copies below stay in bounds. Growth adds zeros that a
  // stretch must overwrite: from 40 to 70 bytes, the first new byte lies in the block starting at
  // 32, hence 32 to 70. Shrinking just drops the tail.
  sent.resize(next.size());
  for (size_t i = 0; i < count; ++i) {
    got.emplace_back(out[i].from, out[i].to);
    std::copy(next.begin() + static_cast<std::ptrdiff_t>(out[i].from),
              next.begin() + static_cast<std::ptrdiff_t>(out[i].to),
              sent.begin() + static_cast<std::ptrdiff_t>(out[i].from));
  }
  EXPECT_EQ(got, c.stretches);
  EXPECT_EQ(sent, next) << "the GPU's copy is left stale";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedStretchesTest,
    testing::Values(
        StretchCase{"unchanged", 100, [](auto&) {}, {}},
        StretchCase{"one byte", 100, [](auto& b) { b[40] ^= 1; }, {{32, 48}}},
        StretchCase{"last byte of a short last block", 100, [](auto& b) { b[99] ^= 1; }, {{96, 100}}},
        StretchCase{"neighbouring blocks join", 100, [](auto& b) { b[15] ^= 1, b[16] ^= 1; }, {{0, 32}}},
        StretchCase{"apart stay apart", 100, [](auto& b) { b[1] ^= 1, b[50] ^= 1, b[90] ^= 1; },
                    {{0, 16}, {48, 64}, {80, 96}}},
        StretchCase{"more than it holds: one from first to last", 100,
                    [](auto& b) { b[1] ^= 1, b[33] ^= 1, b[65] ^= 1, b[97] ^= 1; }, {{0, 100}}},
        StretchCase{"grown: the new tail goes", 40, [](auto& b) { b.resize(70, 9); }, {{32, 70}}},
        StretchCase{"shrunk: nothing to send", 70, [](auto& b) { b.resize(40); }, {}},
        StretchCase{"from nothing", 0, [](auto& b) { b.assign(20, 5); }, {{0, 20}}}));

}  // namespace
}  // namespace gf
