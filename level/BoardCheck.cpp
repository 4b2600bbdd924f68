#include "level/BoardCheck.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "records/ColorId.h"
#include "level/LevelLoader.h"

namespace gf {
namespace {

std::string IndexText(Vec2i i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; }

std::string CellPlace(std::size_t i) { return "cells[" + std::to_string(i) + "]"; }

std::string ColorText(int id) {
  return std::string(ColorIdName(static_cast<ColorId>(id))) + " (" + std::to_string(id) + ")";
}

struct SpotHash {
  std::size_t operator()(Vec2i v) const {
    return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
  }
};

// The first cell found on each spot.
using Spots = std::unordered_map<Vec2i, std::size_t, SpotHash>;

// Two cells on one grid entry make the grid keep only one of them; two on
// one place of the board overlap, and every move among them tests each
// against all the others. The place is where a cell's position rounds to on
// the lattice, inside the grid or out of it.
void CheckSpots(const BoardData& b, std::vector<BoardError>& out) {
  Spots entries, places;
  entries.reserve(b.cells.size());
  places.reserve(b.cells.size());
  for (std::size_t i = 0; i < b.cells.size(); ++i) {
    const CellData& c = b.cells[i];
    if (LevelLoader::InGrid(c.index, b.width, b.height)) {
      if (const auto [it, fresh] = entries.emplace(c.index, i); !fresh) {
        out.push_back({CellPlace(i), "stands on " + IndexText(c.index) + ", where " +
                                         CellPlace(it->second) + " already stands"});
        continue;
      }
    }
    const Vec2i place = LevelLoader::CacheIndex(c.position, b.width, b.height);
    if (const auto [it, fresh] = places.emplace(place, i); !fresh)
      out.push_back({CellPlace(i), "lies on " + CellPlace(it->second) +
                                       ": their positions round to one place of the grid, " +
                                       IndexText(place)});
  }
}

void CheckForms(const BoardData& b, std::vector<BoardError>& out) {
  const std::vector<SlotsForm>& forms = b.tray.forms;
  if (forms.empty()) {
    out.push_back({"tray.forms", "no forms: the level can never be won"});
    return;
  }
  std::map<int, int> wanted;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    int slots = 0;
    for (const SlotsRow& row : forms[f].rows)
      for (const SlotData& slot : row.slots) {
        const int id = static_cast<int>(slot.colorId);
        if (id == 0) continue;
        ++slots;
        ++wanted[id];
      }
    if (slots == 0)
      out.push_back({"tray.forms[" + std::to_string(f) + "]",
                     "a form without slots never fills: the level can never be won"});
  }
  std::map<int, int> cells;
  for (const CellData& c : b.cells) ++cells[static_cast<int>(c.colorId)];
  for (const auto& [id, count] : wanted) {
    const int have = cells[id];
    if (have < count)
      out.push_back({"tray.forms", "the forms want " + std::to_string(count) + " " + ColorText(id) +
                                       (count == 1 ? " cell" : " cells") + " but the board has " +
                                       std::to_string(have) + ": the level can never be won"});
  }
}

}  // namespace

std::vector<BoardError> BoardCheck::Errors(const BoardData& board) {
  std::vector<BoardError> errors;
  CheckSpots(board, errors);
  CheckForms(board, errors);
  return errors;
}

}  // namespace gf
