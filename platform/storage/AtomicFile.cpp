#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gf {
namespace {

namespace fs = std::filesystem;

// What a temporary name adds to its target's: ".tmp.", the writer's process
// id, "." and mkstemp's six characters.
constexpr std::string_view kTemporaryMark = ".tmp.";
constexpr std::size_t kUniqueLength = 6;

std::string Reason(int error) { return std::strerror(error); }

// Empty when every byte went out; otherwise the reason.
std::optional<std::string> WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Reason(errno);
    if (n == 0) return Reason(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// The writer's process id in a temporary name made for `target`, if the name
// is one.
std::optional<pid_t> WriterOf(const std::string& name, const std::string& target) {
  const std::string prefix = target + std::string(kTemporaryMark);
  if (name.size() <= prefix.size() + kUniqueLength + 1 || name.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  const std::size_t dot = name.size() - kUniqueLength - 1;
  if (name[dot] != '.') return std::nullopt;
  pid_t pid = 0;
  const char* begin = name.data() + prefix.size();
  const char* end = name.data() + dot;
  const auto [ptr, ec] = std::from_chars(begin, end, pid);
  if (ec != std::errc() || ptr != end || pid <= 0) return std::nullopt;
  return pid;
}

bool IsRunning(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH; }

// New files get the mode the user's umask allows, as any program's would.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::optional<std::string> WriteInPlace(const fs::path& target, const std::string& bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return "cannot write " + target.string() + ": " + Reason(errno);
  std::optional<std::string> failed = WriteAll(fd, bytes);
  if (close(fd) != 0 && !failed) failed = Reason(errno);
  if (failed) return "cannot write " + target.string() + ": " + *failed;
  return std::nullopt;
}

}  // namespace

fs::path AtomicFile::ThroughLinks(fs::path path) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) break;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

std::string AtomicFile::TemporaryPattern(const fs::path& target) {
  return target.string() + std::string(kTemporaryMark) + std::to_string(getpid()) + "." +
         std::string(kUniqueLength, 'X');
}

int AtomicFile::RemoveStale(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::optional<pid_t> writer = WriterOf(it->path().filename().string(), name);
    if (!writer || IsRunning(*writer)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

std::optional<std::string> AtomicFile::Write(const std::string& path, const std::string& bytes) {
  // The rename replaces the file a link points at, not the link.
  const fs::path target = ThroughLinks(path);
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) return WriteInPlace(target, bytes);

  RemoveStale(target);
  std::string temp = TemporaryPattern(target);
  const int fd = mkstemp(temp.data());
  if (fd < 0) return "cannot write " + target.string() + ": " + Reason(errno);
  fchmod(fd, exists ? old.st_mode & 07777 : NewFileMode());
  // On disk before the rename, so a crash leaves the old file or the new one.
  std::optional<std::string> failed = WriteAll(fd, bytes);
  if (!failed && fsync(fd) != 0) failed = Reason(errno);
  if (close(fd) != 0 && !failed) failed = Reason(errno);
  std::error_code ec;
  if (failed) {
    fs::remove(temp, ec);
    return "cannot write " + target.string() + ": " + *failed;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove(temp, ec);
    return "cannot replace " + target.string() + ": " + reason;
  }
  return std::nullopt;
}

}  // namespace gf
