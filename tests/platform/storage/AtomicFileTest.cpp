/*
 * Checks AtomicFile::Write on a real file system: a failed write returns its reason and leaves the
 * old file whole, a device is written in place, and temporary files of dead processes are cleared
 * while others stay. The fixture gives each test a fresh folder and removes it afterwards, so
 * counting its entries shows whether a write left anything behind.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/AtomicFile.h"
#include "tests/platform/storage/TestFiles.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A process id that no process has any more.
pid_t DeadPid() {
  // The child leaves through _exit, so it runs none of the test program's exit handlers. Once
  // waitpid has reaped it, its id is free until the system hands it out again.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() {
    dir = fs::temp_directory_path() /
          ("grainfall-atomic-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~AtomicFileTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AtomicFileTest, AFailedWriteSaysWhyAndLeavesNoPartialFile) {
  const fs::path file = dir / "picture.png";
  std::ofstream(file) << "the old picture";
  // A file size limit stands in for a full disk.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Just the soft limit drops, so it can be raised again without privilege. 5000 bytes cannot fit
  // in 1000, and with SIGXFSZ ignored the write fails with an error instead of ending the process.
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> error = AtomicFile::Write(file.string(), std::string(5000, 'x'));
  // The limit covers the whole process, so it is lifted before a check can write its own output to
  // a file.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "cannot write " + file.string() + ": File too large");
  EXPECT_EQ(ReadAll(file), "the old picture");
  EXPECT_EQ(FilesIn(dir), 1u) << "no temporary file is left";
}

TEST_F(AtomicFileTest, ADeviceIsWrittenInPlaceAndItsErrorsSaid) {
  EXPECT_EQ(AtomicFile::Write("/dev/full", "x"), "cannot write /dev/full: No space left on device");
  EXPECT_EQ(AtomicFile::Write("/dev/null", "x"), std::nullopt);
  EXPECT_TRUE(fs::is_character_file("/dev/full")) << "never replaced by a file";
}

TEST_F(AtomicFileTest, StaleTemporaryFilesAreRemovedAndLiveOnesKept) {
  const fs::path file = dir / "store.txt";
  // The process id within the name is what tells a stale file from a live one.
  const std::string dead = file.string() + ".tmp." + std::to_string(DeadPid()) + ".a1b2c3";
  const std::string alive = file.string() + ".tmp.1.a1b2c3";  // init always runs
  const std::string other = file.string() + ".tmp";  // not a name this writer makes
  for (const std::string& name : {dead, alive, other}) std::ofstream(name) << "x";
  EXPECT_EQ(AtomicFile::Write(file.string(), "new"), std::nullopt);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(ReadAll(file), "new");
}

}  // namespace
}  // namespace gf
