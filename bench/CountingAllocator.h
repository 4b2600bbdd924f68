// Replaces the global operator new with one that counts, so a benchmark can
// report heap allocations. Include it in exactly one file of a benchmark
// executable (each bench/*.cpp is its own executable).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace gf::bench {
inline std::atomic<long> allocations{0};
}

// Kept out of line so the compiler never pairs an inlined free with a
// new-expression.
#define GF_OUT_OF_LINE __attribute__((noinline))

GF_OUT_OF_LINE void* operator new(std::size_t size) {
  gf::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
GF_OUT_OF_LINE void* operator new[](std::size_t size) { return operator new(size); }
GF_OUT_OF_LINE void operator delete(void* p) noexcept { std::free(p); }
GF_OUT_OF_LINE void operator delete[](void* p) noexcept { std::free(p); }
GF_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept { std::free(p); }
GF_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
