#include "platform/core/Ref.h"

#include <new>

#include "platform/core/SlotPool.h"

namespace gf {

// Tokens come from the slot pools, the first free one first: a board's
// tokens then lie in the order its Refs were taken, beside each other.
RefToken& RefToken::Acquire(Object& object) {
  RefToken& token = *new (SlotPool::Take(sizeof(RefToken))) RefToken;
  token.object = &object;
  token.holders = 1;
  return token;
}

void RefToken::Release(RefToken& token) {
  if (--token.holders == 0) SlotPool::Give(&token, sizeof(RefToken));
}

}  // namespace gf
