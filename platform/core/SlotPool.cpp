#include "platform/core/SlotPool.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define GF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define GF_POISON(p, n) ((void)(p), (void)(n))
#define GF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace gf::SlotPool {
namespace {

constexpr size_t kGranule = alignof(std::max_align_t);
constexpr size_t kLargest = 1024;  // bigger objects are few; the heap takes them
// A block is aligned to its size, so a slot finds its block by rounding down.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr size_t kMaxSlots = kBlockBytes / kGranule;
constexpr size_t kWords = kMaxSlots / 64;

class Pool;

struct Block {
  Pool* pool = nullptr;
  uint32_t index = 0;      // place in its pool: blocks fill in this order
  uint32_t freeSlots = 0;
  uint32_t firstWord = 0;  // no free slot lies in the words before it
  uint32_t slotSize = 0;
  std::array<uint64_t, kWords> free{};  // a set bit: that slot is free
};
// The slots start on a cache line of their own, after the block's header.
constexpr size_t kHeaderBytes = (sizeof(Block) + 63) / 64 * 64;

std::byte* SlotsOf(Block& block) { return reinterpret_cast<std::byte*>(&block) + kHeaderBytes; }

Block& BlockOf(void* slot) {
  return *reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~(kBlockBytes - 1));
}

// Blocks are cut from large runs of them: an aligned allocation costs the
// heap a page or two of its own bookkeeping, which one per run makes
// nothing, and the pages of blocks not yet used are never touched.
void* FreshBlockMemory() {
  static constexpr size_t kRunBytes = 32 * kBlockBytes;
  static std::byte* next = nullptr;
  static std::byte* end = nullptr;
  if (next == end) {
    next = static_cast<std::byte*>(::operator new(kRunBytes, std::align_val_t{kBlockBytes}));
    end = next + kRunBytes;
  }
  void* block = next;
  next += kBlockBytes;
  return block;
}

class Pool {
 public:
  void* Take(size_t slotSize) {
    while (cursor_ < blocks_.size() && blocks_[cursor_]->freeSlots == 0) ++cursor_;
    if (cursor_ == blocks_.size()) blocks_.push_back(NewBlock(slotSize));
    Block& block = *blocks_[cursor_];
    uint32_t w = block.firstWord;
    while (block.free[w] == 0) ++w;
    block.firstWord = w;
    const int bit = std::countr_zero(block.free[w]);
    block.free[w] &= block.free[w] - 1;
    --block.freeSlots;
    std::byte* slot = SlotsOf(block) + (w * 64 + static_cast<size_t>(bit)) * slotSize;
    GF_UNPOISON(slot, slotSize);
    return slot;
  }

  void Give(void* p) {
    Block& block = BlockOf(p);
    const size_t i = static_cast<size_t>(static_cast<std::byte*>(p) - SlotsOf(block)) / block.slotSize;
    assert(!(block.free[i / 64] >> (i % 64) & 1));
    block.free[i / 64] |= uint64_t{1} << (i % 64);
    ++block.freeSlots;
    if (i / 64 < block.firstWord) block.firstWord = static_cast<uint32_t>(i / 64);
    if (block.index < cursor_) cursor_ = block.index;
    GF_POISON(p, block.slotSize);
  }

 private:
  Block* NewBlock(size_t slotSize) {
    void* memory = FreshBlockMemory();
    Block* block = new (memory) Block;
    block->pool = this;
    const size_t slots = (kBlockBytes - kHeaderBytes) / slotSize;
    block->index = static_cast<uint32_t>(blocks_.size());
    block->freeSlots = static_cast<uint32_t>(slots);
    block->slotSize = static_cast<uint32_t>(slotSize);
    for (size_t s = 0; s < slots; ++s) block->free[s / 64] |= uint64_t{1} << (s % 64);
    GF_POISON(SlotsOf(*block), kBlockBytes - kHeaderBytes);
    return block;
  }

  // Kept for the whole run, as the heap keeps what it was given: the next
  // board takes the same memory in the same order.
  std::vector<Block*> blocks_;
  size_t cursor_ = 0;  // no block before it has a free slot
};

struct Pools {
  using BySize = std::array<Pool, kLargest / kGranule + 1>;
  BySize shared;
  BySize apart;
  bool inApart = false;
  size_t live = 0;
};

// Never destroyed: an object kept in a static dies after every other static,
// and still gives its slot back then.
Pools& All() {
  static Pools* const pools = new Pools;
  return *pools;
}

size_t SlotSize(size_t size) { return (size + kGranule - 1) / kGranule * kGranule; }

}  // namespace

void* Take(size_t size) {
  if (size > kLargest) return ::operator new(size);
  Pools& pools = All();
  ++pools.live;
  Pools::BySize& bySize = pools.inApart ? pools.apart : pools.shared;
  return bySize[SlotSize(size) / kGranule].Take(SlotSize(size));
}

void Give(void* slot, size_t size) noexcept {
  if (!slot) return;
  if (size > kLargest) {
    ::operator delete(slot);  // not every compiler declares the sized form
    return;
  }
  --All().live;
  BlockOf(slot).pool->Give(slot);
}

size_t LiveSlots() { return All().live; }

Apart::Apart() : wasApart_(All().inApart) { All().inApart = true; }

Apart::~Apart() { All().inApart = wasApart_; }

}  // namespace gf::SlotPool
