#include "records/CellLibrary.h"

namespace gf {

ColorEntry CellLibrary::Get(gf::ColorId id) const {
  BuildCacheIfNeeded();
  if (const auto found = cacheIndex.find(static_cast<int>(id)); found != cacheIndex.end())
    return cache[found->second];
  if (!cache.empty()) return cache.front();
  return ColorEntry{id, Rgba::White(), ""};
}

void CellLibrary::BuildCacheIfNeeded() const {
  if (cacheBuilt && cache.size() == colors.size()) return;
  cache.clear();
  cacheIndex.clear();
  for (const ColorEntry& entry : colors) {
    const int key = static_cast<int>(entry.colorId);
    if (const auto found = cacheIndex.find(key); found != cacheIndex.end()) {
      cache[found->second] = entry;
    } else {
      cacheIndex.emplace(key, cache.size());
      cache.push_back(entry);
    }
  }
  cacheBuilt = true;
}

}  // namespace gf
