/*
 * Checks undo, resuming after a restart of the game, and replays, all of which must bring a level
 * back to a state it was in before. Each test plays a script on the four-group board, takes JSON
 * dumps on the way and compares them through Seen, which drops what may rightly differ. Start can
 * be called again within a test to stand for closing and reopening the game, with or without the
 * save file that outlives it. The last tests feed replay text straight to the parser, with no game
 * running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "history/PlayHistory.h"
#include "history/PlayRecord.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/TestFiles.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fixture's board: four groups that each leave by their arrow. Level 8
// of its list is past the lessons, with the hint, the restart and undo.
constexpr const char* kLevel8 = "frames 1\nload 7\nwait 3\n";
// Long enough for what a tap set moving to come to rest, which is when the tests take the dumps
// they compare.
constexpr const char* kRest = "wait 6\n";

// A dump as the player sees the game, apart from time, what was heard, the
// store (undo and resume keep their own keys there) and the stars (an undo
// costs one).
json Seen(json d) {
  // The dump comes in by value, so the caller keeps the full one and can still read its stars,
  // store or copied text.
  for (const char* field : {"frame", "time", "realtime", "events", "eventsDropped", "store", "stars", "copied"})
    d.erase(field);
  return d;
}

// Owns a directory, a game and its driver for each test. The directory outlives the games, so a
// second game can find what the first one saved.
class PlayHistoryTest : public ::testing::Test {
 protected:
  PlayHistoryTest() {
    // Process id and test name together keep tests apart, whether they run in one process or in
    // several at once.
    dir = fs::temp_directory_path() /
          ("grainfall-history-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PlayHistoryTest() override {
    // The driver was built on the game, so it goes first. The directory goes last, when no game is
    // left to use the store file.
    driver.reset();
    game.reset();
    fs::remove_all(dir);
  }

  // A fresh start of the game; on the test's save file when `onFile`.
  void Start(bool onFile = false, bool watchingReplay = false) {
    driver.reset();
    game.reset();  // one engine at a time
    GameOptions options;
    options.watchingReplay = watchingReplay;
    options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/history/levels.json";
    // The path is the same on each call, so a later start reads what an earlier one saved.
    if (onFile) options.store = std::make_unique<FileKeyValueStore>((dir / "store.txt").string());
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  }

  // Every dump the lines print.
  std::vector<json> Run(const std::string& script) {
    // One script may print several dumps, one JSON object to a line. Tests that call back() on the
    // result need at least one dump in the script, as back() on an empty vector is undefined.
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(driver->Run(in, out, err), 0) << err.str();
    std::vector<json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) dumps.push_back(json::parse(line));
    return dumps;
  }

  PlayHistory& History() { return *game->History(); }

  fs::path dir;
  std::unique_ptr<Game> game;
  std::unique_ptr<Driver> driver;
};

TEST_F(PlayHistoryTest, EachUndoGoesBackToTheRestBeforeATapAndAtLastToTheStart) {
  Start();
  // d[0] is the untouched level, d[1] the rest after the first tap and d[2] the rest after the
  // second. The undos then walk the same way back: d[3] must match d[1], and d[4] must match d[0].
  const std::vector<json> d = Run(std::string(kLevel8) + "dump\ntap-cell 0 0\n" + kRest + "dump\ntap-cell 1 0\n" +
                                  kRest + "dump\npress undo\ndump\npress undo\ndump\n");
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[2]["undo"], 2);
  EXPECT_EQ(Seen(d[3]), Seen(d[1]));
  EXPECT_EQ(Seen(d[4]), Seen(d[0]));
  EXPECT_EQ(d[4]["undo"], 0);
  EXPECT_FALSE(d[4]["buttons"].contains("undo")) << "nothing is left to take back";
  // Three stars less one for each of the two undos leaves 1.
  EXPECT_EQ(d[4]["stars"], 1) << "two undos";
}

TEST_F(PlayHistoryTest, ATapMadeWhileThingsMovedIsUndoneWithTheRestItInterrupted) {
  Start();
  // The first tap ends at rest. The second starts from rest and the third comes five frames later,
  // so these two share one undo step: three taps, a count of 2. A single undo takes back both and
  // lands on the first dump.
  const std::vector<json> d = Run(std::string(kLevel8) + "tap-cell 0 0\n" + kRest +
                                  "dump\ntap-cell 1 0\nframes 5\ntap-cell 2 2\n" + kRest + "dump\npress undo\ndump\n");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1]["undo"], 2) << "the second tap came while the first's group still moved";
  EXPECT_EQ(Seen(d[2]), Seen(d[0]));
}

TEST_F(PlayHistoryTest, UndoIsOfferedFromTheSeventhLevelOnAndNotOnceTheLevelIsOver) {
  Start();
  // Index 1 lies before the levels that offer undo, so even after a tap the count stays 0.
  json d = Run("frames 1\nload 1\nwait 3\ntap-cell 0 0\n" + std::string(kRest) + "dump\n").back();
  EXPECT_EQ(d["undo"], 0);
  EXPECT_FALSE(d["buttons"].contains("undo"));
  // The four taps win the level. There were taps to take back, so the button is missing because
  // the level is over.
  d = Run(std::string(kLevel8) + "tap-cell 0 0\nwait 1\ntap-cell 1 0\nwait 1\ntap-cell 2 2\nwait 1\ntap-cell 3 1\nwait 8\n"
          "dump\n").back();
  ASSERT_TRUE(d["shown"]["win"]);
  EXPECT_FALSE(d["buttons"].contains("undo"));
}

TEST_F(PlayHistoryTest, ARestartedGameResumesTheLevelAsItWas) {
  Start(/*onFile=*/true);
  // Left once the full form has risen and gone, at rest.
  const json before = Run(std::string(kLevel8) + "tap-cell 0 0\n" + kRest + "tap-cell 1 0\nwait 10\ndump\n").back();
  Start(/*onFile=*/true);
  // No load in this script: the level in play must come from the save file alone.
  const json after = Run("frames 1\ndump\n").back();
  EXPECT_EQ(Seen(after), Seen(before));
  // Undo works on the resumed level as on the one it was.
  const json undone = Run("press undo\ndump\n").back();
  // Two taps were made before the restart, so one undo leaves 1. This shows the resumed game kept
  // its steps and not just the board.
  EXPECT_EQ(undone["undo"], 1);
}

TEST_F(PlayHistoryTest, ADamagedResumeRecordStartsTheLevelAfreshAndSaysSoOnce) {
  Start(/*onFile=*/true);
  // Taken before any tap, to compare with the level after the failed resume.
  const json fresh = Run(std::string(kLevel8) + "dump\n").back();
  Run("tap-cell 0 0\n" + std::string(kRest));
  // The game is closed before its file is edited, so it cannot write over the change.
  driver.reset();
  game.reset();
  // One chunk of the record's text changed, as a half-broken disk might.
  const fs::path store = dir / "store.txt";
  std::string text = test::ReadAll(store);
  const size_t at = text.find("RESUME_3 ");
  ASSERT_NE(at, std::string::npos);
  // The search text is nine characters long, space included, so the value begins at at + 9 and
  // runs to the end of the line. Only the value is replaced; the key stays, and the record looks
  // whole until it is read.
  text.replace(at + 9, text.find('\n', at) - at - 9, "12345");
  test::WriteAll(store, text);
  std::ostringstream said;
  // The message goes to cerr, so its buffer is swapped while the game starts. The old one must be
  // put back before the local stream goes away, or cerr would be left with a dangling buffer.
  std::streambuf* old = std::cerr.rdbuf(said.rdbuf());
  Start(/*onFile=*/true);
  const json after = Run("frames 1\nwait 3\ndump\n").back();
  std::cerr.rdbuf(old);
  EXPECT_NE(said.str().find("could not be resumed"), std::string::npos) << said.str();
  // The first and the last place found are the same, so the message was printed once.
  EXPECT_EQ(said.str().find("could not be resumed"), said.str().rfind("could not be resumed"));
  EXPECT_EQ(after["levelIndex"], 7);
  EXPECT_EQ(after["cells"], fresh["cells"]) << "the level starts afresh";
  // The damaged record is cleared as well, so the next start does not stumble over it again.
  for (const auto& [key, value] : after["store"].items()) EXPECT_FALSE(key.starts_with("RESUME")) << key;
}

TEST_F(PlayHistoryTest, AReplayPlaysBackToTheSameDump) {
  // The replay is made in one game and played in a second, started afresh, so nothing of the first
  // can help the match.
  Start();
  // Copied mid-flight and paused: the replay holds the pause as well.
  const json played = Run(std::string(kLevel8) + "tap-cell 0 0\n" + kRest +
                          "tap-cell 1 0\nwait 0.3\ntap-cell 2 2\nwait 0.4\npress pause\npress copy\ndump\n").back();
  std::string error;
  const auto record = PlayRecord::Parse(played["copied"].get<std::string>(), error);
  ASSERT_TRUE(record) << error;
  // Text that is parsed and formatted again must come out the same to the last character.
  EXPECT_EQ(record->Format(), played["copied"].get<std::string>());
  Start();
  Run("frames 1\n");
  // Play only takes the record; RunPending carries it out. Faults found on the way therefore show
  // in LastError and not in the result of Play, and both are checked.
  ASSERT_TRUE(History().Play(*record, /*instant=*/true, error)) << error;
  History().RunPending(game->GetEngine());
  EXPECT_EQ(History().LastError(), "");
  const json replayed = Run("dump\n").back();
  json a = Seen(played), b = Seen(replayed);
  a.erase("buttons");  // the pause window's buttons under the press of "copy"
  b.erase("buttons");
  EXPECT_EQ(b, a);
}

TEST_F(PlayHistoryTest, WatchingSomeoneElsesWinLeavesThePlayersSaveFileAsItWas) {
  // A friend's win, three stars, of the level the player has in play.
  Start();
  // Copied from the win window, so the replay holds the whole level to its win.
  const json won = Run(std::string(kLevel8) + "tap-cell 0 0\nwait 1\ntap-cell 1 0\nwait 1\ntap-cell 2 2\n"
                       "wait 1\ntap-cell 3 1\nwait 8\npress copy\ndump\n").back();
  ASSERT_TRUE(won["shown"]["win"]);
  std::string error;
  const auto replay = PlayRecord::Parse(won["copied"].get<std::string>(), error);
  ASSERT_TRUE(replay) << error;
  // The player's own game: one tap into the level, kept at its rest.
  Start(/*onFile=*/true);
  // The player's game stands one tap into the same level. A replay that leaked into the store
  // would change the resume record, the stars or the furthest level.
  const json mine = Run(std::string(kLevel8) + "tap-cell 0 0\n" + kRest + "wait 1\ndump\n").back();
  ASSERT_TRUE(mine["store"].contains("RESUME_LENGTH"));
  // Read as plain text, so that any change at all to the file shows, even in a key this test does
  // not know.
  const std::string saved = test::ReadAll(dir / "store.txt");

  // The flag is what sets this start apart: the player's file is there to be read, but must not be
  // written.
  Start(/*onFile=*/true, /*watchingReplay=*/true);
  Run("frames 1\n");
  ASSERT_TRUE(History().Play(*replay, /*instant=*/true, error)) << error;
  History().RunPending(game->GetEngine());
  const json watched = Run("wait 1\ndump\n").back();
  EXPECT_TRUE(watched["shown"]["win"]) << "the replay did play";
  EXPECT_EQ(test::ReadAll(dir / "store.txt"), saved) << "no progress, stars or level in play of the replay's";

  // An ordinary start again, to show that the file is not only unchanged but still resumes.
  Start(/*onFile=*/true);
  const json back = Run("frames 1\ndump\n").back();
  EXPECT_EQ(Seen(back), Seen(mine)) << "the player's level in play resumes as they left it";
}

TEST_F(PlayHistoryTest, AReplayFromAnotherBuildOrOfAChangedLevelSaysSoAndPlaysNothing) {
  Start();
  const json played = Run(std::string(kLevel8) + "tap-cell 0 0\nwait 1\npress pause\npress copy\ndump\n").back();
  std::string error;
  PlayRecord record = *PlayRecord::Parse(played["copied"].get<std::string>(), error);
  PlayRecord older = record;
  // A different version is refused by Play itself, before anything is queued.
  older.version = "0.0.1";
  EXPECT_FALSE(History().Play(older, true, error));
  EXPECT_NE(error.find("version 0.0.1"), std::string::npos) << error;
  PlayRecord changed = record;
  // Flipping one bit gives a hash sure to differ. Play accepts this record, and the mismatch comes
  // up only when RunPending gets to the level, hence the check of LastError.
  changed.levelHash ^= 1;
  std::ostringstream said;
  std::streambuf* old = std::cerr.rdbuf(said.rdbuf());
  ASSERT_TRUE(History().Play(changed, true, error));
  History().RunPending(game->GetEngine());
  std::cerr.rdbuf(old);
  EXPECT_NE(History().LastError().find("not this game's level"), std::string::npos) << History().LastError();
  // An undo count of 0 means that the tap in the record was not played.
  EXPECT_EQ(Run("dump\n").back()["undo"], 0) << "the level stands at its start";
}

// One refused replay: a label for the trace, the text, and a part of the message it must give.
struct BadReplay {
  const char* name;
  const char* text;
  const char* says;
};

TEST(PlayRecordTest, ABadReplayIsRefusedNamingTheLineAndWhatIsWrong) {
  const std::string head =
      "grainfall-replay 1\nversion 0.1.0\nlevel 8 24abdfc4\nstart 7 0 00000000 00000000\ndt 3c888889\n"
      "random 9e3779b97f4a7c16 9e3779b97f4adb02 00000000\nscreen 1080 1920 0 0 0 0\n";
  const BadReplay cases[] = {
      {"empty", "", "empty"},
      {"not a replay", "hello\n", "replay line 1: not a replay"},
      {"cut short", "grainfall-replay 1\nversion 0.1.0\nlevel 8 24abdfc4\n", "stops before its \"start\""},
      {"no end", "t 10 0 0 r\n", "no \"end\" line"},
      {"bad tap", "t 10 0 r\nend 20\n", "replay line 8: expected a tap's cell"},
      {"back in time", "t 10 0 0 r\nt 9 1 0 r\nend 20\n", "replay line 9: the frames go back in time"},
      {"unknown", "x 10\nend 20\n", "replay line 8: unknown line"},
      {"end too soon", "t 10 0 0 r\nend 5\n", "the end comes before"},
      {"after the end", "end 5\nt 10 0 0 r\n", "nothing may follow"},
      {"too long", "end 999999999\n", "longer than an hour"},
  };
  for (const BadReplay& c : cases) {
    SCOPED_TRACE(c.name);
    // These three are about the header itself, so they are parsed alone. The others follow the
    // good header, so that what is refused is their own line.
    const std::string text = std::string(c.name) == "empty" || std::string(c.name) == "not a replay" ||
                                     std::string(c.name) == "cut short"
                                 ? c.text
                                 : head + c.text;
    std::string error;
    // Parse gives an empty optional for a refused text and puts the reason into error.
    EXPECT_FALSE(PlayRecord::Parse(text, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  // A header with a daily line in place of the level line, followed by one line of each kind the
  // body uses here, so that the round trip covers them together.
  const auto daily = PlayRecord::Parse(
      "grainfall-replay 1\nversion 0.1.0\ndaily 2027-01-02 0000abcd\nstart 0 0 00000000 00000000\ndt 3c888889\n"
      "random 0000000000000001 0000000000000002 00000003\nscreen 375 667 44 0 34 0\nv 4 00000000 3f800000 3f800000 k\n"
      "t 5 1 2 m\ns 6 3f000000\np 7 1\nd 8\ng 9\nend 9\n",
      error);
  ASSERT_TRUE(daily) << error;
  EXPECT_EQ(daily->daily, "2027-01-02");
  // With no level line there is no index to hold, and -1 marks that.
  EXPECT_EQ(daily->level, -1);
  // Compares records and not texts: what Format writes must parse back to an equal record, with no
  // field lost.
  EXPECT_EQ(PlayRecord::Parse(daily->Format(), error), daily);
}

}  // namespace
}  // namespace gf
