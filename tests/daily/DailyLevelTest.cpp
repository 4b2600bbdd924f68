/*
 * Checks the daily level from the calendar up: date parsing and day counts, then level making,
 * then a whole game driven by scripts. The driver tests send text commands to a running game and
 * judge it by the JSON it dumps, mostly under "daily" and "store". Winning scripts are not written
 * by hand: a level is made for the date, its solution is played by the game check, and the lines
 * that won are fed to the game under test. The driver works on the current game, so the two are
 * torn down and rebuilt together.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "daily/DailyDate.h"
#include "history/PlayHistory.h"
#include "history/PlayRecord.h"
#include "platform/storage/KeyValueStore.h"
#include "daily/DailyLevel.h"
#include "solver/SolverModel.h"
#include "tests/app/DriverHarness.h"
#include "tools/GameCheck.h"

namespace gf {
namespace {

using nlohmann::json;

const std::string kPack = std::string(GRAINFALL_TEST_DATA) + "/../../assets/levels/levels.json";

// A date that fails to parse is reported as a test failure and replaced by a default one, so the
// caller goes on instead of reading an empty optional.
DailyDate Date(const std::string& text) {
  std::string error;
  const std::optional<DailyDate> date = DailyDate::Parse(text, error);
  EXPECT_TRUE(date) << error;
  return date.value_or(DailyDate{});
}

TEST(DailyDateTest, CountsDaysAcrossMonthsLeapYearsAndCenturies) {
  // Days are counted from 1970-01-01: 30 years of 365 days plus the 7 leap days of 1972 to 1996
  // make 10957.
  EXPECT_EQ(Date("2000-01-01").Days(), 10957);
  // Each pair is a day and the one after it. 2028 has a 29 February, while 2100, a century not
  // divisible by 400, goes straight to 1 March.
  const std::vector<std::pair<std::string, std::string>> nextDays = {
      {"2027-01-31", "2027-02-01"}, {"2028-02-28", "2028-02-29"}, {"2028-02-29", "2028-03-01"},
      {"2100-02-28", "2100-03-01"}, {"2027-12-31", "2028-01-01"}};
  for (const auto& [day, next] : nextDays) {
    EXPECT_EQ(Date(next).Days() - Date(day).Days(), 1) << day;
    EXPECT_EQ(DailyDate::FromDays(Date(day).Days() + 1).Text(), next);
  }
  // Four years in a row, the leap year 2000 among them, go from number to text and back. The first
  // mismatch ends the test rather than repeating for every later day.
  for (long long d = Date("2000-01-01").Days(); d < Date("2004-01-01").Days(); ++d)
    ASSERT_EQ(Date(DailyDate::FromDays(d).Text()).Days(), d);
}

TEST(DailyDateTest, RefusesWhatIsNoDayOfTheCalendar) {
  // Besides impossible days this holds wrong shapes: missing zeros, a short year, slashes,
  // trailing text. 1999-12-31 is a real day but is refused too, while 2000-01-01 is accepted
  // above.
  for (const char* bad : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "2027-1-1",
                          "27-01-01", "2027/01/01", "2027-01-01x", "1999-12-31", "", "abcd-ef-gh"}) {
    std::string error;
    EXPECT_FALSE(DailyDate::Parse(bad, error)) << bad;
    EXPECT_NE(error.find(std::string("'") + bad + "'"), std::string::npos) << error;
  }
}

TEST(DailyLevelTest, TheSameDateMakesTheSameLevelAndOtherDatesOthers) {
  std::vector<std::uint32_t> seen;
  for (const char* day : {"2027-01-01", "2027-01-02", "2027-06-15", "2030-02-28"}) {
    const DailyLevelResult a = DailyLevel::Make(Date(day));
    // Made a second time in the same process, so anything the first call left behind that changed
    // the result would show.
    const DailyLevelResult b = DailyLevel::Make(Date(day));
    EXPECT_EQ(DailyLevel::Hash(a.level), DailyLevel::Hash(b.level)) << day;
    EXPECT_EQ(a.solution, b.solution) << day;
    EXPECT_FALSE(a.solution.empty()) << day;
    // Looked up before this day's own hash is added, so a match can only come from an earlier
    // date.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), DailyLevel::Hash(a.level)), 0) << day;
    seen.push_back(DailyLevel::Hash(a.level));
  }
}

// Builds on the harness's game and driver, adding a clean start and scripts that win a given
// daily.
class DailyDriverTest : public DriverHarness {
 protected:
  // A fresh game: one engine at a time.
  void Fresh() {
    // The driver is built on a reference to the game, so it has to go first.
    driver.reset();
    game.reset();
    StartGame("driver/levels.json");
  }

  // A script that wins the date's daily, as the game check plays it.
  std::string WinScript(const std::string& day, bool restartFirst = false) {
    const DailyLevelResult made = DailyLevel::Make(Date(day));
    const SolverModel model(made.level);
    // The check plays on the full pack, while the script is later run on the small test list: the
    // daily must come out the same whichever list is loaded.
    const GameCheckResult played = GameCheck::PlayDaily(kPack, day, model, made.solution);
    EXPECT_TRUE(played.won) << played.failure;
    std::string script;
    for (const std::string& line : played.script) {
      script += line + "\n";
      // The restart goes in right after the line that opens the daily, before any tap, so the rest
      // of the winning script plays out on the restarted board.
      if (restartFirst && line.rfind("daily ", 0) == 0) script += "wait 3\npress restart\n";
    }
    return script + "wait 2\ndump\n";
  }
};

TEST_F(DailyDriverTest, TheSameDateGivesTheSameDumpAndTheDumpNamesIt) {
  Fresh();
  const json first = Run("frames 1\ndaily 2027-03-05\nwait 3\ndump\n");
  Fresh();
  const json again = Run("frames 1\ndaily 2027-03-05\nwait 3\ndump\n");
  EXPECT_EQ(first, again);
  EXPECT_EQ(first["daily"]["date"], "2027-03-05");
  EXPECT_EQ(first["levelText"], "Daily 2027-03-05");
  EXPECT_TRUE(first["isGame"]);
  Fresh();
  const json other = Run("frames 1\ndaily 2027-03-06\nwait 3\ndump\n");
  EXPECT_NE(other["daily"]["hash"], first["daily"]["hash"]);
  EXPECT_NE(other["cells"], first["cells"]);
  // Back on the pack, the dump says nothing of a daily.
  const json pack = Run("load 0\nwait 1\ndump\n");
  EXPECT_FALSE(pack.contains("daily"));
}

TEST_F(DailyDriverTest, StarsAndDaysInARowAreKeptPerDateLeavingThePackAlone) {
  struct Step {
    const char* day;
    bool restart;
    int best, streak;
  };
  const Step steps[] = {
      {"2027-05-01", false, 3, 1},  // the first win starts the streak
      {"2027-05-02", true, 2, 2},   // the day after adds one; a restart costs a star
      {"2027-05-02", false, 3, 2},  // the same date again: its best rises, the count stays
      {"2027-05-04", false, 3, 1},  // a day missed starts afresh
      {"2027-05-01", false, 3, 1},  // an older date won again changes nothing
  };
  // Made first: the game check runs a game of its own.
  std::vector<std::string> scripts;
  for (const Step& step : steps) scripts.push_back(WinScript(step.day, step.restart));
  Fresh();
  const json before = Run("frames 1\nload 1\nwait 1\ndump\n");
  // All steps run in one game and their order matters, as each builds on the stars and streak the
  // earlier ones stored.
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    const json d = Run(scripts[i]);
    SCOPED_TRACE(step.day);
    EXPECT_EQ(d["daily"]["best"], step.best);
    EXPECT_EQ(d["daily"]["streak"], step.streak);
    EXPECT_EQ(d["levelIndex"], before["levelIndex"]);
    EXPECT_EQ(d["store"]["LEVEL_MAX"], before["store"]["LEVEL_MAX"]);
  }
  const json last = Run("dump\n");
  const json store = last["store"];
  ASSERT_TRUE(last["buttons"].contains("next")) << last["buttons"].dump() << last["shown"].dump();
  EXPECT_EQ(store["DAILY_STARS_20270501"], 3);
  EXPECT_EQ(store["DAILY_STARS_20270502"], 3);
  EXPECT_EQ(store["DAILY_STREAK"], 1);
  EXPECT_EQ(store["DAILY_LAST"], 20270504);
  // rfind from position 0 tests only the start of the key, so DAILY_STARS_20270501 passes although
  // it contains STARS_.
  for (const auto& [key, value] : store.items()) EXPECT_NE(key.rfind("STARS_", 0), 0u) << key;
  // Next after a daily's win goes back to the pack's level.
  const json next = Run("press next\nwait 1\ndump\n");
  EXPECT_FALSE(next.contains("daily"));
  EXPECT_EQ(next["levelIndex"], before["levelIndex"]);
}

// What the board and tray show, apart from time, the camera and what was heard.
json Board(const json& d) {
  // The dump is const, so nlohmann's operator[] needs every key used here to exist; a dump without
  // "daily" must not be passed in.
  return {{"daily", d["daily"]}, {"cells", d["cells"]}, {"forms", d["forms"]}, {"queue", d["queue"]},
          {"buffer", d["buffer"]}, {"levelText", d["levelText"]}};
}

TEST_F(DailyDriverTest, ADailyResumesAfterARestartAndItsReplayPlaysItBack) {
  std::string script = WinScript("2027-08-09");
  // The inner find gives the first tap and the outer one, starting a character later, the second;
  // everything before that is kept. Were there a single tap, the outer find would give npos and
  // the whole script would stay.
  script = script.substr(0, script.find("tap-cell", script.find("tap-cell") + 1));  // its first tap and what led to it
  // The process id keeps test processes running at once from sharing a save.
  const std::string storeFile = (std::filesystem::temp_directory_path() /
                                 ("grainfall-daily-" + std::to_string(::getpid()) + ".txt")).string();
  std::filesystem::remove(storeFile);
  auto onFile = [&] {
    driver.reset();
    game.reset();
    GameOptions options;
    options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/driver/levels.json";
    options.store = std::make_unique<FileKeyValueStore>(storeFile);
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  };
  onFile();
  const json played = Run(script + "wait 5\ndump\n");
  ASSERT_TRUE(played.contains("daily"));
  // A new game on the same file, with no daily command in its script: the date and the board can
  // only come from what was stored.
  onFile();
  EXPECT_EQ(Board(Run("frames 2\ndump\n")), Board(played)) << "the daily in play is put back as it was";

  const json copied = Run("press pause\npress copy\ndump\n");
  std::string error;
  const auto record = PlayRecord::Parse(copied["copied"].get<std::string>(), error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->daily, "2027-08-09");
  Fresh();
  Run("frames 1\n");
  ASSERT_TRUE(game->History()->Play(*record, /*instant=*/true, error)) << error;
  // Play only accepts the record; the replay is carried out here, so LastError means something
  // only after this call.
  game->History()->RunPending(game->GetEngine());
  EXPECT_EQ(game->History()->LastError(), "");
  EXPECT_EQ(Board(Run("dump\n")), Board(copied));

  // A replay whose daily this build makes otherwise says so.
  PlayRecord changed = *record;
  // Flipping one bit ensures the hash differs from the one recorded. Play still accepts the
  // record, and the mismatch comes out when the pending replay runs.
  changed.levelHash ^= 1;
  std::ostringstream said;
  std::streambuf* old = std::cerr.rdbuf(said.rdbuf());
  ASSERT_TRUE(game->History()->Play(changed, true, error));
  game->History()->RunPending(game->GetEngine());
  std::cerr.rdbuf(old);
  EXPECT_NE(game->History()->LastError().find("daily level of 2027-08-09"), std::string::npos)
      << game->History()->LastError();
  driver.reset();
  game.reset();
  std::filesystem::remove(storeFile);
}

TEST_F(DailyDriverTest, ABadDateIsOneErrorNamingItsLine) {
  Fresh();
  for (const char* bad : {"daily 2027-02-30", "daily tomorrow", "daily", "daily 2027-01-01 2027-01-02"}) {
    Run(std::string("frames 1\n") + bad + "\ndump\n", false);
    EXPECT_NE(status, 0) << bad;
    EXPECT_NE(errors.find("line 2: "), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

}  // namespace
}  // namespace gf
