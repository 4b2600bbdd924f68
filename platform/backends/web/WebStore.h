// The store in the browser: the same text as the save file, kept in the
// page's localStorage and written through on every change, so closing the
// tab loses nothing. Damaged text is kept aside, whole, under a key of its own.
#pragma once

#include <optional>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace gf {

class WebStore final : public MemoryKeyValueStore {
 public:
  explicit WebStore(std::string key);
  void SetInt(const std::string& key, int value) override { Update({{key, value}}); }
  void Update(const Changes& changes) override;

  // The key a damaged store was copied to, if it was.
  const std::optional<std::string>& MovedAside() const { return movedAside_; }
  // True when the store was damaged and could not be copied aside: it is
  // then never written, so the player's text stays where it is.
  bool KeptInPlace() const { return keptInPlace_; }

 private:
  void KeepAside();

  std::string key_;
  std::optional<std::string> movedAside_;
  bool keptInPlace_ = false;
  bool failed_ = false;
};

}  // namespace gf
