/*
 * Draws a level to a PNG by having the game do it: Take writes a short script to a temporary file,
 * runs the game headless on it and waits. It succeeds when the game exits with 0 and the picture
 * exists; otherwise `error` says what failed.
 */
#include "tools/Preview.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "app/Driver.h"
#include "platform/storage/AtomicFile.h"

extern char** environ;

namespace gf {

std::string Preview::GameBinaryBesideTool() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // posix_spawn does not search PATH, so this bare name is looked for in the current directory.
  if (ec) return "grainfall";
  return (self.parent_path() / "grainfall").string();
}

bool Preview::Take(const std::string& gameBinary, const std::string& levelsPath, int levelIndex,
                   const std::string& pngFile, std::string& error, Vec2i screen) {
  std::random_device seed;
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("grainfall-preview-" + std::to_string(seed()) + ".txt");
  // The intro's wait and zoom, then the picture.
  const std::string lines = "frames 1\nload " + std::to_string(levelIndex) + "\nwait 2.7\nscreenshot " +
                            Driver::QuoteFileName(std::filesystem::absolute(pngFile).string()) + "\n";
  if (auto failed = AtomicFile::Write(script.string(), lines)) {
    error = *failed;
    return false;
  }
  std::vector<std::string> args = {gameBinary, "--headless", "--render", "--levels", levelsPath,
                                   "--screen", std::to_string(screen.x) + "x" + std::to_string(screen.y),
                                   "--script", script.string()};
  // The list must end in a null pointer, and `args` must not change while these pointers are in
  // use.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The driver's dumps are not wanted; its errors are.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, gameBinary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  std::error_code ec;
  // The script goes only after the wait, as the game reads it while running, and before the
  // checks, so that failed runs leave none behind.
  std::filesystem::remove(script, ec);
  if (spawned != 0) {
    error = "cannot run the game at " + gameBinary;
    return false;
  }
  // The exit status has a meaning only after a normal end; an end by a signal is reported as -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(pngFile)) {
    error = "the game could not draw the level (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
  }
  return true;
}

}  // namespace gf
