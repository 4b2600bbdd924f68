// Small boards written in code for the tool's tests, and a scratch folder to
// write level files into.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "level/LevelList.h"
#include "level/LevelLoader.h"

namespace gf::testing {

// A board from rows of cell codes, top row first: a colour digit (1-9) and an
// arrow (^ v < >), or ".." for an empty place; e.g. {"1^ .. 2<"}.
inline LevelData BoardFrom(const std::vector<std::string>& rows, std::vector<SlotsForm> forms,
                           int bufferSlots = 6, int formsCount = 3) {
  LevelData level;
  BoardData& b = level.levelTemplate;
  b.height = static_cast<int>(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    int x = 0;
    for (size_t i = 0; i + 1 < row.size() + 1; i += 3, ++x) {
      const std::string code = row.substr(i, 2);
      b.width = std::max(b.width, x + 1);
      if (code == "..") continue;
      CellData c;
      c.colorId = static_cast<ColorId>(code[0] - '0');
      c.direction = code[1] == '^' ? MoveDirection::Up
                    : code[1] == 'v' ? MoveDirection::Down
                    : code[1] == '<' ? MoveDirection::Left
                                     : MoveDirection::Right;
      c.index = {x, static_cast<int>(rows.size() - 1 - r)};
      c.name = "Cell " + std::to_string(b.cells.size());
      b.cells.push_back(c);
    }
  }
  for (CellData& c : b.cells)
    c.position = {c.index.x - (b.width - 1) * 0.5f, c.index.y - (b.height - 1) * 0.5f, 0};
  b.tray.forms = std::move(forms);
  b.tray.formsCount = formsCount;
  level.bufferSlotsCount = bufferSlots;
  return level;
}

// A form of one row of the given colours.
inline SlotsForm Form(const std::vector<int>& colors) {
  SlotsForm form;
  SlotsRow row;
  for (int c : colors) row.slots.push_back({static_cast<ColorId>(c)});
  form.rows.push_back(row);
  return form;
}

// The index of the cell at (x, y) in a board made by BoardFrom.
inline int CellAt(const LevelData& level, int x, int y) {
  const auto& cells = level.levelTemplate.cells;
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].index == Vec2i{x, y}) return static_cast<int>(i);
  return -1;
}

class Scratch {
 public:
  Scratch()
      : path(std::filesystem::temp_directory_path() /
             ("grainfall-tools-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  const std::filesystem::path path;
};

}  // namespace gf::testing
