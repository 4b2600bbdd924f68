// The store in the browser: the same text as the save file, kept in the
// page's localStorage and written through on every change, so closing the
// tab loses nothing. Damaged text is kept aside under a key of its own.
#pragma once

#include <optional>
#include <string>

#include "platform/KeyValueStore.h"

namespace gf {

class WebStore final : public MemoryKeyValueStore {
 public:
  explicit WebStore(std::string key);
  void SetInt(const std::string& key, int value) override;

  // The key a damaged store was moved to, if it was.
  const std::optional<std::string>& MovedAside() const { return movedAside_; }

 private:
  std::string key_;
  std::optional<std::string> movedAside_;
  bool failed_ = false;
};

}  // namespace gf
