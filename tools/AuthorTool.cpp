#include "tools/AuthorTool.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>

#include <nlohmann/json.hpp>

#include "level/LevelLoader.h"
#include "tools/BoardAuthoring.h"
#include "tools/GameCheck.h"
#include "tools/LevelSource.h"
#include "tools/LevelValidator.h"
#include "tools/Preview.h"
#include "solver/SolverModel.h"

namespace gf {
namespace {

struct Arguments {
  std::string command;
  std::string file;
  std::optional<int> level;
  SolverLimits limits;
  bool check = true;
  std::string out;  // preview: the picture's file
};

bool ParseInt(const std::string& text, int& value) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && p == text.data() + text.size();
}

// Fills `a`; on a bad command line returns the message.
std::string Parse(const std::vector<std::string>& args, Arguments& a) {
  std::vector<std::string> plain;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
      a.level = v;
    } else if (arg == "--max-taps") {
      error = number("--max-taps", 1, a.limits.maxTaps);
    } else if (arg == "--max-states") {
      error = number("--max-states", 1, a.limits.maxStates);
    } else if (arg == "--out") {
      if (i + 1 >= args.size()) return "--out wants a file name";
      a.out = args[++i];
    } else if (arg == "--no-check") {
      a.check = false;
    } else if (arg.rfind("--", 0) == 0) {
      error = "unknown option '" + arg + "'";
    } else {
      plain.push_back(arg);
    }
    if (!error.empty()) return error;
  }
  if (plain.size() != 2) return "wants a command and a file";
  a.command = plain[0];
  a.file = plain[1];
  return "";
}

std::string IndexText(Vec2i i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; }

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 5e-5f ? 0.0f : v);
  return text;
}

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
  explicit TemporaryList(const std::string& boardFile) {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("grainfall-author-" + std::to_string(seed()) + ".json");
    const nlohmann::json list = {
        {"levels", {{{"board", std::filesystem::absolute(boardFile).string()}}}}};
    WriteFileAtomically(path_, list.dump(2) + "\n");
  }
  ~TemporaryList() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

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

int Validate(LevelSource& source, std::ostream& out) {
  bool errors = false;
  for (const SourceLevel& level : source.Levels()) {
    const std::vector<Diagnostic> found = LevelValidator::Check(level, source.IsList());
    for (const Diagnostic& d : found) out << d.Text() << '\n';
    errors = errors || LevelValidator::HasErrors(found);
    if (found.empty()) out << Title(source, level) << ": ok\n";
  }
  return errors ? AuthorTool::kFailed : AuthorTool::kOk;
}

int Solve(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  std::optional<TemporaryList> lone;
  if (!source.IsList()) lone.emplace(source.Levels().front().boardFile);
  const std::string levelsPath = lone ? lone->Path() : source.File();
  int status = AuthorTool::kOk;
  bool first = true;
  for (const SourceLevel& level : source.Levels()) {
    if (!first) out << '\n';
    first = false;
    const std::vector<Diagnostic> found = LevelValidator::Check(level, source.IsList());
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
    out << "# " << Title(source, level) << '\n';
    for (const std::string& line : report.script) out << line << '\n';
  }
  return status;
}

int TakePreviews(const Arguments& a, LevelSource& source, std::ostream& out, std::ostream& err) {
  std::optional<TemporaryList> lone;
  if (!source.IsList()) lone.emplace(source.Levels().front().boardFile);
  const std::string levelsPath = lone ? lone->Path() : source.File();
  if (!a.out.empty() && source.Levels().size() > 1) {
    err << "grainfall-author: --out names one picture; pick one level with --level\n";
    return AuthorTool::kBadInput;
  }
  for (const SourceLevel& level : source.Levels()) {
    std::string png = a.out;
    if (png.empty()) png = std::filesystem::path(level.boardFile).replace_extension(".png").string();
    std::string error;
    if (!Preview::Take(Preview::GameBinaryBesideTool(), levelsPath, level.index, png, error)) {
      err << "grainfall-author: " << Title(source, level) << ": " << error << '\n';
      return AuthorTool::kFailed;
    }
    out << Title(source, level) << ": " << png << '\n';
  }
  return AuthorTool::kOk;
}

}  // namespace

SolveReport AuthorTool::SolveLevel(const std::string& levelsPath, int levelIndex, const LevelData& level,
                                   SolverLimits limits, bool checkOnGame) {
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
  const int firstTap = tutorialTap ? model->TutorialCell() : -1;

  std::set<Solver::Edge> forbidden;
  std::string disagreements;
  const Solver solver(*model, limits);
  for (int attempt = 0; attempt < 6; ++attempt) {
    const Solution solution = solver.Solve(firstTap, forbidden);
    report.states += solution.states;
    if (!solution.found) {
      report.failure = solution.proof + disagreements;
      return report;
    }
    std::vector<std::string> header = {
        "# " + std::to_string(solution.taps.size()) + " taps, the fewest the solver finds (" +
        std::to_string(solution.states) + " states searched" +
        (model->MirrorCount() ? ", mirror images pruned" : "") + ")"};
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
    if (played.failedTap < 0) {
      report.failure = "the game could not play the solution: " + played.failure;
      return report;
    }
    // Leave out the tap the game disagreed on, and search again.
    ModelState state = model->Start();
    for (int i = 0; i < played.failedTap; ++i) state = model->Tap(state, solution.taps[static_cast<size_t>(i)]).after;
    const std::vector<int> group = model->Group(state, solution.taps[static_cast<size_t>(played.failedTap)]);
    forbidden.insert({state.Key(), *std::min_element(group.begin(), group.end())});
  }
  report.failure = "no solution the game agrees with" + disagreements;
  return report;
}

std::string AuthorTool::Usage() {
  return "usage: grainfall-author COMMAND FILE [--level N] [--max-taps N] [--max-states N] [--no-check]\n"
         "                        [--out PNG]\n"
         "  FILE is a board file or a level list; --level picks one level of a list (0-based)\n"
         "commands:\n"
         "  cache-cells     derive and store every cell's grid index from its position\n"
         "  init-arrows     print where each group's arrow goes\n"
         "  clear-grid      remove every cell of the board\n"
         "  update-borders  print the pieces each cell shows\n"
         "  validate        check the file and the level's consistency\n"
         "  solve           print a driver script that wins the level, checked on the game\n"
         "  preview         draw the board as the game does, to --out or beside the board file\n";
}

int AuthorTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << Usage();
    return kOk;
  }
  Arguments a;
  if (const std::string error = Parse(args, a); !error.empty()) {
    err << "grainfall-author: " << error << '\n' << Usage();
    return kBadInput;
  }
  static const std::vector<std::string> kCommands = {"cache-cells", "init-arrows", "clear-grid",
                                                     "update-borders", "validate", "solve", "preview"};
  if (std::find(kCommands.begin(), kCommands.end(), a.command) == kCommands.end()) {
    err << "grainfall-author: unknown command '" << a.command << "'\n" << Usage();
    return kBadInput;
  }
  try {
    LevelSource source = LevelSource::Load(a.file, a.level);
    if (a.command == "validate") return Validate(source, out);
    if (a.command == "solve") return Solve(a, source, out, err);
    if (a.command == "preview") return TakePreviews(a, source, out, err);
    return Authoring(a, source, out, err);
  } catch (const LevelFileError& e) {
    err << "grainfall-author: " << e.what() << '\n';
    return kBadInput;
  }
}

}  // namespace gf
