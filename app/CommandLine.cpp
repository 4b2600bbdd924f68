/*
 * Turns the argument list into a CommandLine, or into one line of error at the first argument that
 * does not fit. ParseCommandLine walks the arguments once, and small parsers check each value for
 * form and range before the walk goes on. Checks that join several options wait until the walk is
 * over. The usage text and the lookup of the environment's locale stand apart and share no state
 * with it.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "settings/TextTable.h"

namespace gf {
namespace {

// Reads "1080x1920" by splitting at the first 'x': the four characters before it give 1080, the
// rest 1920. `out` is written only when both numbers pass.
bool ParseSize(const std::string& text, Vec2i& out) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  const char* b = text.data();
  auto r1 = std::from_chars(b, b + x, w);
  auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
  // Both parses must end exactly where their part ends. In "10x20x30" the second stops at the
  // later 'x', short of the end, and the text is refused.
  if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() ||
      r2.ptr != b + text.size())
    return false;
  // Negative numbers parse as integers, so this range check is what turns them away.
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  out = {w, h};
  return true;
}

// Four whole numbers of pixels, top, right, bottom and left, as the
// platforms give them.
bool ParseSafeArea(const std::string& text, SafeArea& out) {
  int v[4] = {};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  // Each number after the first must follow a comma. "1,2,3" fails here on the fourth round, where
  // the text has already ended; spaces fail in from_chars, which does not skip them.
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (p == end || *p != ',') return false;
      ++p;
    }
    auto r = std::from_chars(p, end, v[i]);
    // Where the number stopped is not tested here: the next round wants a comma there, and after
    // the last number the check for the end of the text catches leftovers such as a fifth value.
    if (r.ec != std::errc() || v[i] < 0 || v[i] > 16384) return false;
    p = r.ptr;
  }
  if (p != end) return false;
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
         static_cast<float>(v[3])};
  return true;
}

// The unsigned target makes from_chars refuse a minus sign, and a number past 64 bits fails as out
// of range. Text such as "12x" has already written 12 to `out` when this returns false, so callers
// must drop `out` on failure.
bool ParseSeed(const std::string& text, uint64_t& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

// As with the seed, `out` may be changed on failure: "0" stores 0 and is then refused, since
// levels count from 1.
bool ParseLevel(const std::string& text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && out >= 1;
}

bool ParseFrameTime(const std::string& text, float& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The test for empty text is needed because strtod then consumes nothing, and its end pointer
  // equals the text's end as if all had been read.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  if (v <= 0 || v > 1) return false;
  out = static_cast<float>(v);
  return out > 0;  // a tiny time that rounds to 0 as a float would stop the clock
}

}  // namespace

// The defaults named here repeat the initial values in CommandLine, such as 540x960 and 1080x1920,
// and the language codes are also spelled out in the --lang error. Change them together.
std::string UsageText() {
  return "usage: grainfall [options]\n"
         "  --help                 this text\n"
         "  --version              the game's version\n"
         "  --levels FILE          the level list to play (default: the shipped one)\n"
         "  --level N              start on level N of the list (1 is the first)\n"
         "  --reload-levels        the window reads the level list and its boards again\n"
         "                         and restarts the level whenever they change on disk\n"
         "  --colors FILE          the colour library (default: the shipped one)\n"
         "  --store FILE           the save file (default: the user's data folder;\n"
         "                         in memory with --headless)\n"
         "  --fullscreen           start in full screen\n"
         "  --window WxH           the window's size (default 540x960)\n"
         "  --font FILE            the TrueType font for text\n"
         "  --lang CODE            the language of every text: en, de, fr, es, pt, it,\n"
         "                         nl, pl, tr or ru (default: the one chosen in the\n"
         "                         pause window, else the system's)\n"
         "  --reduced-motion       less motion (no intro sweep, no shakes) until the\n"
         "                         pause window's switch is flipped; so does\n"
         "                         GRAINFALL_REDUCED_MOTION=1\n"
         "  --headless             no window: a script drives the game\n"
         "  --script FILE          the driver's script (default: standard input)\n"
         "  --replay FILE          play a replay (\"Copy replay\"): headless, on the screen it\n"
         "                         was made on, then print one dump; in the window, as played\n"
         "  --seed N               seed of the random source (default 1)\n"
         "  --dt SECONDS           the driver's fixed frame time (default 1/60)\n"
         "  --screen WxH           the driver's screen in pixels (default 1080x1920)\n"
         "  --mouse                the driver's player has a mouse from the start (the\n"
         "                         lessons' words are for it); else from its first `wheel`\n"
         "  --render               the driver draws with the real renderer (offscreen),\n"
         "                         so that `screenshot` works; it draws at each screenshot\n"
         "  --safe-area T,R,B,L    insets in pixels that controls keep out of (notch,\n"
         "                         rounded corners, home bar); default 0,0,0,0\n";
}

// Options may come in any order, and a repeated one overwrites the earlier value. On failure the
// half-filled CommandLine is discarded, so partly written fields never reach the caller; on
// success `error` is left untouched.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like: in "--seed --mouse" the second word becomes
    // the seed's value and is refused as a number.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      // Moving `i` on keeps the loop from reading the value as an option of its own.
      out = args[++i];
      return true;
    };
    // An empty name would quietly mean the default file: say so instead.
    auto file = [&](std::string& out) {
      if (!value(out)) return false;
      if (out.empty()) error = "option " + a + " needs a file name, not an empty one";
      return !out.empty();
    };
    std::string v;
    if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--version") cl.version = true;
    else if (a == "--headless") cl.headless = true;
    else if (a == "--render") cl.render = true;
    else if (a == "--fullscreen") cl.fullscreen = true;
    else if (a == "--mouse") cl.mouse = true;
    else if (a == "--reduced-motion") cl.reducedMotion = true;
    else if (a == "--reload-levels") cl.reloadLevels = true;
    else if (a == "--script") { if (!file(cl.script)) return std::nullopt; }
    else if (a == "--levels") { if (!file(cl.levels)) return std::nullopt; }
    else if (a == "--colors") { if (!file(cl.colors)) return std::nullopt; }
    else if (a == "--store") { if (!file(cl.store)) return std::nullopt; }
    else if (a == "--font") { if (!file(cl.font)) return std::nullopt; }
    else if (a == "--replay") { if (!file(cl.replay)) return std::nullopt; }
    else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseSeed(v, cl.seed)) { error = "--seed wants a whole number >= 0, not '" + v + "'"; return std::nullopt; }
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      if (!ParseFrameTime(v, cl.dt)) { error = "--dt wants seconds in (0, 1], not '" + v + "'"; return std::nullopt; }
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      if (!ParseLevel(v, cl.level)) {
        error = "--level wants a level number from 1 on, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      if (!TextTable::IsLanguage(v)) {
        error = "--lang wants one of en, de, fr, es, pt, it, nl, pl, tr, ru, not '" + v + "'";
        return std::nullopt;
      }
      cl.lang = v;
    } else if (a == "--safe-area") {
      if (!value(v)) return std::nullopt;
      if (!ParseSafeArea(v, cl.safeArea)) {
        error = "--safe-area wants four pixel counts T,R,B,L (0 to 16384), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--screen" || a == "--window") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, a == "--screen" ? cl.screen : cl.window)) {
        error = a + " wants WIDTHxHEIGHT (16 to 16384 pixels each), not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop because --render may come before or after --screen. A side of 10000
  // passes ParseSize but is refused here when rendering; without --render it stands.
  if (cl.render && (cl.screen.x > kMaxRenderedSide || cl.screen.y > kMaxRenderedSide)) {
    error = "--render draws screens of at most " + std::to_string(kMaxRenderedSide) +
            " pixels a side, not " + std::to_string(cl.screen.x) + "x" + std::to_string(cl.screen.y);
    return std::nullopt;
  }
  return cl;
}

// A variable that is set but empty counts as unset, so an empty LC_ALL lets LC_MESSAGES or LANG
// decide.
std::string LocaleOfEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return {};
}

}  // namespace gf
