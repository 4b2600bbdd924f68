// Where the window game keeps its save file in the user's data folder. Early
// builds kept it one folder deeper (the game's name twice); a file found
// only there is moved up, so no player loses their progress.
#pragma once

#include <string>

namespace gf {

struct SaveFilePlace {
  std::string path;  // the save file to use
  std::string note;  // what was done with an old file, for standard error; "" when nothing
};

// `folder` is the game's data folder, as the system names it.
SaveFilePlace PlaceSaveFile(const std::string& folder);

}  // namespace gf
