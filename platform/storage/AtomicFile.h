// Writes a whole file or nothing: a failed write is said with its reason and
// leaves no partial file, and the temporary files of writers that died are
// cleared away before they pile up.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace gf {

class AtomicFile {
 public:
  // Puts `bytes` at `path` (through symbolic links) by way of a temporary
  // file of this process beside it, flushed to disk and renamed into place,
  // so a crash leaves the old file or the new one. A device or pipe (say
  // /dev/stdout) is written in place. Returns why it failed, if it did.
  static std::optional<std::string> Write(const std::string& path, const std::string& bytes);

  // The temporary name this process uses for `target`: it carries the
  // process id, so a later writer can tell when its writer no longer runs.
  static std::string TemporaryPattern(const std::filesystem::path& target);

  // Removes the temporary files beside `target` whose writer no longer runs;
  // returns how many it removed.
  static int RemoveStale(const std::filesystem::path& target);

  // The file a chain of symbolic links ends at (the path itself if none).
  static std::filesystem::path ThroughLinks(std::filesystem::path path);
};

}  // namespace gf
