/*
 * Turns a path into the levels a command works on, and writes a changed board back to where it
 * came from. The text is read once and sorted into board or list, then the loader parses it. For a
 * list, the raw JSON is also looked at to record whether each board is a file of its own or
 * written inline. SaveBoard goes by that record, so an entry's `boardFile`, `boardPlace` and
 * `index` must stay as Load set them.
 */
#include "tools/LevelSource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "level/BoardWriter.h"
#include "level/LevelLoader.h"
#include "platform/storage/AtomicFile.h"

namespace gf {
namespace {

using nlohmann::json;

std::string ReadText(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // A missing file can set `ec` too; it is let past here to get the plainer message below.
  if (ec && status.type() != std::filesystem::file_type::not_found)
    throw LevelFileError(file.string() + ": cannot read: " + ec.message());
  if (!std::filesystem::exists(status))
    throw LevelFileError(file.string() + ": cannot read: no such file");
  if (!std::filesystem::is_regular_file(status))
    throw LevelFileError(file.string() + ": cannot read: not a regular file");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open throws here; an empty file passes and comes back as an empty string.
  if (!in && !in.eof()) throw LevelFileError(file.string() + ": cannot read");
  return text.str();
}

// A list is an object with "levels"; anything else is read as a board, whose
// reader then says what is wrong with it.
bool LooksLikeList(const std::string& text) {
  // Broken JSON gives a discarded value, which is no object, so it goes to the board reader.
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  return root.is_object() && root.contains("levels");
}

}  // namespace

LevelSource LevelSource::Load(const std::filesystem::path& file, std::optional<int> level) {
  LevelSource source;
  source.file_ = file.string();
  const std::string text = ReadText(file);
  LevelLoader loader;
  if (!LooksLikeList(text)) {
    // Level 0 is let through, since a lone board has index 0.
    if (level && *level != 0)
      throw LevelFileError(source.file_ + ": --level " + std::to_string(*level) +
                           " picks a level of a list, but this is a board file");
    SourceLevel lone;
    lone.boardFile = source.file_;
    lone.data.levelTemplate = loader.ParseBoard(text, source.file_);
    source.list_.levels.push_back(lone.data);
    source.levels_.push_back(std::move(lone));
    return source;
  }
  source.isList_ = true;
  // Board names are taken from the list's folder; a bare "levels.json" has no parent, hence ".".
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  source.list_ = loader.ParseLevelList(text, source.file_, folder);
  const json raw = json::parse(text);
  const int count = static_cast<int>(source.list_.levels.size());
  if (level && (*level < 0 || *level >= count))
    throw LevelFileError(source.file_ + ": levels: --level " + std::to_string(*level) +
                         " is not in the list, which holds levels 0 to " + std::to_string(count - 1));
  for (int i = 0; i < count; ++i) {
    if (level && *level != i) continue;
    SourceLevel entry;
    entry.index = i;
    entry.listFile = source.file_;
    entry.place = "levels[" + std::to_string(i) + "]";
    entry.data = source.list_.levels[static_cast<size_t>(i)];
    const json& board = raw["levels"][static_cast<size_t>(i)]["board"];
    // From the folder "levels", the name "../boards/a.json" becomes "boards/a.json".
    if (board.is_string()) {
      entry.boardFile = (folder / board.get<std::string>()).lexically_normal().string();
    } else {
      entry.boardFile = source.file_;
      entry.boardPlace = entry.place + ".board";
    }
    source.levels_.push_back(std::move(entry));
  }
  return source;
}

void LevelSource::SaveBoard(const SourceLevel& level) const {
  if (level.boardPlace.empty()) {
    BoardWriter::SaveBoard(level.boardFile, level.data.levelTemplate);
    return;
  }
  // An inline board: the list is rewritten with that one board replaced.
  json raw = json::parse(ReadText(file_));
  // The list was read afresh from disk, so saving several inline boards in turn keeps those
  // already written.
  raw["levels"][static_cast<size_t>(level.index)]["board"] =
      json::parse(BoardWriter::Text(level.data.levelTemplate));
  WriteFileAtomically(file_, raw.dump(2) + "\n");
}

void WriteFileAtomically(const std::filesystem::path& file, const std::string& text) {
  if (auto error = AtomicFile::Write(file.string(), text)) throw LevelFileError(*error);
}

}  // namespace gf
