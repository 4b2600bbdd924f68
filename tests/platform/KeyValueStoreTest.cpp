/*
 * Tests the file-backed store against real files in a directory the fixture makes for the running
 * test, and the in-memory store on its own. The file tests write or damage store.txt, open a store
 * on it, then check both the values it gives and the bytes left on disk. Opening a second store on
 * the same path plays the part of a program restart. Trouble is expected to show through
 * MovedAside and WriteError while GetInt goes on answering.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/KeyValueStore.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A missing file and an empty one both come back as an empty string, because nothing is inserted
  // in either case.
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  // The temporary stream is destroyed at the semicolon, which flushes and closes the file before a
  // store opens the same path.
  std::ofstream(path, std::ios::binary) << bytes;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  KeyValueStoreTest() {
    dir = fs::temp_directory_path() /
          ("grainfall-kvs-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run may have left if it ended before the destructor ran.
    fs::remove_all(dir);
    fs::create_directories(dir);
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
    store.SetInt("LEVEL_INDEX", 5);
    EXPECT_FALSE(store.WriteError());
  }
  FileKeyValueStore again(path.string());
  EXPECT_EQ(again.GetInt("LEVEL_INDEX"), 5);
  EXPECT_EQ(again.GetInt("sound_enabled", 1), 0);
  // Three writes but two keys: the second LEVEL_INDEX replaced the first.
  EXPECT_EQ(again.All().size(), 2u);
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

TEST_F(KeyValueStoreTest, ReplacementIsWholeOrNothing) {
  // A temporary file left over from a crash mid-write must not be read: the
  // store only ever renames a complete file into place.
  {
    FileKeyValueStore store(path.string());
    store.SetInt("LEVEL_INDEX", 2);
  }
  // Holds 9 where the real file holds 2, so reading the wrong file would show in the next check.
  WriteAll(path.string() + ".tmp", "grainfall-store 1\nLEVEL_INDEX 9");
  FileKeyValueStore store(path.string());
  EXPECT_EQ(store.GetInt("LEVEL_INDEX"), 2);
  store.SetInt("vibration_enabled", 0);
  EXPECT_EQ(ReadAll(path), "grainfall-store 1\nLEVEL_INDEX 2\nvibration_enabled 0\n");
}

TEST_F(KeyValueStoreTest, DamagedFileReadsAsDefaultsAndIsKeptAside) {
  // The last case passes its length, 18 + 6 + 1 + 5 = 30, because building the string from the
  // bare literal would stop at the embedded zero after 24 bytes.
  const std::string cases[] = {
      "not a store at all",
      "grainfall-store 1\nLEVEL_INDEX x\n",
      "grainfall-store 1\nLEVEL_INDEX 99999999999999\n",
      std::string("grainfall-store 1\nLEVEL_\0INDEX", 30),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteAll(path, bytes);
    FileKeyValueStore store(path.string());
    EXPECT_EQ(store.GetInt("LEVEL_INDEX", 0), 0);
    ASSERT_TRUE(store.MovedAside());
    EXPECT_EQ(ReadAll(*store.MovedAside()), bytes) << "the player's bytes are kept as they were";
    store.SetInt("LEVEL_INDEX", 1);
    EXPECT_EQ(ReadAll(*store.MovedAside()), bytes) << "and not overwritten by the next save";
  }
}

TEST_F(KeyValueStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
  WriteAll(path, "first damage");
  FileKeyValueStore first(path.string());
  // The first store has already moved its file away, so this creates a new store.txt and leaves
  // the first damage alone.
  WriteAll(path, "second damage");
  FileKeyValueStore second(path.string());
  ASSERT_TRUE(first.MovedAside() && second.MovedAside());
  EXPECT_NE(*first.MovedAside(), *second.MovedAside());
  EXPECT_EQ(ReadAll(*first.MovedAside()), "first damage");
  EXPECT_EQ(ReadAll(*second.MovedAside()), "second damage");
}

TEST_F(KeyValueStoreTest, WriteFailureIsReportedNotFatal) {
  // The parent folder is never created, so the save has nowhere to put its file.
  FileKeyValueStore store((dir / "no such folder" / "store.txt").string());
  store.SetInt("LEVEL_INDEX", 3);
  ASSERT_TRUE(store.WriteError());
  EXPECT_NE(store.WriteError()->find("no such folder"), std::string::npos) << *store.WriteError();
  EXPECT_EQ(store.GetInt("LEVEL_INDEX"), 3) << "the value still holds for this run";
}

TEST(MemoryKeyValueStoreTest, HoldsValuesWithDefaults) {
  MemoryKeyValueStore store;
  EXPECT_EQ(store.GetInt("vibration_enabled", 1), 1);
  store.SetInt("vibration_enabled", 0);
  store.SetInt("LEVEL_INDEX", -2);
  EXPECT_EQ(store.GetInt("vibration_enabled", 1), 0);
  EXPECT_TRUE(store.HasKey("LEVEL_INDEX"));
  EXPECT_EQ(store.All(),
            (std::map<std::string, int>{{"LEVEL_INDEX", -2}, {"vibration_enabled", 0}}));
}

}  // namespace
}  // namespace gf
