// The designer's colour library: turns a colour id into the display colour
// and sprite that cells, slots and sand use. Shared by every board; plain data.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/ColorId.h"
#include "platform/core/Math.h"

namespace gf {

struct ColorEntry {
  gf::ColorId colorId = gf::ColorId::None;
  Rgba color;
  std::string sprite;
};

class CellLibrary final {
 public:
  // Set by the designer; at least one entry.
  std::vector<ColorEntry> colors;

  CellLibrary() = default;
  explicit CellLibrary(std::vector<ColorEntry> entries) : colors(std::move(entries)) {}

  // The entry of `id`; an id the list lacks yields the entry of the first id
  // in the list, and an empty library a neutral white entry with no sprite.
  ColorEntry Get(gf::ColorId id) const;
  // Get(id).color, without copying the entry.
  Rgba ColorOf(gf::ColorId id) const;

 private:
  // Rebuilt whenever its size differs from the list's, so a list that holds
  // an id twice is rebuilt on every Get (with the same results).
  void BuildCacheIfNeeded() const;
  // The entry Get copies; null for an empty library.
  const ColorEntry* Find(gf::ColorId id) const;

  // The cache in insertion order plus an index by id: the fallback is the
  // first id stored, with the value of its last occurrence.
  mutable bool cacheBuilt = false;
  mutable std::vector<ColorEntry> cache;
  mutable std::unordered_map<int, std::size_t> cacheIndex;
  // The same index for the ids a board asks for by the thousand (none, the
  // play colours, then Cell), without hashing; -1 where the list lacks one.
  static constexpr std::size_t kQuickIds = kLastPlayColor + 2;
  static std::size_t QuickSlot(gf::ColorId id);
  mutable std::array<int, kQuickIds> quickIndex{};
};

// The colour-blind symbol of a play colour: one sprite of the atlas per id.
inline std::string SymbolSprite(gf::ColorId id) { return "symbol_" + std::to_string(static_cast<int>(id)); }

}  // namespace gf
