#include "platform/Ref.h"

#include <memory>
#include <vector>

namespace gf {
namespace {

// Tokens come in blocks, so that a board of thousands of cells takes a few
// allocations for them instead of one each, and freed ones are reused.
class TokenPool {
 public:
  RefToken& Take() {
    if (free_.empty()) Grow();
    RefToken& token = *free_.back();
    free_.pop_back();
    return token;
  }
  void Give(RefToken& token) { free_.push_back(&token); }

 private:
  static constexpr size_t kBlock = 1024;

  void Grow() {
    blocks_.push_back(std::make_unique<RefToken[]>(kBlock));
    RefToken* block = blocks_.back().get();
    free_.reserve(free_.size() + kBlock);
    for (size_t i = kBlock; i > 0; --i) free_.push_back(&block[i - 1]);
  }

  std::vector<std::unique_ptr<RefToken[]>> blocks_;
  std::vector<RefToken*> free_;
};

// Never destroyed: an object kept in a static (a benchmark's scene) dies
// after every other static, and still lets go of its token then.
TokenPool& Pool() {
  static TokenPool* const pool = std::make_unique<TokenPool>().release();
  return *pool;
}

}  // namespace

RefToken& RefToken::Acquire(Object& object) {
  RefToken& token = Pool().Take();
  token.object = &object;
  token.holders = 1;
  return token;
}

void RefToken::Release(RefToken& token) {
  if (--token.holders == 0) Pool().Give(token);
}

}  // namespace gf
