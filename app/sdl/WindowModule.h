// The window game and the real renderer as the executable reaches them: in
// a module of their own beside it, opened the first time either is asked for.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/render/RenderBackend.h"

namespace gf {

struct WindowModule {
  // The module, opened once; null with `error` when it cannot be.
  static const WindowModule* Open(std::string& error);

  int (*runWindowGame)(const CommandLine& commandLine) = nullptr;
  std::unique_ptr<RenderBackend> (*openOffscreenRenderer)(Vec2i screen, const std::string& fontPath,
                                                          std::string& error) = nullptr;
};

}  // namespace gf

// The module's one named entry, for the executable to look up.
extern "C" const gf::WindowModule* grainfall_window_module();
