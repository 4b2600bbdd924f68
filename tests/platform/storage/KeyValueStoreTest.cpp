/*
 * Runs the key-value stores through loading, saving, damage and sharing, mostly against real
 * files. A file store reads its path when it is built, and a save merges the run's changes into
 * what the file holds by then, so the tests look at the raw bytes or build another store to see
 * what was saved. A damaged file is expected to be moved aside and written anew, while one that
 * cannot be read stays where it is and the values live on in memory. The fixture gives each test
 * an empty folder of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/TestFiles.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  KeyValueStoreTest() {
    // The process id and the test's name keep apart the folders of tests that run at the same
    // time.
    dir = fs::temp_directory_path() /
          ("grainfall-kvs-" + std::to_string(::getpid()) + "-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Just the name is set here: no file exists until a test or a store writes one.
    path = dir / "store.txt";
  }
  ~KeyValueStoreTest() override { fs::remove_all(dir); }

  fs::path dir, path;
};

TEST_F(KeyValueStoreTest, MissingFileReadsAsDefaults) {
  FileKeyValueStore store(path.string());
  EXPECT_EQ(store.GetInt("sound_enabled", 1), 1);
  EXPECT_FALSE(store.HasKey("LEVEL_INDEX"));
  EXPECT_FALSE(store.MovedAside());
  EXPECT_FALSE(fs::exists(path)) << "reading creates nothing";
}

TEST_F(KeyValueStoreTest, WritesSurviveAReloadAndLeaveNoTemporaryFile) {
  {
    FileKeyValueStore store(path.string());
    store.SetInt("LEVEL_INDEX", 4);
    store.SetInt("sound_enabled", 0);
    // Setting a key again must replace its entry, which is why two keys are expected after the
    // reload and not three.
    store.SetInt("LEVEL_INDEX", 5);
    EXPECT_FALSE(store.WriteError());
  }
  // The first store is gone by now, so these values can come from nowhere but the file.
  FileKeyValueStore again(path.string());
  EXPECT_EQ(again.GetInt("LEVEL_INDEX"), 5);
  // The default is 1 here, so this also shows that a stored 0 is not taken for a missing key.
  EXPECT_EQ(again.GetInt("sound_enabled", 1), 0);
  EXPECT_EQ(again.All().size(), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "only the store itself is left";
}

TEST_F(KeyValueStoreTest, ReplacementIsWholeOrNothing) {
  // A temporary file left over from a crash mid-write must not be read: the
  // store only ever renames a complete file into place.
  {
    FileKeyValueStore store(path.string());
    store.SetInt("LEVEL_INDEX", 2);
  }
  // Were this leftover read, LEVEL_INDEX would come out as 9 instead of 2.
  WriteAll(path.string() + ".tmp", "grainfall-store 2\nLEVEL_INDEX 9");
  FileKeyValueStore store(path.string());
  EXPECT_EQ(store.GetInt("LEVEL_INDEX"), 2);
  store.SetInt("vibration_enabled", 0);
  EXPECT_EQ(ReadAll(path), "grainfall-store 2\nLEVEL_INDEX 2\nvibration_enabled 0\nend\n");
}

TEST_F(KeyValueStoreTest, DamagedFileReadsAsDefaultsAndIsKeptAside) {
  // The number with fourteen digits does not fit in an int. The case with a zero byte states its
  // length, 18 + 6 + 1 + 5 = 30, because a string built from the bare literal would end at that
  // byte.
  const std::string cases[] = {
      "not a store at all",
      "grainfall-store 1\nLEVEL_INDEX x\n",
      "grainfall-store 1\nLEVEL_INDEX 99999999999999\n",
      std::string("grainfall-store 1\nLEVEL_\0INDEX", 30),
      // Keys that the store would not write: not UTF-8, an overlong form, a
      // trailing space, a control character.
      "grainfall-store 1\n\xff 1\n",
      "grainfall-store 1\n\xc0\xaf 1\n",
      "grainfall-store 2\nLEVEL_INDEX  1\nend\n",
      "grainfall-store 2\nLEVEL\x01INDEX 1\nend\n",
      // Cut short: the second form must close with its end line.
      "grainfall-store 2\nLEVEL_INDEX 1\n",
      "grainfall-store 2\nend\nLEVEL_INDEX 1\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    // A file set aside in the last round must not be there to be mistaken for this round's.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteAll(path, bytes);
    FileKeyValueStore store(path.string());
    // The default is 0, so a value salvaged from a damaged file, such as the 1 in the file that
    // lacks its end line, would show here.
    EXPECT_EQ(store.GetInt("LEVEL_INDEX", 0), 0);
    ASSERT_TRUE(store.MovedAside());
    EXPECT_EQ(ReadAll(*store.MovedAside()), bytes) << "the player's bytes are kept as they were";
    store.SetInt("LEVEL_INDEX", 1);
    EXPECT_EQ(ReadAll(*store.MovedAside()), bytes) << "and not overwritten by the next save";
  }
}

TEST_F(KeyValueStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
  WriteAll(path, "first damage");
  // Building the store is what moves the file aside. That frees the path for the second damaged
  // file, so the two stores must be built in turn, each after its own write.
  FileKeyValueStore first(path.string());
  WriteAll(path, "second damage");
  FileKeyValueStore second(path.string());
  ASSERT_TRUE(first.MovedAside() && second.MovedAside());
  EXPECT_NE(*first.MovedAside(), *second.MovedAside());
  EXPECT_EQ(ReadAll(*first.MovedAside()), "first damage");
  EXPECT_EQ(ReadAll(*second.MovedAside()), "second damage");
}

TEST_F(KeyValueStoreTest, WriteFailureIsReportedNotFatal) {
  // The folder is not created, so the save has nowhere to put its file. Its name is chosen to be
  // easy to find in the error text.
  FileKeyValueStore store((dir / "no such folder" / "store.txt").string());
  store.SetInt("LEVEL_INDEX", 3);
  ASSERT_TRUE(store.WriteError());
  EXPECT_NE(store.WriteError()->find("no such folder"), std::string::npos) << *store.WriteError();
  EXPECT_EQ(store.GetInt("LEVEL_INDEX"), 3) << "the value still holds for this run";
}

// A file that is there but cannot be read belongs to the player: it is never
// moved, replaced or written into, and the game plays on in memory.
TEST_F(KeyValueStoreTest, UnreadableFileIsLeftAloneAndSaidOnce) {
  // One way to make the path unreadable: make sets it up on disk, and reason is the text that the
  // store's read error must contain.
  struct Case {
    const char* name;
    void (*make)(const fs::path& path);
    const char* reason;
  };
  const Case cases[] = {
      {"no read permission",
       [](const fs::path& p) {
         WriteAll(p, "grainfall-store 1\nLEVEL_INDEX 7\n");
         fs::permissions(p, fs::perms::none);
       },
       "Permission denied"},
      {"a loop of links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "Too many levels of symbolic links"},
      {"a folder",
       [](const fs::path& p) {
         fs::create_directory(p);
         WriteAll(p / "inside", "x");
       },
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(path);
    if (c.reason == std::string("Permission denied") && std::ifstream(path).good()) continue;  // root reads all
    // symlink_status looks at the link itself. Following it would fail on the loop of links and
    // would not show whether the link had been replaced.
    const auto before = fs::symlink_status(path).type();
    ::testing::internal::CaptureStderr();
    {
      FileKeyValueStore store(path.string());
      EXPECT_FALSE(store.HasKey("LEVEL_INDEX"));
      ASSERT_TRUE(store.ReadError());
      EXPECT_NE(store.ReadError()->find(c.reason), std::string::npos) << *store.ReadError();
      // Two saves, so that a message repeated on each of them would show in the count of lines
      // below.
      store.SetInt("LEVEL_INDEX", 3);
      store.SetInt("sound_enabled", 0);
      EXPECT_EQ(store.GetInt("LEVEL_INDEX"), 3) << "the run goes on in memory";
      EXPECT_FALSE(store.MovedAside());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The capture began before the store was built, so one load and two saves together may print a
    // single line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    // The iterator does not go down into folders, so the file inside the folder case is not
    // counted and the path itself is the one entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "nothing moved aside, no temporary file";
    // The loop of links cannot be followed to change its permissions. Passing an error code keeps
    // that failure from throwing out of the test.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

TEST_F(KeyValueStoreTest, PathsThatAreNotRegularFilesAreRefusedUpFront) {
  EXPECT_FALSE(FileKeyValueStore::CheckPath(path.string())) << "a missing file is fine";
  WriteAll(path, "");
  // An empty file passes here although loading one counts as damage: this check does not vouch for
  // what the file holds.
  EXPECT_FALSE(FileKeyValueStore::CheckPath(path.string()));
  EXPECT_EQ(FileKeyValueStore::CheckPath(dir.string()), dir.string() + ": not a regular file");
  // The check follows the link and judges what it points to, so the link's own type does not
  // matter.
  fs::create_symlink(dir, dir / "link");
  EXPECT_TRUE(FileKeyValueStore::CheckPath((dir / "link").string())) << "a link to a folder";
}

TEST_F(KeyValueStoreTest, ALinkedStoreIsWrittenThroughItsLink) {
  const fs::path real = dir / "real" / "store.txt";
  fs::create_directories(real.parent_path());
  // The target is relative, so it is resolved from the folder that holds the link and names the
  // same file as real.
  fs::create_symlink(fs::path("real") / "store.txt", path);  // dangling until the first save
  {
    FileKeyValueStore store(path.string());
    store.SetInt("LEVEL_INDEX", 4);
    EXPECT_FALSE(store.WriteError());
  }
  FileKeyValueStore store(path.string());
  store.SetInt("LEVEL_INDEX", 5);
  // A rename onto the link's own path would have put a plain file in its place and left the real
  // store unchanged.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadAll(real), "grainfall-store 2\nLEVEL_INDEX 5\nend\n");
}

TEST_F(KeyValueStoreTest, ASaveLeavesAnotherCopysTemporaryFileAlone) {
  // Another copy of the game on this store, between writing and renaming.
  const fs::path theirs = path.string() + ".tmp";
  // This is a whole, valid store with another value, so it would show both if the save wrote over
  // it and if the load took it in.
  WriteAll(theirs, "grainfall-store 1\nLEVEL_INDEX 8\n");
  FileKeyValueStore store(path.string());
  store.SetInt("LEVEL_INDEX", 2);
  EXPECT_EQ(ReadAll(theirs), "grainfall-store 1\nLEVEL_INDEX 8\n");
  EXPECT_EQ(ReadAll(path), "grainfall-store 2\nLEVEL_INDEX 2\nend\n");
}

TEST_F(KeyValueStoreTest, AFailedSaveGivesTheRealReasonAfterTheProgramsName) {
  FileKeyValueStore store(path.string());
  fs::create_directory(path);  // appears after the load: the save cannot go there
  WriteAll(path / "inside", "x");
  ::testing::internal::CaptureStderr();
  store.SetInt("LEVEL_INDEX", 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(store.WriteError());
  // The text says read, not write, because a save first reads the file to merge with it and stops
  // there.
  EXPECT_EQ(*store.WriteError(), "cannot read " + path.string() + ": not a regular file");
  EXPECT_EQ(said, std::string(program_invocation_short_name) + ": save file: " + *store.WriteError() + "\n");
}

TEST_F(KeyValueStoreTest, AStoreCutShortAtAnyByteIsSetAsideNotMisread) {
  {
    FileKeyValueStore store(path.string());
    store.SetInt("LEVEL_INDEX", 12);
    store.SetInt("LEVEL_MAX", 12);
    store.SetInt("sound_enabled", 0);
  }
  // The closing end line is what makes each cut visible. A file cut in the middle of 12 would
  // otherwise load as LEVEL_INDEX 1, a believable but wrong value.
  const std::string whole = ReadAll(path);
  // The first cut leaves an empty file. The last one drops just the final newline, and even that
  // counts as cut short.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(whole.substr(0, cut));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteAll(path, whole.substr(0, cut));
    FileKeyValueStore store(path.string());
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(store.MovedAside());
  }
}

TEST_F(KeyValueStoreTest, StoresOfTheFirstFormStillLoad) {
  // The first form has no end line, and the blank line within it is skipped rather than taken as
  // damage.
  WriteAll(path, "grainfall-store 1\nLEVEL_INDEX 12\nLEVEL_MAX 14\n\nsound_enabled 0\n");
  FileKeyValueStore store(path.string());
  EXPECT_EQ(store.All(), (std::map<std::string, int>{
                             {"LEVEL_INDEX", 12}, {"LEVEL_MAX", 14}, {"sound_enabled", 0}}));
  EXPECT_FALSE(store.MovedAside());
  // A save writes the second form whatever form was loaded, so the old file is converted by its
  // first change.
  store.SetInt("LEVEL_INDEX", 13);
  EXPECT_EQ(ReadAll(path), "grainfall-store 2\nLEVEL_INDEX 13\nLEVEL_MAX 14\nsound_enabled 0\nend\n");
}

TEST_F(KeyValueStoreTest, KeysTheFileCannotHoldAreNotStored) {
  FileKeyValueStore store(path.string());
  // A key with a line break could write an end line of its own, and one with a space would blur
  // where the key stops and the value starts.
  for (const char* key : {"", "two words", "trailing ", "line\nend", "\xff", "\xed\xa0\x80", "\x7f"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(IsStorableKey(key));
    store.SetInt(key, 1);
  }
  EXPECT_TRUE(IsStorableKey("niveau_\xc3\xa9t\xc3\xa9"));
  EXPECT_TRUE(store.All().empty());
  // A refused key does not even cause a save, so the file is not created.
  EXPECT_FALSE(fs::exists(path));
}

// Two copies of the game on one store: each save changes only what its own
// run set, over what the other has saved since.
TEST_F(KeyValueStoreTest, TwoGamesOnOneStoreKeepEachOthersChanges) {
  // Both stores load before either saves, so each starts out empty and learns of the other's
  // values through its own saves.
  FileKeyValueStore first(path.string());
  FileKeyValueStore second(path.string());
  first.SetInt("LEVEL_INDEX", 3);
  second.SetInt("sound_enabled", 0);
  first.SetInt("LEVEL_INDEX", 4);
  // The second store took in LEVEL_INDEX 3 with its first save, and the file says 4 by now.
  // Writing back all it knows would undo the 4, so a save must apply just the keys this run has
  // set.
  second.SetInt("sound_enabled", 1);
  first.SetInt("vibration_enabled", 0);
  EXPECT_EQ(FileKeyValueStore(path.string()).All(),
            (std::map<std::string, int>{{"LEVEL_INDEX", 4}, {"sound_enabled", 1}, {"vibration_enabled", 0}}));
  // The value came in with the save of vibration_enabled, the first one this store made after the
  // other had set it to 1.
  EXPECT_EQ(first.GetInt("sound_enabled"), 1) << "a save also brings in the other's changes";
}

TEST_F(KeyValueStoreTest, AFileDamagedDuringARunIsKeptAndTheRunsValuesWritten) {
  WriteAll(path, "grainfall-store 2\nLEVEL_INDEX 5\nsound_enabled 0\nend\n");
  FileKeyValueStore store(path.string());
  // The store has its values already, so the damage is first met by the save below and not by a
  // load.
  WriteAll(path, "damaged by something else");
  store.SetInt("LEVEL_INDEX", 6);
  ASSERT_TRUE(store.MovedAside());
  EXPECT_EQ(ReadAll(*store.MovedAside()), "damaged by something else");
  // This run did not set sound_enabled: its 0 was loaded before the damage and is written back
  // along with the new value.
  EXPECT_EQ(ReadAll(path), "grainfall-store 2\nLEVEL_INDEX 6\nsound_enabled 0\nend\n");
}

TEST(MemoryKeyValueStoreTest, HoldsValuesWithDefaults) {
  MemoryKeyValueStore store;
  EXPECT_EQ(store.GetInt("vibration_enabled", 1), 1);
  store.SetInt("vibration_enabled", 0);
  store.SetInt("LEVEL_INDEX", -2);
  // The stored 0 wins over the default of 1.
  EXPECT_EQ(store.GetInt("vibration_enabled", 1), 0);
  EXPECT_TRUE(store.HasKey("LEVEL_INDEX"));
  EXPECT_EQ(store.All(),
            (std::map<std::string, int>{{"LEVEL_INDEX", -2}, {"vibration_enabled", 0}}));
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

// A record spread over keys is set and cleared in one write, over what
// another copy of the game saved meanwhile, and a removed key stays gone.
TEST(KeyValueStoreUpdateTest, SetsAndRemovesKeysInOneWriteOverAnotherCopysSaves) {
  namespace fs = std::filesystem;
  // There is no fixture here, so the test makes its own folder and removes it at the end. It uses
  // EXPECT checks throughout, since a failed ASSERT would return before that removal.
  const fs::path dir = fs::temp_directory_path() / ("grainfall-kvs-update-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "store.txt";
  FileKeyValueStore mine(path.string());
  FileKeyValueStore other(path.string());
  mine.Update({{"A_0", 1}, {"A_1", 2}, {"A_2", 3}});
  other.SetInt("sound_enabled", 0);
  // The file now holds A_0 to A_2 and the other store's sound_enabled. An empty optional removes
  // its key and a number sets it, so A_0 with 7 and sound_enabled are what remains.
  mine.Update({{"A_1", std::nullopt}, {"A_2", std::nullopt}, {"A_0", 7}});
  const FileKeyValueStore reread(path.string());
  EXPECT_EQ(reread.All(), (std::map<std::string, int>{{"A_0", 7}, {"sound_enabled", 0}}));
  MemoryKeyValueStore memory;
  memory.Update({{"A", 1}, {"B", 2}});
  // The store in memory follows the same rule: A goes and B, which is not named, stays.
  memory.Update({{"A", std::nullopt}});
  EXPECT_EQ(memory.All(), (std::map<std::string, int>{{"B", 2}}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gf
