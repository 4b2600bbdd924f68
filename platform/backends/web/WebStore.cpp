#include "platform/backends/web/WebStore.h"

#include <cstdlib>
#include <iostream>

#include <emscripten/emscripten.h>

namespace gf {
namespace {

// Null when the key is missing or storage is unavailable (private modes);
// else the text as UTF-8 and its length, which counts any NUL inside it.
EM_JS(char*, gf_store_read, (const char* key, int* length), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    HEAP32[length >> 2] = size - 1;
    return out;
  } catch (e) {
    return 0;
  }
});

// 1 when the text, all `length` bytes of it, is stored.
EM_JS(int, gf_store_write, (const char* key, const char* text, int length), {
  try {
    const value = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
    window.localStorage.setItem(UTF8ToString(key), value);
    return 1;
  } catch (e) {
    return 0;
  }
});

// 1 when `to` now holds exactly what `from` holds. The copy is made in the
// page, so text that does not survive a trip through UTF-8 is kept as it is.
EM_JS(int, gf_store_copy, (const char* from, const char* to), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(from));
    if (text === null) return 0;
    window.localStorage.setItem(UTF8ToString(to), text);
    return window.localStorage.getItem(UTF8ToString(to)) === text ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

std::optional<std::string> Read(const std::string& key) {
  int length = 0;
  char* text = gf_store_read(key.c_str(), &length);
  if (!text) return std::nullopt;
  std::string result(text, static_cast<std::size_t>(length));
  std::free(text);
  return result;
}

bool Write(const std::string& key, const std::string& text) {
  return gf_store_write(key.c_str(), text.data(), static_cast<int>(text.size()));
}

}  // namespace

WebStore::WebStore(std::string key) : key_(std::move(key)) {
  const std::optional<std::string> text = Read(key_);
  if (!text) return;
  if (auto read = ParseStoreText(*text)) {
    values_ = std::move(*read);
    return;
  }
  KeepAside();
}

// Keeps the player's store where the next write cannot replace it.
void WebStore::KeepAside() {
  std::string aside = key_ + ".damaged";
  for (int n = 1; Read(aside); ++n) aside = key_ + ".damaged." + std::to_string(n);
  if (gf_store_copy(key_.c_str(), aside.c_str())) movedAside_ = aside;
  else keptInPlace_ = true;
}

void WebStore::Update(const Changes& changes) {
  const std::map<std::string, int> before = values_;
  MemoryKeyValueStore::Update(changes);
  if (values_ == before || keptInPlace_) return;
  const bool written = Write(key_, FormatStoreText(values_));
  // Said once per run of failures, so a full storage does not flood the console.
  if (!written && !failed_) std::cerr << "grainfall: cannot write the store to localStorage\n";
  failed_ = !written;
}

}  // namespace gf
