// Preloaded (LD_PRELOAD) into vrdview by the terminal tests: opening the file whose name is in
// VRD_SLOW_OPEN takes a minute, the way a disk that does not answer makes open wait. Signals do
// not cut the wait short, just as the kernel restarts an interrupted open.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

// The last part of `path` is the slow file's name.
bool is_slow(const char* path) {
  const char* slow = std::getenv("VRD_SLOW_OPEN");
  if (slow == nullptr || *slow == '\0' || path == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash == nullptr ? path : slash + 1, slow) == 0;
}

void stall() {
  timespec left{60, 0};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int slow_open(const char* symbol, const char* path, int flags, va_list args) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
  if (is_slow(path)) stall();
  auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, symbol));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = slow_open("open", path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = slow_open("open64", path, flags, args);
  va_end(args);
  return fd;
}
