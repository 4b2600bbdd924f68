// The game in a desktop window, and the real renderer for the driver's
// --render: the parts of the executable that stand on the SDL backend.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/render/RenderBackend.h"

namespace gf {

// Plays in a window until it is closed. Returns the exit code: 2 with one
// line on standard error when the window, the font or the assets fail.
int RunWindowGame(const CommandLine& commandLine);

// The offscreen renderer for a screen of this size; null with `error`.
std::unique_ptr<RenderBackend> OpenOffscreenRenderer(Vec2i screen, const std::string& fontPath,
                                                     std::string& error);

}  // namespace gf
