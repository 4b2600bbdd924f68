#include "platform/web/WebStore.h"

#include <cstdlib>
#include <iostream>

#include <emscripten/emscripten.h>

namespace gf {
namespace {

// Null when the key is missing or storage is unavailable (private modes).
EM_JS(char*, gf_store_read, (const char* key), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

// 1 when the text is stored.
EM_JS(int, gf_store_write, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

std::optional<std::string> Read(const std::string& key) {
  char* text = gf_store_read(key.c_str());
  if (!text) return std::nullopt;
  std::string result(text);
  std::free(text);
  return result;
}

}  // namespace

WebStore::WebStore(std::string key) : key_(std::move(key)) {
  const std::optional<std::string> text = Read(key_);
  if (!text) return;
  if (auto read = ParseStoreText(*text)) {
    values_ = std::move(*read);
    return;
  }
  // Keep the player's store where the next write cannot replace it.
  std::string aside = key_ + ".damaged";
  for (int n = 1; Read(aside); ++n) aside = key_ + ".damaged." + std::to_string(n);
  if (gf_store_write(aside.c_str(), text->c_str())) movedAside_ = aside;
}

void WebStore::SetInt(const std::string& key, int value) {
  if (!IsStorableKey(key)) return;
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  const bool written = gf_store_write(key_.c_str(), FormatStoreText(values_).c_str());
  // Said once per run of failures, so a full storage does not flood the console.
  if (!written && !failed_) std::cerr << "grainfall: cannot write the store to localStorage\n";
  failed_ = !written;
}

}  // namespace gf
