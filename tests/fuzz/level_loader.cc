// Feeds arbitrary bytes to the level file readers as a level list (inline
// boards only, so no input makes it read a file), as a board file and as a
// colour library. Every input must be read or refused with a LevelFileError,
// never crash; a board that was read must save and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "level/BoardWriter.h"
#include "level/LevelLoader.h"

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
  try {
    const gf::CellLibrary library = loader.ParseCellLibrary(text, "fuzz.json");
    (void)library.Get(gf::ColorId::Cell);
  } catch (const gf::LevelFileError&) {
  }
  return 0;
}
