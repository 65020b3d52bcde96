#include "console/write_gather.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vrd::console {

namespace {

// The system call itself: in vrdview, write() is gather_or_write.
ssize_t real_write(int fd, const void* data, std::size_t size) {
  return syscall(SYS_write, fd, data, size);
}

// Large enough for any refresh of a 25x80 screen (the first screen on a terminal without
// back-colour erase is about 4.5 KB); a larger one is sent in pieces of this size.
constexpr std::size_t kGatherSize = 16384;
char g_kept[kGatherSize];
std::size_t g_kept_size = 0;
int g_gathered_fd = -1;

// Sends everything, waiting while the terminal cannot take more.
bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = real_write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool send_kept() {
  const std::size_t size = g_kept_size;
  g_kept_size = 0;
  return send_all(g_gathered_fd, g_kept, size);
}

}  // namespace

void start_gathering(int fd) {
  g_kept_size = 0;
  g_gathered_fd = fd;
}

bool finish_gathering() {
  const bool sent = g_gathered_fd < 0 || send_kept();
  g_gathered_fd = -1;
  return sent;
}

ssize_t write_directly(int fd, const void* data, std::size_t size) {
  return real_write(fd, data, size);
}

ssize_t gather_or_write(int fd, const void* data, std::size_t size) {
  if (fd != g_gathered_fd || g_gathered_fd < 0) return real_write(fd, data, size);
  if (g_kept_size + size > kGatherSize && (!send_kept() || size > kGatherSize)) {
    // Too large to keep, or the terminal is failing: written as it comes, so curses sees the error.
    return real_write(fd, data, size);
  }
  std::memcpy(g_kept + g_kept_size, data, size);
  g_kept_size += size;
  return static_cast<ssize_t>(size);
}

}  // namespace vrd::console
