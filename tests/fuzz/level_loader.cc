// Feeds arbitrary bytes to the level file readers as a level list (inline
// boards only, so no input makes it read a file), as a board file and as a
// colour library. Every input must be read or refused with a LevelFileError,
// never crash; a board that was read must save and read back unchanged, and
// a board the quick reader takes must be the one the strict reader reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/BoardWriter.h"
#include "level/FastBoardReader.h"
#include "level/LevelLoader.h"

namespace {

// A board inline in a list is read by the strict reader alone.
void ExpectTheStrictReadersBoard(std::string_view text, const gf::BoardData& quick,
                                 const std::vector<std::string>& warnings) {
  gf::LevelLoader strict;
  try {
    const std::string list = R"({"levels": [{"board": )" + std::string(text) + "}]}";
    const gf::LevelList read = strict.ParseLevelList(list, "fuzz.json", std::nullopt);
    if (gf::BoardWriter::Text(read.levels.at(0).levelTemplate) != gf::BoardWriter::Text(quick) ||
        strict.Warnings() != warnings)
      __builtin_trap();
  } catch (const gf::LevelFileError&) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gf::LevelLoader loader;
  try {
    loader.ParseLevelList(text, "fuzz.json", std::nullopt);
  } catch (const gf::LevelFileError&) {
  }
  try {
    const gf::BoardData board = loader.ParseBoard(text, "fuzz.json");
    const std::string saved = gf::BoardWriter::Text(board);
    gf::LevelLoader again;
    // A board that was read must read back from what the writer made of it.
    if (gf::BoardWriter::Text(again.ParseBoard(saved, "saved.json")) != saved) __builtin_trap();
  } catch (const gf::LevelFileError&) {
  }
  std::vector<std::string> warnings;
  if (const std::optional<gf::BoardData> quick = gf::FastBoardReader::Read(text, warnings))
    ExpectTheStrictReadersBoard(text, *quick, warnings);
  try {
    const gf::CellLibrary library = loader.ParseCellLibrary(text, "fuzz.json");
    (void)library.Get(gf::ColorId::Cell);
  } catch (const gf::LevelFileError&) {
  }
  return 0;
}
