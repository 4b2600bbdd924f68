/*
 * Runs the game as a child process on one level, waits for it to end, then deletes the store file
 * named on its command line.
 */
#include "tools/PlayWindow.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <random>
#include <vector>

extern char** environ;

namespace gf {

int PlayWindow::Run(const std::string& gameBinary, const std::string& levelsPath, int levelIndex,
                    std::string& error) {
  // The random number keeps the stores of two runs apart.
  const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                      ("grainfall-play-" + std::to_string(std::random_device{}()) + ".json");
  // The game counts levels as players do, from 1.
  std::vector<std::string> args = {gameBinary, "--levels", levelsPath, "--level", std::to_string(levelIndex + 1),
                                   "--reload-levels", "--store", store.string()};
  // These pointers reach into the strings of `args`, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, gameBinary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot run the game at " + gameBinary;
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  std::filesystem::remove(store, ec);
  // An end by a signal counts as 1, since -1 means the game did not start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace gf
