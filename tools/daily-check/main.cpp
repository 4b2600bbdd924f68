// grainfall-daily-check: makes the daily level of each of a run of dates,
// checks that the solver proved it and plays the proof on the game, as the
// player would open it over the pack. Exits 1 naming each date that fails.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "daily/DailyDate.h"
#include "daily/DailyLevel.h"
#include "solver/SolverModel.h"
#include "tools/GameCheck.h"

namespace {

// The text states the contract of the exit codes only in part: 2 is for bad arguments or a script
// that cannot be written, 1 for dates that failed.
constexpr const char* kUsage =
    "usage: grainfall-daily-check LEVELS FIRST-DATE DAYS [--scripts DIR]\n"
    "  the daily level of each of DAYS dates from FIRST-DATE (YYYY-MM-DD), made, proven and won on\n"
    "  the game opened on the level list LEVELS; --scripts writes each date's winning driver script\n"
    "  into DIR as YYYY-MM-DD.txt\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace gf;
  // The option is accepted only in last place and with its directory, so argv[5] may be read
  // wherever this is true.
  const bool scripts = argc == 6 && std::string(argv[4]) == "--scripts";
  if (argc != 4 && !scripts) {
    std::cerr << kUsage;
    return 2;
  }
  std::string error;
  const std::optional<DailyDate> first = DailyDate::Parse(argv[2], error);
  if (!first) {
    std::cerr << "grainfall-daily-check: the first date: " << error << "\n";
    return 2;
  }
  const std::string daysText = argv[3];
  int days = 0;
  try {
    size_t used = 0;
    days = std::stoi(daysText, &used);
    // stoi stops at the first character it cannot use, so "7x" gives 7 with used at 1 of 2
    // characters and is refused here. The throw lands in the same handler as stoi's own errors for
    // no digits or an overflow.
    if (used != daysText.size() || days < 1 || days > 100000) throw std::invalid_argument("days");
  } catch (const std::exception&) {
    std::cerr << "grainfall-daily-check: DAYS is a whole number from 1 to 100000, not '" << daysText << "'\n";
    return 2;
  }
  int failed = 0, fallbacks = 0;
  double slowest = 0, total = 0;
  std::string slowestDate;
  for (int i = 0; i < days; ++i) {
    const DailyDate date = DailyDate::FromDays(first->Days() + i);
    // Only the making of the level is timed; building the model and playing it on the game stay
    // outside the figure.
    const auto started = std::chrono::steady_clock::now();
    const DailyLevelResult made = DailyLevel::Make(date);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    total += ms;
    if (ms > slowest) {
      slowest = ms;
      slowestDate = date.Text();
    }
    // A fallback is counted apart from a failure: the date still passes if its proof wins on the
    // game.
    if (made.attempt >= DailyLevel::kMaxAttempts) ++fallbacks;
    const SolverModel model(made.level);
    const GameCheckResult played = GameCheck::PlayDaily(argv[1], date.Text(), model, made.solution);
    if (scripts) {
      std::ofstream file(std::filesystem::path(argv[5]) / (date.Text() + ".txt"));
      for (const std::string& line : played.script) file << line << "\n";
      // One test after the writing covers both a file that did not open and a line that failed,
      // since the stream keeps its failed state.
      if (!file) {
        std::cerr << "grainfall-daily-check: cannot write the script of " << date.Text() << " into " << argv[5] << "\n";
        return 2;
      }
    }
    // A date without a solution fails whatever the game reported, and that reason is printed
    // first.
    if (made.solution.empty() || !played.won) {
      ++failed;
      std::cerr << date.Text() << ": " << (made.solution.empty() ? "no proof" : played.failure) << "\n";
    }
  }
  std::printf("%d dates from %s: %d won on the game, %d failed; %d fell back to the plain board; "
              "generation %.1f ms mean, %.1f ms the slowest (%s)\n",
              days, first->Text().c_str(), days - failed, failed, fallbacks, total / days, slowest, slowestDate.c_str());
  return failed == 0 ? 0 : 1;
}
