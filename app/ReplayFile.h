// Reads a replay from a file for --replay: one line naming the file and the
// place when it cannot be read or is no replay.
#pragma once

#include <optional>
#include <string>

#include "history/PlayRecord.h"

namespace gf {

std::optional<PlayRecord> ReadReplayFile(const std::string& path, std::string& error);

}  // namespace gf
