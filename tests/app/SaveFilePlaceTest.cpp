// The window game's save file in the user's data folder, and the progress
// that earlier builds kept one folder deeper.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/SaveFilePlace.h"
#include "tests/platform/storage/TestFiles.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

// Each test gets an empty folder of its own, removed afterwards; the process id and test name keep
// tests that run side by side apart.
class SaveFilePlaceTest : public ::testing::Test {
 protected:
  // Static, because it gives `dir` its value while the fixture is still being built.
  static fs::path Scratch(const fs::path& under) {
    return under / ("grainfall-place-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  SaveFilePlaceTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SaveFilePlaceTest() override { fs::remove_all(dir); }

  // Members are initialised in the order they stand here, and each path is built from one above
  // it, so the order matters.
  const fs::path dir = Scratch(fs::temp_directory_path());
  const fs::path now = dir / "store.txt";
  const fs::path oldFolder = dir / "grainfall";
  const fs::path old = oldFolder / "store.txt";
  const std::string progress = "grainfall-store 1\nLEVEL_INDEX 4\nLEVEL_MAX 6\n";
};

TEST_F(SaveFilePlaceTest, AFreshFolderGetsItsFileAtTheTopAndNothingIsMade) {
  const SaveFilePlace place = PlaceSaveFile(dir.string() + "/");
  // Compared as paths, element by element, so a doubled slash would make no difference.
  EXPECT_EQ(fs::path(place.path), now);
  EXPECT_EQ(place.note, "");
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SaveFilePlaceTest, ProgressFoundOnlyInTheOldFolderMovesUp) {
  WriteAll(old, progress);
  const SaveFilePlace place = PlaceSaveFile(dir.string() + "/");
  EXPECT_EQ(fs::path(place.path), now);
  EXPECT_EQ(ReadAll(now), progress);
  EXPECT_FALSE(fs::exists(oldFolder)) << "the emptied old folder goes";
  EXPECT_NE(place.note.find("moved the save file"), std::string::npos) << place.note;
}

TEST_F(SaveFilePlaceTest, TheOldFolderStaysWhileItHoldsAnythingElse) {
  WriteAll(old, progress);
  // A second file keeps the old folder from being empty once the save has moved out.
  WriteAll(oldFolder / "store.txt.damaged", "?");
  EXPECT_EQ(fs::path(PlaceSaveFile(dir.string()).path), now);
  EXPECT_EQ(ReadAll(now), progress);
  EXPECT_TRUE(fs::exists(oldFolder / "store.txt.damaged"));
}

TEST_F(SaveFilePlaceTest, ANewFileWinsAndTheOldOneIsLeftAlone) {
  WriteAll(now, "grainfall-store 1\nLEVEL_INDEX 9\n");
  WriteAll(old, progress);
  const SaveFilePlace place = PlaceSaveFile(dir.string());
  EXPECT_EQ(fs::path(place.path), now);
  EXPECT_EQ(place.note, "");
  EXPECT_EQ(ReadAll(old), progress);
}

TEST_F(SaveFilePlaceTest, AnOldFolderNamedLikeTheFileIsNotProgress) {
  // Makes a directory where the old save file would be, so a check for mere existence would take
  // it for progress.
  fs::create_directories(old);
  const SaveFilePlace place = PlaceSaveFile(dir.string());
  EXPECT_EQ(fs::path(place.path), now);
  EXPECT_TRUE(fs::is_directory(old));
}

// A file that cannot be moved (here: the old folder lies on another file
// system) is read where it is.
TEST_F(SaveFilePlaceTest, ProgressThatCannotMoveIsKeptWhereItIs) {
  const fs::path elsewhere = Scratch("/dev/shm");
  struct stat a {}, b {};
  // Equal device numbers mean one file system, where a plain rename would succeed and the case
  // would not arise.
  if (::stat("/dev/shm", &a) != 0 || ::stat(dir.c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system to hold the old folder";
  // The fixture clears only `dir`, so this folder is emptied and removed by the test itself.
  fs::remove_all(elsewhere);
  WriteAll(elsewhere / "store.txt", progress);
  // Through the link the old path keeps its name under `dir` while its file lies on the other file
  // system.
  fs::create_directory_symlink(elsewhere, oldFolder);
  const SaveFilePlace place = PlaceSaveFile(dir.string());
  // Removed before the checks, so a failed one leaves nothing behind; they need only the returned
  // path and note, and that no new file was made.
  fs::remove_all(elsewhere);
  EXPECT_EQ(fs::path(place.path), old);
  EXPECT_NE(place.note.find("keeping it where it is"), std::string::npos) << place.note;
  EXPECT_FALSE(fs::exists(now));
}

}  // namespace
}  // namespace gf
