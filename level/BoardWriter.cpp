/*
 * Builds a board's JSON text by hand, which fixes the order of the keys and gives each cell and
 * each row of a tray form its own line. Small helpers turn floats, strings, cells and forms into
 * fragments that Text joins. SaveBoard hands the finished text to the atomic file writer and turns
 * a reported error into an exception.
 */
#include "level/BoardWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "level/LevelLoader.h"
#include "platform/storage/AtomicFile.h"

namespace gf {

namespace {

// The shortest text that reads back as the same float, so 0.1f saves as 0.1.
// Negative zero keeps its point: "-0" would read back as the integer 0.
std::string Number(float value) {
  if (value == 0 && std::signbit(value)) return "-0.0";
  char buffer[32];
  // The shortest form of a float takes far fewer than 32 characters, so the result needs no check
  // for overflow. Unlike printf, to_chars ignores the locale, so the decimal mark is a point.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Vector(Vec3 v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

std::string Quoted(const std::string& text) {
  // Adds the quotes and escapes. Invalid UTF-8 becomes the replacement character, where the
  // default handler would throw and stop the save.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string CellLine(const CellData& cell) {
  return "{ \"name\": " + Quoted(cell.name) + ", \"position\": " + Vector(cell.position) +
         ", \"index\": [" + std::to_string(cell.index.x) + ", " + std::to_string(cell.index.y) +
         "], \"colorId\": " + std::to_string(static_cast<int>(cell.colorId)) +
         ", \"direction\": " + std::to_string(static_cast<int>(cell.direction)) +
         ", \"groupId\": " + std::to_string(cell.groupId) + ", \"speed\": " + Number(cell.speed) +
         ", \"isTutorialCell\": " + Bool(cell.isTutorialCell) + " }";
}

// Slots with colour 0 are written too, so the others keep their place in the row: colours 1, 0, 2
// give [1, 0, 2].
std::string RowText(const SlotsRow& row) {
  std::string text = "[";
  for (std::size_t i = 0; i < row.slots.size(); ++i)
    text += (i ? ", " : "") + std::to_string(static_cast<int>(row.slots[i].colorId));
  return text + "]";
}

// The indent is that of the form's opening bracket; one more space lines up later rows under the
// first.
std::string FormText(const SlotsForm& form, const std::string& indent) {
  if (form.rows.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < form.rows.size(); ++i)
    text += (i ? ",\n" + indent + " " : "") + RowText(form.rows[i]);
  return text + "]";
}

}  // namespace

std::string BoardWriter::Text(const BoardData& board) {
  std::string text = "{\n";
  text += "  \"width\": " + std::to_string(board.width) + ",\n";
  text += "  \"height\": " + std::to_string(board.height) + ",\n";
  text += "  \"position\": " + Vector(board.position) + ",\n";
  text += "  \"scale\": " + Number(board.scale) + ",\n";
  text += "  \"cells\": [";
  // The comma goes before every cell but the first, since JSON allows none after the last.
  for (std::size_t i = 0; i < board.cells.size(); ++i)
    text += (i ? ",\n    " : "\n    ") + CellLine(board.cells[i]);
  // An empty list closes on the same line, as [].
  text += board.cells.empty() ? "],\n" : "\n  ],\n";
  const TrayData& tray = board.tray;
  text += "  \"tray\": {\n";
  // Written as stored, not counted from the forms below.
  text += "    \"formsCount\": " + std::to_string(tray.formsCount) + ",\n";
  text += "    \"width\": " + std::to_string(tray.width) + ",\n";
  text += "    \"height\": " + std::to_string(tray.height) + ",\n";
  text += "    \"forms\": [";
  for (std::size_t i = 0; i < tray.forms.size(); ++i)
    text += (i ? ",\n      " : "\n      ") + FormText(tray.forms[i], "      ");
  text += tray.forms.empty() ? "]\n" : "\n    ]\n";
  text += "  }\n}\n";
  return text;
}

void BoardWriter::SaveBoard(const std::filesystem::path& file, const BoardData& board) {
  // The text is complete before the write starts.
  if (auto error = AtomicFile::Write(file.string(), Text(board))) throw LevelFileError(*error);
}

}  // namespace gf
