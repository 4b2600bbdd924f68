/*
 * Looks up colour entries by id in a cache built on demand from the public colors list. Get and
 * ColorOf both go through Find, which refreshes the cache, tries the array index for common ids
 * and the hash map for others, then falls back to the first entry.
 */
#include "records/CellLibrary.h"

namespace gf {

std::size_t CellLibrary::QuickSlot(gf::ColorId id) {
  const int value = static_cast<int>(id);
  if (value >= 0 && value <= kLastPlayColor) return static_cast<std::size_t>(value);
  // Ids 0 to 12 are their own slots and Cell takes slot 13; returning kQuickIds (14) means the id
  // has no quick slot.
  return id == gf::ColorId::Cell ? kQuickIds - 1 : kQuickIds;
}

// The pointer leads into cache and may dangle after a rebuild, so callers copy from it at once.
const ColorEntry* CellLibrary::Find(gf::ColorId id) const {
  BuildCacheIfNeeded();
  if (const std::size_t quick = QuickSlot(id); quick < kQuickIds) {
    const int at = quickIndex[quick];
    if (at >= 0) return &cache[static_cast<std::size_t>(at)];
    return cache.empty() ? nullptr : &cache.front();
  }
  if (const auto found = cacheIndex.find(static_cast<int>(id)); found != cacheIndex.end())
    return &cache[found->second];
  return cache.empty() ? nullptr : &cache.front();
}

ColorEntry CellLibrary::Get(gf::ColorId id) const {
  if (const ColorEntry* entry = Find(id)) return *entry;
  return ColorEntry{id, Rgba::White(), ""};
}

Rgba CellLibrary::ColorOf(gf::ColorId id) const {
  const ColorEntry* entry = Find(id);
  return entry ? entry->color : Rgba::White();
}

void CellLibrary::BuildCacheIfNeeded() const {
  if (cacheBuilt && cache.size() == colors.size()) return;
  cache.clear();
  cacheIndex.clear();
  for (const ColorEntry& entry : colors) {
    const int key = static_cast<int>(entry.colorId);
    if (const auto found = cacheIndex.find(key); found != cacheIndex.end()) {
      // A repeated id keeps its first position but takes the later entry.
      cache[found->second] = entry;
    } else {
      cacheIndex.emplace(key, cache.size());
      cache.push_back(entry);
    }
  }
  quickIndex.fill(-1);
  for (const auto& [key, at] : cacheIndex)
    if (const std::size_t quick = QuickSlot(static_cast<gf::ColorId>(key)); quick < kQuickIds)
      quickIndex[quick] = static_cast<int>(at);
  cacheBuilt = true;
}

}  // namespace gf
