// Feeds arbitrary bytes to the save file's reader. Every input must read or be
// refused as damaged, never crash; what was read must write out and read back
// as the same values, and no part of what it writes, cut short, may read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/storage/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto values = gf::ParseStoreText(bytes);
  if (!values) return 0;
  const std::string text = gf::FormatStoreText(*values);
  const auto again = gf::ParseStoreText(text);
  if (!again || gf::FormatStoreText(*again) != text) __builtin_trap();
  if (text.size() <= 4096)
    for (std::size_t cut = 0; cut < text.size(); ++cut)
      if (gf::ParseStoreText(text.substr(0, cut))) __builtin_trap();
  return 0;
}
