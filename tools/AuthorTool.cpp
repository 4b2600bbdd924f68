// Sections, each opening with a "// ---- " line:
//   The command line       the arguments, numbers and lists, the generator's options
//   Board commands         titles, a lone board's list, the authoring commands, validate, solve, preview, play
//   Generating and rating  a level's entry line and rating, generate, rate
//   The tool               solving on the game, the usage, running a command

#include "tools/AuthorTool.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "level/BoardWriter.h"
#include "hint/HintManager.h"
#include "level/LevelLoader.h"
#include "solver/SolverModel.h"
#include "tools/BoardShape.h"
#include "tools/BoardAuthoring.h"
#include "tools/GameCheck.h"
#include "tools/LevelFit.h"
#include "tools/LevelGenerator.h"
#include "tools/LevelRater.h"
#include "tools/LevelSource.h"
#include "tools/LevelValidator.h"
#include "tools/PlayWindow.h"
#include "tools/Preview.h"
#include "tools/SeededRandom.h"

namespace gf {
namespace {

// ---- The command line ----

struct Arguments {
  std::string command;
  std::string file;
  // Counted from 0, as the list's indices are; unset means every level of the file. Titles in the
  // output count from 1, so --level 4 is reported as "level 5".
  std::optional<int> level;
  // Read by solve and rate. Generate takes its limits from the knobs instead, so Parse stores
  // --max-taps and --max-states in both places.
  SolverLimits limits;
  // Cleared by --no-check; the solver's taps are then accepted without being played on the game.
  bool check = true;
  std::string out;  // preview: the picture's file
  std::optional<Vec2i> screen;  // preview: the screen the game lays the level out for
  GeneratorKnobs knobs;  // generate
  int rollouts = 300;    // rate
  // The seed for rate. Generate reads knobs.seed, and --seed sets both.
  std::uint64_t seed = 1;
  bool json = false;
};

// from_chars skips no spaces and takes no plus sign, and the end check refuses trailing text:
// "12x" stops at the x and fails. Empty or overflowing text fails through ec. Since "12x" has
// already stored 12 by then, callers parse into a local and copy it on success.
bool ParseInt(const std::string& text, int& value) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && p == text.data() + text.size();
}

// The unsigned overload takes no minus sign, so "-1" is refused instead of wrapping round to a
// huge seed, and the full 64-bit range can be given.
bool ParseSeed(const std::string& text, std::uint64_t& value) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

// from_chars also reads "inf" and "nan", which would slip through or confuse the range checks of
// the callers, so a value that is not finite counts as unreadable.
bool ParseDouble(const std::string& text, double& value) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(value);
}

// "a,b,c" (or "WxH" with 'x' as the separator) as numbers.
bool ParseList(const std::string& text, char separator, std::vector<double>& values) {
  // Callers may hand in a list that was used before; on failure it keeps the numbers read so far,
  // so it counts only when the result is true.
  values.clear();
  size_t start = 0;
  while (true) {
    // Each round reads the piece up to the next separator, and the last piece has none after it.
    // "1,5,9" gives pieces from 0, 2 and 4. An empty piece fails in ParseDouble, so "1,,9", "1,"
    // and an empty text are all refused. After a trailing separator start equals the text's size,
    // which substr still accepts.
    const size_t end = text.find(separator, start);
    double v = 0;
    if (!ParseDouble(text.substr(start, end == std::string::npos ? std::string::npos : end - start), v)) return false;
    values.push_back(v);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string PlayerNames() {
  std::string names;
  for (Player p : kLadder) names += (names.empty() ? "" : ", ") + std::string(PlayerName(p));
  return names;
}

// The options of `generate` and `rate`: "" when `args[i]` was one and is
// taken (with its value), "-" when it is none of them, else the message.
std::string GeneratorOption(const std::vector<std::string>& args, size_t& i, Arguments& a) {
  // The reference stays on the option's own name even after i moves on to the value below, so the
  // messages can still quote it.
  const std::string& arg = args[i];
  GeneratorKnobs& k = a.knobs;
  if (arg == "--hard") {
    k.hard = true;
    return "";
  }
  if (arg == "--json") {
    a.json = true;
    return "";
  }
  // The options that take a value, listed once so that a missing value is caught in one place. A
  // new option needs an entry here and a branch below; without the entry it is reported as
  // unknown.
  static const std::vector<std::string> kValued = {
      "--seed", "--size", "--shape", "--colors", "--palette", "--buffer", "--forms-shown", "--difficulty",
      "--tolerance", "--min-random", "--max-random", "--min-greedy", "--max-greedy", "--attempts", "--rollouts",
      "--place", "--board-position", "--board-scale", "--forms-position", "--buffer-position", "--player",
      "--target", "--min-greedy-partial", "--max-greedy-partial", "--min-planner", "--max-planner",
      "--min-first-taps", "--ways", "--long-groups", "--crossing", "--speeds"};
  // Answered before i moves, so Parse can go on to treat the same argument as an unknown option or
  // a plain word.
  if (std::find(kValued.begin(), kValued.end(), arg) == kValued.end()) return "-";
  if (i + 1 >= args.size()) return arg + " wants a value";
  // Moves the caller's index onto the value, so that Parse's loop steps past both. A value
  // beginning with a dash is taken as it stands: "--board-position -1,2" works.
  const std::string& value = args[++i];
  const std::string bad = arg + ": cannot read '" + value + "'";
  std::vector<double> list;
  // Both bounds are allowed values. The target is written only after the check, so a refused value
  // leaves the default in place.
  auto whole = [&](int min, int max, int& into) {
    int v = 0;
    if (!ParseInt(value, v) || v < min || v > max)
      return arg + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" +
             value + "'";
    into = v;
    return std::string();
  };
  auto share = [&](double& into) {
    double v = 0;
    if (!ParseDouble(value, v) || v < 0 || v > 1) return arg + " wants a share from 0 to 1, got '" + value + "'";
    into = v;
    return std::string();
  };
  // Takes two or three numbers, with z falling back to 0: "1.5,-2" becomes (1.5, -2, 0).
  auto position = [&](Vec3& into) {
    if (!ParseList(value, ',', list) || list.size() < 2 || list.size() > 3) return arg + " wants X,Y, got '" + value + "'";
    into = {static_cast<float>(list[0]), static_cast<float>(list[1]), list.size() > 2 ? static_cast<float>(list[2]) : 0.0f};
    return std::string();
  };
  if (arg == "--seed") {
    if (!ParseSeed(value, k.seed))
      return arg + " wants a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", got '" + value + "'";
    a.seed = k.seed;
    return "";
  }
  if (arg == "--size") {
    // The list reader yields doubles, so the floor comparisons are what refuse "8.5x10". The range
    // is tested before the casts below: "8x10" gives width 8 and height 10, while "0x10" and
    // "41x10" are refused.
    if (!ParseList(value, 'x', list) || list.size() != 2 || list[0] != std::floor(list[0]) ||
        list[1] != std::floor(list[1]) || list[0] < 1 || list[1] < 1 || list[0] > 40 || list[1] > 40)
      return arg + " wants WxH, each 1 to 40, got '" + value + "'";
    k.width = static_cast<int>(list[0]);
    k.height = static_cast<int>(list[1]);
    return "";
  }
  if (arg == "--shape") {
    if (!BoardShape::Known(value)) {
      std::string names;
      for (const std::string& n : BoardShape::Names()) names += (names.empty() ? "" : ", ") + n;
      return arg + ": unknown shape '" + value + "' (one of " + names + ")";
    }
    k.shape = value;
    return "";
  }
  if (arg == "--palette") {
    if (!ParseList(value, ',', list)) return bad;
    // A second --palette replaces the first rather than adding to it. A bad id part way leaves the
    // palette half filled, which does no harm because the message ends the run in Parse.
    k.palette.clear();
    for (double c : list) {
      // The whole-number test comes first, since the cast would otherwise cut 1.5 down to a valid
      // 1. Repeated ids are kept as given.
      if (c != std::floor(c) || !IsPlayColor(static_cast<int>(c)))
        return arg + " wants colour ids from 1 to 12, got '" + value + "'";
      k.palette.push_back(static_cast<int>(c));
    }
    return "";
  }
  if (arg == "--ways") {
    if (value != "auto" && value != "free" && value != "clear")
      return arg + " wants auto, free or clear, got '" + value + "'";
    k.ways = value;
    return "";
  }
  if (arg == "--speeds") {
    if (!ParseList(value, ',', list)) return bad;
    // The defaults go as soon as the list has been read, so the speeds given are the whole set and
    // not an addition.
    k.speeds.clear();
    for (double v : list) {
      // No faster than a cell can go and still stop flush.
      if (!(v >= 0.5) || v > LevelValidator::kMaxExactSpeed)
        return arg + " wants speeds from 0.5 to 15 cells a second, got '" +
               value + "'";
      k.speeds.push_back(static_cast<float>(v));
    }
    return "";
  }
  if (arg == "--long-groups") return share(k.longGroups);
  if (arg == "--crossing") return share(k.crossing);
  if (arg == "--colors") return whole(1, 12, k.colors);
  if (arg == "--buffer") return whole(0, 12, k.bufferSlots);
  if (arg == "--forms-shown") return whole(1, 4, k.formsCount);
  if (arg == "--attempts") return whole(1, 100000, k.attempts);
  if (arg == "--rollouts") {
    // The count is kept twice: a.rollouts for rate and the knob for generate. On a refused value
    // both hold the old count, and the message stops the run anyway.
    std::string e = whole(1, 1000000, a.rollouts);
    k.rollouts = a.rollouts;
    return e;
  }
  if (arg == "--place") return whole(1, 100000, k.place);
  if (arg == "--difficulty") return share(k.difficulty);
  if (arg == "--tolerance") return share(k.tolerance);
  if (arg == "--min-random") return share(k.minRandom);
  if (arg == "--max-random") return share(k.maxRandom);
  if (arg == "--player") {
    // An unknown name leaves the target empty, and that emptiness is what the next line tests.
    k.targetPlayer = PlayerNamed(value);
    if (!k.targetPlayer) return arg + ": unknown player '" + value + "' (one of " + PlayerNames() + ")";
    return "";
  }
  if (arg == "--target") return share(k.targetShare);
  if (arg == "--min-first-taps") return whole(0, 1000, k.minWinningFirstTaps);
  // The per-player bounds are arrays indexed by the Player enum's value, so they depend on that
  // enum's numbering. The random and greedy players have named fields of their own instead.
  if (arg == "--min-greedy-partial") return share(k.minShare[static_cast<size_t>(Player::GreedyPartial)]);
  if (arg == "--max-greedy-partial") return share(k.maxShare[static_cast<size_t>(Player::GreedyPartial)]);
  if (arg == "--min-planner") return share(k.minShare[static_cast<size_t>(Player::Planner)]);
  if (arg == "--max-planner") return share(k.maxShare[static_cast<size_t>(Player::Planner)]);
  if (arg == "--min-greedy") return share(k.minGreedy);
  if (arg == "--max-greedy") return share(k.maxGreedy);
  if (arg == "--board-scale") {
    double v = 0;
    // No smaller than the game reads back.
    if (!ParseDouble(value, v) || !(v >= LevelLoader::kMinScale) || v > 10)
      return arg + " wants a scale from 0.001 to 10, got '" + value + "'";
    k.boardScale = static_cast<float>(v);
    return "";
  }
  if (arg == "--board-position") return position(k.boardPosition);
  if (arg == "--forms-position") return position(k.formsPosition);
  // What is left is --buffer-position. An option added to kValued without a branch of its own
  // would also end up here and be read as a position.
  return position(k.bufferPosition);
}

// Fills `a`; on a bad command line returns the message.
std::string Parse(const std::vector<std::string>& args, Arguments& a) {
  // Words that are not options, gathered in order. Options may stand before, between or after the
  // command and the file.
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as a number with a lower bound; the upper one is the range of int.
    // It advances the loop's i through the capture, so the value is not looked at again as an
    // argument. An `into` is written only on success.
    auto number = [&](const char* name, int min, int& into) -> std::string {
      if (i + 1 >= args.size()) return std::string(name) + " wants a number";
      int v = 0;
      if (!ParseInt(args[++i], v) || v < min)
        return std::string(name) + " wants a whole number of at least " + std::to_string(min) +
               ", got '" + args[i] + "'";
      into = v;
      return "";
    };
    std::string error;
    if (arg == "--level") {
      int v = 0;
      error = number("--level", 0, v);
      // Set even when the number was refused; the error check at the end of this round returns
      // before anything reads it.
      a.level = v;
    } else if (arg == "--max-taps") {
      error = number("--max-taps", 1, a.limits.maxTaps);
      // Generate runs on the knobs alone, so the limit is repeated there. --max-states does the
      // same.
      a.knobs.maxTaps = a.limits.maxTaps;
    } else if (arg == "--max-states") {
      error = number("--max-states", 1, a.limits.maxStates);
      a.knobs.maxStates = a.limits.maxStates;
    } else if (arg == "--out") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return "--out wants a file name";
      a.out = args[++i];
    } else if (arg == "--screen") {
      std::vector<double> size;
      // The conditions run from left to right: the argument must exist before it is read, and the
      // list must hold two numbers before they are compared. i moves only after success, so the
      // message can still quote args[i + 1].
      if (i + 1 >= args.size() || !ParseList(args[i + 1], 'x', size) || size.size() != 2 ||
          size[0] != std::floor(size[0]) || size[1] != std::floor(size[1]) || size[0] < 16 || size[1] < 16 ||
          size[0] > 8192 || size[1] > 8192)
        return "--screen wants WxH, each 16 to 8192 pixels, got '" + (i + 1 < args.size() ? args[i + 1] : "") + "'";
      a.screen = Vec2i{static_cast<int>(size[0]), static_cast<int>(size[1])};
      ++i;
    } else if (arg == "--no-check") {
      a.check = false;
    } else if (std::string e = GeneratorOption(args, i, a); e != "-") {
      // GeneratorOption took the argument, and its value if it has one; an empty text means it was
      // read without trouble.
      error = e;
    } else if (arg.rfind("--", 0) == 0) {
      // Only a double dash marks an option here. A word such as "-h" among other arguments counts
      // as plain and is caught by the count of words below.
      error = "unknown option '" + arg + "'";
    } else {
      plain.push_back(arg);
    }
    // The first bad argument ends the parsing, so `a` may be partly filled when a message is
    // returned.
    if (!error.empty()) return error;
  }
  if (plain.size() != 2) return "wants a command and a file";
  a.command = plain[0];
  a.file = plain[1];
  // The others write where they always do: taking --out and writing there
  // anyway would leave the designer looking in the wrong place.
  if (!a.out.empty() && a.command != "preview") return "--out is for preview only, not '" + a.command + "'";
  // These tests wait until the loop is done, because the command may come after the option on the
  // line. Other options that a command has no use for are read and then ignored.
  if (a.screen && a.command != "preview") return "--screen is for preview only, not '" + a.command + "'";
  return "";
}

std::string IndexText(Vec2i i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; }

// ---- Board commands ----

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 5e-5f ? 0.0f : v);
  return text;
}

// A list's level is named by its number counted from 1 and its place in the list; a lone board has
// neither, so its file name has to do.
std::string Title(const LevelSource& source, const SourceLevel& level) {
  if (!source.IsList()) return level.boardFile;
  return "level " + std::to_string(level.index + 1) + " (" + source.File() + ": " + level.place + ")";
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// A lone board is played as the only level of a list made for it.
class TemporaryList {
 public:
  // Creates the file at once, and the destructor removes it, so the object must outlive each use
  // of Path(). The random number in the name keeps two runs at the same time from sharing a file.
  explicit TemporaryList(const std::string& boardFile) {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("grainfall-author-" + std::to_string(seed()) + ".json");
    // Becomes {"levels": [{"board": "..."}]}. The board's path is made absolute because the list
    // lies in the temporary directory, away from the directory the user's path is relative to.
    const nlohmann::json list = {
        {"levels", {{{"board", std::filesystem::absolute(boardFile).string()}}}}};
    WriteFileAtomically(path_, list.dump(2) + "\n");
  }
  ~TemporaryList() {
    // The error_code overload reports trouble instead of throwing, which a destructor must not do;
    // a file that is already gone does not matter.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Handles the four commands that work on the board data itself. cache-cells and clear-grid change
// the board and save it; init-arrows and update-borders print what they work out and save nothing.
int Authoring(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  const CellLibrary library = BoardAuthoring::ShippedLibrary();
  for (SourceLevel& level : source.Levels()) {
    BoardData& board = level.data.levelTemplate;
    if (a.command == "cache-cells" || a.command == "clear-grid") {
      std::vector<std::string> log;
      if (a.command == "cache-cells")
        BoardAuthoring::CacheCells(board, library, log);
      else
        BoardAuthoring::ClearGrid(board);
      for (const std::string& line : log) out << line << '\n';
      try {
        // Each level is saved before the next one is handled. A failure therefore stops the run
        // with the earlier levels already written, and the message goes to err.
        source.SaveBoard(level);
      } catch (const LevelFileError& e) {
        err << "grainfall-author: " << e.what() << '\n';
        return AuthorTool::kBadInput;
      }
      out << level.boardFile << (level.boardPlace.empty() ? "" : ": " + level.boardPlace) << ": "
          << (a.command == "cache-cells" ? "cached " + std::to_string(board.cells.size()) + " cells"
                                         : "cleared the grid")
          << '\n';
    } else if (a.command == "init-arrows") {
      out << Title(source, level) << '\n';
      for (const ArrowPlacement& arrow : BoardAuthoring::InitArrows(level.data, library))
        out << "  " << arrow.cellName << " " << IndexText(arrow.index) << ": group of " << arrow.groupSize
            << ", arrow at (" << Number(arrow.local.x) << ", " << Number(arrow.local.y) << ")\n";
    } else {
      // Whatever is left is update-borders, which holds because Run refuses unknown commands and
      // sends the others elsewhere. A new command that reaches this function needs its own branch.
      out << Title(source, level) << '\n';
      for (const CellPieces& p : BoardAuthoring::UpdateBorders(level.data, library)) {
        out << "  " << p.cellName << " " << IndexText(p.index) << ":";
        out << " borders " << (p.borders.empty() ? "none" : Join(p.borders));
        out << "; corners " << (p.corners.empty() ? "none" : Join(p.corners));
        out << (p.centerFill ? "; fill" : "") << '\n';
      }
    }
  }
  return AuthorTool::kOk;
}

// Where the game lays the level out on each screen it is checked on, the
// level's board, forms and buffer show whole and clear of the controls.
void CheckFit(const std::string& levelsPath, const SourceLevel& level, const std::string& place,
              std::vector<Diagnostic>& found) {
  if (LevelValidator::HasErrors(found)) return;  // the game would refuse it
  // One level can gather problems from several screens. They join the validator's findings with
  // their own severity, so a fit error fails validate just as a file error does, while a milder
  // problem is only printed.
  for (const FitScreen& screen : LevelFit::kScreens)
    for (const FitProblem& p : LevelFit::Check(levelsPath, level.index, screen.size))
      found.push_back({p.error, place, p.message});
}

// Prints every finding, but only errors make the status kFailed; a level with mere warnings
// passes. "ok" is printed only for a level with no findings at all.
int Validate(LevelSource& source, std::ostream& out) {
  bool errors = false;
  for (const SourceLevel& level : source.Levels()) {
    std::vector<Diagnostic> found = LevelValidator::Check(level, source.IsList());
    // A lone board has no tray placed yet: that is its level entry's.
    if (source.IsList()) CheckFit(source.File(), level, Title(source, level), found);
    for (const Diagnostic& d : found) out << d.Text() << '\n';
    errors = errors || LevelValidator::HasErrors(found);
    if (found.empty()) out << Title(source, level) << ": ok\n";
  }
  return errors ? AuthorTool::kFailed : AuthorTool::kOk;
}

// Scripts go to out and complaints to err, so out can be redirected into a script file. A level
// that fails does not stop the ones after it, but it makes the final status kFailed.
int Solve(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  // Declared at function level so that the made list stays on disk until the last level has been
  // played. For a list it stays empty and the source's own file is used.
  std::optional<TemporaryList> lone;
  if (!source.IsList()) lone.emplace(source.Levels().front().boardFile);
  const std::string levelsPath = lone ? lone->Path() : source.File();
  int status = AuthorTool::kOk;
  bool first = true;
  for (const SourceLevel& level : source.Levels()) {
    // Separates the levels' scripts. It is written before the level is tried, so a failed level
    // can leave a blank line with no script after it.
    if (!first) out << '\n';
    first = false;
    const std::vector<Diagnostic> found = LevelValidator::Check(level, source.IsList());
    // Checked before the solver starts, so that a broken level is reported by its findings.
    // Warnings are dropped here; validate shows them.
    if (LevelValidator::HasErrors(found)) {
      for (const Diagnostic& d : found)
        if (d.error) err << d.Text() << '\n';
      status = AuthorTool::kFailed;
      continue;
    }
    const SolveReport report = AuthorTool::SolveLevel(levelsPath, level.index, level.data, a.limits, a.check);
    if (!report.solved) {
      err << Title(source, level) << ": " << report.failure << '\n';
      status = AuthorTool::kFailed;
      continue;
    }
    // Starts with #, like the header lines SolveLevel writes, to set it apart from the commands of
    // the script.
    out << "# " << Title(source, level) << '\n';
    for (const std::string& line : report.script) out << line << '\n';
  }
  return status;
}

// Every level of a list that offers the hint, played on the game by a player
// who only taps where the hint points.
int HintPlay(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  const std::string from = "the hint is offered from level " + std::to_string(HintManager::kFirstLevel + 1) + " on";
  if (!source.IsList()) {
    err << "grainfall-author: hint-play plays a level list (" << from << ")\n";
    return AuthorTool::kBadInput;
  }
  // A list that never reaches the hint would otherwise pass having played nothing.
  if (!a.level && source.Levels().back().index < HintManager::kFirstLevel) {
    err << "grainfall-author: " << source.File() << " has " << source.Levels().size() << " levels, too few for the hint ("
        << from << ")\n";
    return AuthorTool::kFailed;
  }
  int status = AuthorTool::kOk;
  for (const SourceLevel& level : source.Levels()) {
    // Levels before the hint are skipped without a word in a full run, and mentioned only when the
    // user asked for that very level. Neither case counts as a failure.
    if (level.index < HintManager::kFirstLevel) {
      if (a.level) out << Title(source, level) << ": no hint to play (" << from << ")\n";
      continue;
    }
    // Plays on the source's own list at the level's own index, so the game sees the level in its
    // real place.
    const HintRunResult r = GameCheck::PlayByHints(source.File(), level.index);
    if (!r.won) {
      err << Title(source, level) << ": not won by its hints: " << r.failure << '\n';
      status = AuthorTool::kFailed;
      continue;
    }
    char slowest[32];
    std::snprintf(slowest, sizeof slowest, "%.1f", r.worstMs);
    out << Title(source, level) << ": won by its hints, " << r.hints << " presses, the slowest " << slowest
        << " ms\n";
  }
  return status;
}

// Unlike solve, this stops at the first level that fails, so the pictures drawn before it are left
// on disk.
int TakePreviews(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  std::optional<TemporaryList> lone;
  if (!source.IsList()) lone.emplace(source.Levels().front().boardFile);
  const std::string levelsPath = lone ? lone->Path() : source.File();
  // Several levels would write over one another in the one file that --out names, so this is
  // refused before any picture is taken.
  if (!a.out.empty() && source.Levels().size() > 1) {
    err << "grainfall-author: --out names one picture; pick one level with --level\n";
    return AuthorTool::kBadInput;
  }
  for (const SourceLevel& level : source.Levels()) {
    std::string png = a.out;
    if (png.empty()) png = std::filesystem::path(level.boardFile).replace_extension(".png").string();
    std::string error;
    if (!Preview::Take(Preview::GameBinaryBesideTool(), levelsPath, level.index, png, error,
                       a.screen.value_or(Vec2i{1080, 1920}))) {
      err << "grainfall-author: " << Title(source, level) << ": " << error << '\n';
      return AuthorTool::kFailed;
    }
    out << Title(source, level) << ": " << png << '\n';
  }
  return AuthorTool::kOk;
}

// Opens only the first level that was loaded. A negative status means the window could not be run
// and comes with a message; any other status but 0 becomes kFailed without one.
int Play(LevelSource& source, std::ostream& err) {
  std::optional<TemporaryList> lone;
  if (!source.IsList()) lone.emplace(source.Levels().front().boardFile);
  const std::string levelsPath = lone ? lone->Path() : source.File();
  std::string error;
  const int status =
      PlayWindow::Run(Preview::GameBinaryBesideTool(), levelsPath, source.Levels().front().index, error);
  if (status < 0) {
    err << "grainfall-author: " << error << '\n';
    return AuthorTool::kFailed;
  }
  return status == 0 ? AuthorTool::kOk : AuthorTool::kFailed;
}

// ---- Generating and rating ----

std::string Figure(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", share);
  return text;
}

std::string Coordinates(Vec3 v) {
  return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
}

// A level's entry as the shipped level list writes it, one line.
std::string EntryLine(const LevelData& level, const std::string& boardRef) {
  // Spelled out by hand because std::to_string would turn a bool into 1 or 0, which is not a JSON
  // boolean.
  auto flag = [](bool b) { return b ? "true" : "false"; };
  // The line is put together as text to fix the order of its fields and keep it on one line.
  // Generate also builds the list the game reads out of it, so it must stay valid JSON; the
  // board's name goes through dump() to have quotes and backslashes escaped.
  return std::string("{ \"board\": ") + nlohmann::json(boardRef).dump() +
         ", \"formsPosition\": " + Coordinates(level.formsPosition) +
         ", \"bufferPosition\": " + Coordinates(level.bufferPosition) +
         ", \"bufferSlotsCount\": " + std::to_string(level.bufferSlotsCount) +
         ", \"allowDrag\": " + flag(level.allowDrag) + ", \"allowZoom\": " + flag(level.allowZoom) +
         ", \"showZoomSlider\": " + flag(level.showZoomSlider) + ", \"isHardLevel\": " + flag(level.isHardLevel) +
         " }";
}

// One line for people, used by both rate and generate. A quick share with undecided games is
// printed as a range up to its ceiling, such as "0.400-0.550". The part on first taps is left out
// when firstTaps is negative, and the one on undecided games when there are none.
std::string RatingText(const Rating& r) {
  std::string shares;
  for (Player p : kLadder) shares += (shares.empty() ? "" : ", ") + std::string(PlayerName(p)) + " " + Figure(r.Share(p));
  std::string quick;
  for (Player p : kLadder)
    quick += (quick.empty() ? "" : ", ") + std::string(PlayerName(p)) + " " + Figure(r.QuickShare(p)) +
             (r.quickUndecided[static_cast<size_t>(p)] ? "-" + Figure(r.QuickCeiling(p)) : "");
  return shares + "; quick: " + quick + " (" + std::to_string(r.rollouts) + " rollouts each" +
         (r.firstTaps >= 0 ? ", " + std::to_string(r.winningFirstTaps) + " of " + std::to_string(r.firstTaps) +
                                 " first taps keep a win"
                           : "") +
         (r.undecided ? ", " + std::to_string(r.undecided) + " undecided" : "") + "), " +
         (r.solved ? "solver " + std::to_string(r.taps) + " taps, " + std::to_string(r.states) + " states searched, " +
                         std::to_string(r.midBoardStops) + " mid-board stops; " +
                         Figure(r.StopShare()) + " of the random player's taps stop on the board"
                   : "not solved within " + std::to_string(r.states) + " states");
}

// A line on how the search goes, every second while it runs and once at its
// end, so that a long search is seen to be working.
class ProgressLines {
 public:
  // Starts the thread as the last step of construction. The progress and the stream are held by
  // reference, so both must outlive this object.
  ProgressLines(const GeneratorProgress& progress, double target, std::ostream& err)
      : progress_(progress), target_(target), err_(err), thread_([this] { Loop(); }) {}
  // Needed on paths that leave early, by an exception for instance: destroying a thread that has
  // not been joined ends the program.
  ~ProgressLines() { Stop(); }

  // May be called more than once; later calls return at the flag, so the destructor adds no second
  // closing line. Generate calls it before writing its own messages, so that the thread's lines
  // cannot mix with them.
  void Stop() {
    {
      // Held only while the flag is set. Loop has to take the mutex again to wake up, so joining
      // with it still locked would wait forever.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopped_) return;
      stopped_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Printed after the join, when no other thread of this object writes to the stream any more.
    Line();
  }

 private:
  void Loop() {
    // The wait gives false when a second has passed without a stop, which prints a line, and true
    // once stopped_ is set, which ends the loop. Testing the flag inside the wait means a stop
    // that comes before the wait begins is not missed.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopped_; })) Line();
  }
  void Line() {
    // Copied once, so that the test and the printed figure use the same value even if the search
    // changes it in between. A negative value stands for no board rated so far.
    const double best = progress_.best;
    err_ << "generate: " << progress_.tried << " boards tried, " << progress_.won << " won by the solver, "
         << (best < 0 ? std::string("none rated yet") : "best difficulty " + Figure(best)) << " (target "
         << Figure(target_) << ")";
    if (const int checked = progress_.checked) err_ << ", " << checked << " played on the game";
    // endl rather than '\n', because the flush makes the line show at once.
    err_ << std::endl;
  }

  const GeneratorProgress& progress_;
  const double target_;
  std::ostream& err_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  // Declared last on purpose: members are built in this order, and the thread uses the mutex, the
  // condition and the flag as soon as it starts.
  std::thread thread_;
};

// The kept level rated by the whole ladder, as `rate` rates it at its place.
Rating FullRating(const LevelData& level, const GeneratorKnobs& knobs) {
  // Building the model can throw for a bad level. Generate gets here only after SolveLevel has
  // already built one from the same level.
  const SolverModel model(level);
  RatingOptions options;
  options.rollouts = knobs.rollouts;
  // The seed and the forced first tap both depend on the place, so the place must be the one the
  // level was generated for.
  options.seed = LevelGenerator::RatingSeed(knobs.seed, knobs.place);
  options.firstTap = LevelGenerator::ForcedFirstTap(model, knobs.place);
  options.limits = {knobs.maxTaps, knobs.maxStates};
  options.countFirstTaps = true;
  options.quick = true;
  return LevelRater(model).Rate(options);
}

// Writes the board to `file` only once the game has won the level with the
// solver's taps; the level entry goes to `out`.
int Generate(const Arguments& a, std::ostream& out, std::ostream& err) {
  // Parse checks each option by itself; this checks the knobs as a whole before any work starts.
  // Bad knobs give kBadInput, while a search that finds nothing gives kFailed.
  if (const std::string wrong = LevelGenerator::CheckKnobs(a.knobs); !wrong.empty()) {
    err << "grainfall-author: generate: " << wrong << '\n';
    return AuthorTool::kBadInput;
  }
  const LevelGenerator generator(a.knobs);
  // Declared before the lines that read it, so it is destroyed after their thread has been joined.
  GeneratorProgress progress;
  ProgressLines lines(progress, LevelGenerator::Target(a.knobs), err);
  // The long part of the work. It fills in the progress while the thread above prints it.
  const std::vector<GeneratedLevel> candidates = generator.Candidates(&progress);
  if (candidates.empty()) {
    lines.Stop();
    err << "grainfall-author: generate: no board the solver wins in " << a.knobs.attempts << " attempts\n";
    return AuthorTool::kFailed;
  }
  // The game plays the level at its place, so that its lesson runs.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
      ("grainfall-generate-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(scratch);
  // Removes the scratch directory on every way out of the function, including exceptions, and
  // ignores errors while doing so.
  struct Cleanup {
    std::filesystem::path path;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } cleanup{scratch};
  // Places count from 1 and list indices from 0: place 6 is index 5. A place of 0 also becomes
  // index 0.
  const int index = std::max(0, a.knobs.place - 1);
  std::string refused;
  // At most six candidates are tried, which bounds the time spent playing. Each one writes over
  // the scratch files of the one before.
  for (size_t c = 0; c < candidates.size() && c < 6; ++c) {
    const GeneratedLevel& made = candidates[c];
    BoardWriter::SaveBoard(scratch / "board.json", made.level.levelTemplate);
    std::string list = "{ \"levels\": [\n";
    // The same entry is repeated up to the wanted index, so place 6 gives a list of six equal
    // levels and the last is played. The copies only serve to put the level at its place.
    for (int i = 0; i <= index; ++i) list += (i ? ",\n  " : "  ") + EntryLine(made.level, "board.json");
    WriteFileAtomically(scratch / "levels.json", list + "\n] }\n");
    // The two limits are given in the order taps, states. With --no-check the game is not played,
    // and the solver's word is enough to accept the candidate.
    const SolveReport report = AuthorTool::SolveLevel((scratch / "levels.json").string(), index, made.level,
                                                      {a.knobs.maxTaps, a.knobs.maxStates}, a.check);
    ++progress.checked;
    if (!report.solved) {
      // Collected quietly and printed only if every candidate is refused; after a success they are
      // dropped.
      refused += "; attempt " + std::to_string(made.attempt) + ": " + report.failure;
      continue;
    }
    lines.Stop();
    try {
      // The user's file is first touched here, after a candidate has been accepted, so a failed
      // run leaves an existing file as it was.
      BoardWriter::SaveBoard(a.file, made.level.levelTemplate);
    } catch (const LevelFileError& e) {
      err << "grainfall-author: " << e.what() << '\n';
      return AuthorTool::kBadInput;
    }
    out << EntryLine(made.level, a.file) << '\n';
    // The line starts with # to set it apart from the entry above it. FullRating plays all its
    // rollouts while this line is being built, after the board has been saved.
    out << "# attempt " << made.attempt << ", difficulty " << Figure(made.rating.Difficulty()) << " (target "
        << Figure(a.knobs.difficulty) << (made.inBounds ? "" : ", outside the bounds") << "): "
        << RatingText(FullRating(made.level, a.knobs)) << '\n';
    return AuthorTool::kOk;
  }
  lines.Stop();
  err << "grainfall-author: generate: the game won none of the solver's levels" << refused << '\n';
  return AuthorTool::kFailed;
}

int Rate(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  int status = AuthorTool::kOk;
  for (const SourceLevel& level : source.Levels()) {
    // An optional, so that the model can be built inside the try and still be used after it.
    std::optional<SolverModel> model;
    try {
      model.emplace(level.data);
    } catch (const LevelFileError& e) {
      err << Title(source, level) << ": " << e.what() << '\n';
      status = AuthorTool::kFailed;
      continue;
    }
    RatingOptions options;
    options.rollouts = a.rollouts;
    // Each level draws its seed from its own index and not from its turn in the loop, so it gets
    // the same rating alone with --level as in a run over the whole list.
    options.seed = SeededRandom::Stream(a.seed, static_cast<std::uint64_t>(level.index));
    // The index counts from 0 and places from 1, hence the added 1; index 5 is place 6.
    options.firstTap = LevelGenerator::ForcedFirstTap(*model, level.index + 1);
    options.limits = a.limits;
    options.countFirstTaps = true;
    options.quick = true;
    const Rating r = LevelRater(*model).Rate(options);
    // An unsolved level is still rated and printed below, but the run as a whole ends as kFailed.
    if (!r.solved) status = AuthorTool::kFailed;
    if (a.json) {
      // One object per level, each dumped on a line of its own, so the output is to be read line
      // by line and not as one JSON document. The level number counts from 1.
      nlohmann::json line = {{"level", level.index + 1}, {"random", r.RandomShare()},
                                   {"greedy", r.GreedyShare()}, {"greedyPartial", r.Share(Player::GreedyPartial)},
                                   {"planner", r.Share(Player::Planner)}, {"solver", r.Share(Player::Solver)},
                                   {"firstTaps", r.firstTaps}, {"winningFirstTaps", r.winningFirstTaps},
                                   {"rollouts", r.rollouts},
                                   {"undecided", r.undecided}, {"greedyCeiling", r.GreedyCeiling()}, {"solved", r.solved},
                                   {"taps", r.taps}, {"states", r.states},
                                   {"midBoardStops", r.midBoardStops}, {"stopShare", r.StopShare()},
                                   {"difficulty", r.Difficulty()}};
      nlohmann::json quick, quickCeiling;
      for (Player p : kLadder) {
        quick[std::string(PlayerName(p))] = r.QuickShare(p);
        quickCeiling[std::string(PlayerName(p))] = r.QuickCeiling(p);
      }
      line["quick"] = quick;
      line["quickCeiling"] = quickCeiling;
      out << line.dump() << '\n';
    } else {
      out << Title(source, level) << ": " << RatingText(r) << '\n';
    }
  }
  return status;
}

}  // namespace

// ---- The tool ----

SolveReport AuthorTool::SolveLevel(const std::string& levelsPath, int levelIndex, const LevelData& level,
                                   SolverLimits limits, bool checkOnGame) {
  // Searches for a win, plays it on the game, and on a disagreement forbids the tap at fault and
  // searches again. The report is either solved with a script or carries a failure text. The
  // caller must make sure that levelsPath at levelIndex holds the same level as `level`, since one
  // is played and the other searched.
  SolveReport report;
  std::optional<SolverModel> model;
  try {
    model.emplace(level);
  } catch (const LevelFileError& e) {
    report.failure = e.what();
    return report;
  }
  // While the tap tutorial runs, the board takes only its tutorial cell.
  const bool tutorialTap =
      levelIndex == LevelValidator::kTapCellLevel || levelIndex == LevelValidator::kBufferLessonLevel;
  // -1 leaves the first tap free.
  const int firstTap = tutorialTap ? model->TutorialCell() : -1;

  // Taps the game has refused, each kept with the state it was made in. The same group may still
  // be tapped from any other state, and the set grows over the attempts below.
  std::set<Solver::Edge> forbidden;
  std::string disagreements;
  const Solver solver(*model, limits);
  // Each round costs a search and a play on the game, so the number of rounds is capped.
  for (int attempt = 0; attempt < 6; ++attempt) {
    const Solution solution = solver.FindWin(firstTap, forbidden);
    // Added up over all rounds, whereas the script's header gives the states of the winning round
    // alone.
    report.states += solution.states;
    if (!solution.found) {
      // After a round that forbade a tap, this may mean that no win is left without it. The game's
      // earlier refusals are added so the reader can tell this from a level with no win at all.
      report.failure = solution.proof + disagreements;
      return report;
    }
    std::vector<std::string> header = {
        "# " + std::to_string(solution.taps.size()) +
        (solution.fewest ? " taps, the fewest the solver finds (" : " taps, a win the solver's greedy search finds (") +
        std::to_string(solution.states) + " states searched" +
        (model->MirrorCount() ? ", mirror images pruned" : "") + ")"};
    // Without the game the script is written straight from the solver's taps, as one tap-cell line
    // with the grid index for each. With the game, the script comes from the check that played it.
    if (!checkOnGame) {
      report.solved = true;
      report.taps = static_cast<int>(solution.taps.size());
      report.script = header;
      for (int cell : solution.taps) {
        const Vec2i i = model->IndexOf(cell);
        report.script.push_back("tap-cell " + std::to_string(i.x) + " " + std::to_string(i.y));
      }
      return report;
    }
    const GameCheckResult played = GameCheck::Play(levelsPath, levelIndex, *model, solution.taps);
    if (played.won) {
      report.solved = true;
      report.taps = static_cast<int>(solution.taps.size());
      report.script = header;
      report.script.insert(report.script.end(), played.script.begin(), played.script.end());
      return report;
    }
    disagreements += "; the game turned down a solution: " + played.failure;
    // A negative index means that no single tap can be blamed. There is nothing to forbid then,
    // and the next search would find the same solution again, so it ends here.
    if (played.failedTap < 0) {
      report.failure = "the game could not play the solution: " + played.failure;
      return report;
    }
    // Leave out the tap the game disagreed on, and search again.
    ModelState state = model->Start();
    // Replays the taps before the refused one to reach the state it was made in: with failedTap 2,
    // taps 0 and 1 are applied.
    for (int i = 0; i < played.failedTap; ++i) state = model->Tap(state, solution.taps[static_cast<size_t>(i)]).after;
    const std::vector<int> group = model->Group(state, solution.taps[static_cast<size_t>(played.failedTap)]);
    // The group's lowest cell stands for the whole group, so a tap on any other cell of it is the
    // same move. The solver has to name its moves the same way for this entry to match. The group
    // must not be empty, as its smallest element is read here.
    forbidden.insert({state.Key(), *std::min_element(group.begin(), group.end())});
  }
  report.failure = "no solution the game agrees with" + disagreements;
  return report;
}

// Defaults and ranges are written out here as text, such as the 1080x1920 that TakePreviews falls
// back on, so a change in the code has to be repeated here.
std::string AuthorTool::Usage() {
  return "usage: grainfall-author COMMAND FILE [--level N] [--max-taps N] [--max-states N] [--no-check]\n"
         "                        [--out PNG] [--screen WxH]\n"
         "  FILE is a board file or a level list; --level picks one level of a list (0-based)\n"
         "commands:\n"
         "  cache-cells     derive and store every cell's grid index from its position\n"
         "  init-arrows     print where each group's arrow goes\n"
         "  clear-grid      remove every cell of the board\n"
         "  update-borders  print the pieces each cell shows\n"
         "  validate        check the file and the level's consistency\n"
         "  solve           print a driver script that wins the level, checked on the game\n"
         "  preview         draw the board as the game does, to --out or beside the board file, on a\n"
         "                  screen of --screen WxH pixels (default 1080x1920)\n"
         "  play            open the game's window on the level (the first, or --level), restarting\n"
         "                  it whenever its files are saved; the player's save file is left alone\n"
         "  hint-play       play each level of a list that offers the hint by its hints alone\n"
         "  generate        make a level the solver and the game win, write its board to FILE and\n"
         "                  print its level entry; same seed and knobs, same level:\n"
         "                  --seed N --size WxH --shape NAME --colors N | --palette 1,5,9 --buffer N\n"
         "                  --forms-shown N --difficulty D (0 easy .. 1 hard: 1 - mean win share)\n"
         "                  --tolerance D --min-random/--max-random/--min-greedy/--max-greedy S\n"
         "                  --attempts N --rollouts N --place N (1: first-tap lesson, 6: buffer lesson)\n"
         "                  --hard --board-position X,Y --board-scale S --forms-position X,Y\n"
         "                  --buffer-position X,Y --max-states N --max-taps N --no-check\n"
         "                  --player NAME --target S (aim at that player's win share instead)\n"
         "                  --min-/--max-greedy-partial S --min-/--max-planner S\n"
         "                  --min-first-taps N (first taps after which the solver still wins)\n"
         "                  --ways auto|free|clear (clear: some order of taps clears the board; auto: clear\n"
         "                  above 100 places) --long-groups S (share of snaking groups of 5 to 9 cells)\n"
         "                  --crossing S (share of groups whose way crosses groups that leave first)\n"
         "                  --speeds 2,4,8 (a speed per group, cells a second)\n"
         "  rate            win shares of the ladder of players (random, greedy, greedy-partial,\n"
         "                  planner, solver) over seeded games, the first taps that keep a win,\n"
         "                  and the solver's fewest taps: --rollouts N --seed N --json\n";
}

// kBadInput is for arguments or files that cannot be used, kFailed for a command that ran and did
// not succeed, and kOk for the rest. Results go to out, and command line errors to err with the
// usage after them.
int AuthorTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Only as the sole argument; together with others, --help is reported as an unknown option.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << Usage();
    return kOk;
  }
  Arguments a;
  if (const std::string error = Parse(args, a); !error.empty()) {
    err << "grainfall-author: " << error << '\n' << Usage();
    return kBadInput;
  }
  // Checked before any file is opened, so a mistyped command is not reported as a file error.
  // Authoring also relies on this list, as its last branch takes whatever command is left.
  static const std::vector<std::string> kCommands = {"cache-cells", "init-arrows", "clear-grid",
                                                     "update-borders", "validate", "solve", "preview",
                                                     "generate", "rate", "hint-play", "play"};
  if (std::find(kCommands.begin(), kCommands.end(), a.command) == kCommands.end()) {
    err << "grainfall-author: unknown command '" << a.command << "'\n" << Usage();
    return kBadInput;
  }
  try {
    // Handled before the load because FILE is where generate writes its board, and it need not
    // exist yet.
    if (a.command == "generate") return Generate(a, out, err);
    // Every other command reads FILE first. A file that cannot be loaded throws LevelFileError,
    // which the handler below turns into a message and kBadInput.
    LevelSource source = LevelSource::Load(a.file, a.level);
    if (a.command == "validate") return Validate(source, out);
    if (a.command == "solve") return Solve(a, source, out, err);
    if (a.command == "preview") return TakePreviews(a, source, out, err);
    if (a.command == "rate") return Rate(a, source, out, err);
    if (a.command == "play") return Play(source, err);
    if (a.command == "hint-play") return HintPlay(a, source, out, err);
    return Authoring(a, source, out, err);
  } catch (const LevelFileError& e) {
    err << "grainfall-author: " << e.what() << '\n';
    return kBadInput;
  }
}

}  // namespace gf
