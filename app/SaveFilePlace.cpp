#include "app/SaveFilePlace.h"

#include <filesystem>
#include <system_error>

namespace gf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "store.txt";
constexpr const char* kOldFolder = "grainfall";

bool IsThere(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

}  // namespace

SaveFilePlace PlaceSaveFile(const std::string& folder) {
  const fs::path now = fs::path(folder) / kFileName;
  const fs::path oldFolder = fs::path(folder) / kOldFolder;
  const fs::path old = oldFolder / kFileName;
  std::error_code error;
  // Only a plain file (or a link to one) is the player's progress; anything
  // else there is left for the store to refuse by its own rules.
  if (IsThere(now) || !fs::is_regular_file(old, error)) return {now.string(), {}};
  fs::rename(old, now, error);
  if (error)
    return {old.string(), "cannot move the save file " + old.string() + " to " + now.string() + " (" +
                              error.message() + "); keeping it where it is"};
  // The old folder goes too once nothing else is left in it.
  fs::remove(oldFolder, error);
  return {now.string(), "moved the save file " + old.string() + " to " + now.string()};
}

}  // namespace gf
