#include "app/sdl/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace gf {
namespace {

constexpr const char* kFileName = "grainfall-window.so";

// Beside the executable, wherever the game was started from.
std::string ModulePath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? kFileName : (self.parent_path() / kFileName).string();
}

const WindowModule* Load(std::string& error) {
  const std::string path = ModulePath();
  // Every symbol is bound now, so a module that does not fit this game is
  // told here, not halfway through a frame.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // The loader's reason names the file.
    const char* reason = dlerror();
    error = "cannot open the window module: " + (reason ? std::string(reason) : path);
    return nullptr;
  }
  using Entry = const WindowModule* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, "grainfall_window_module"));
  if (!entry) {
    error = "the window module " + path + " has no entry";
    return nullptr;
  }
  return entry();
}

}  // namespace

const WindowModule* WindowModule::Open(std::string& error) {
  static std::string failure;
  static const WindowModule* module = Load(failure);
  if (!module) error = failure;
  return module;
}

}  // namespace gf
