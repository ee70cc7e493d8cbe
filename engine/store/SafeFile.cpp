/*
 * Reads a whole regular file into a string, and replaces a file through a temporary one that is
 * synced before the rename. Both functions report failure by returning false.
 */
#include "engine/store/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fh {

bool ReadRegularFile(const std::string& path, std::string& text, std::string& why) {
  // O_NONBLOCK lets the open of a pipe return at once instead of waiting for a writer, so that
  // fstat can then refuse it.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
    close(fd);
    return false;
  }
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  if (n < 0) why = std::strerror(errno);
  close(fd);
  return n == 0;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& why) {
  const std::string tmp = path + ".tmp-" + std::to_string(getpid());
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (!ok) why = std::strerror(errno);
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = std::strerror(errno);
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // Synced before the rename, so path is not switched to a file whose data has yet to reach the
  // disk.
  if (ok && fsync(fd) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (fd >= 0) close(fd);
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  // A negative fd means O_EXCL or the open failed, so a file of that name is not ours to remove.
  if (!ok && fd >= 0) unlink(tmp.c_str());
  return ok;
}

}  // namespace fh
