/*
 * Runs a program under forkpty and gathers its output in bursts. The constructor notes start_
 * before the fork; settle, key and more then all go through read_from and differ in the moment
 * their time counts from. wait uses the same reader to drain output between its polls of wait4.
 * Once it has the exit status it sets reaped_, and from then on the pid is neither signalled nor
 * waited for again.
 */
#include "support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace termbytes {

namespace {

double ms_between(std::chrono::steady_clock::time_point a,
                  std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The result points into `strings`, which must outlive it unchanged. The null at the end is what
// tells execve where the list stops.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& dir) {
  // Everything the child needs is built before the fork.
  std::vector<std::string> args = argv;
  // A copy because execve wants pointers to non-const char, which the const parameters cannot
  // give.
  std::vector<std::string> vars = env;
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(vars);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  start_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argp[0], argp.data(), envp.data());
    // _exit rather than exit, so the child does not run the parent's exit handlers or flush its
    // copied stdio buffers.
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (!reaped_) {
    // Killed first, since the blocking waitpid would otherwise last as long as the program does.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

termios PtySession::modes() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

void PtySession::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::close_terminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

Burst PtySession::read_from(Clock::time_point since, int first_byte_ms, int quiet_ms) {
  Burst burst;
  if (master_ < 0) {
    burst.closed = true;
    return burst;
  }
  Clock::time_point last = since;
  bool got = false;
  char buffer[65536];
  while (true) {
    // Two deadlines: before any output, first_byte_ms from `since`; afterwards, quiet_ms from the
    // latest read. With 500 and 50, a byte at 120 ms moves the end to 170 ms, and each further
    // read moves it again.
    double left = got ? quiet_ms - ms_between(last, Clock::now())
                      : first_byte_ms - ms_between(since, Clock::now());
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // The cast drops the fraction, so 0.4 ms left would become a zero timeout and spin; the added
    // 1 makes poll sleep.
    int ready = poll(&p, 1, static_cast<int>(left) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;  // the deadline is checked at the top
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // EIO: every descriptor of the pty's other side is closed
      burst.closed = true;
      break;
    }
    burst.bytes.append(buffer, static_cast<size_t>(n));
    last = Clock::now();
    got = true;
  }
  // Measured to the last read, so the quiet time waited afterwards is not counted.
  if (got) burst.ms = ms_between(since, last);
  return burst;
}

Burst PtySession::settle(int first_byte_ms, int quiet_ms) {
  return read_from(start_, first_byte_ms, quiet_ms);
}

Burst PtySession::key(std::string_view bytes, int first_byte_ms, int quiet_ms) {
  Clock::time_point sent = Clock::now();
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("could not write a key to the pty");
  }
  return read_from(sent, first_byte_ms, quiet_ms);
}

Burst PtySession::more(int first_byte_ms, int quiet_ms) {
  return read_from(Clock::now(), first_byte_ms, quiet_ms);
}

Usage PtySession::wait(int timeout_ms) {
  // A repeated call gets the stored result; wait4 cannot report the same child twice.
  if (reaped_) return usage_;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  rusage ru{};
  while (true) {
    pid_t done = wait4(pid_, &status, WNOHANG, &ru);
    if (done == pid_) break;
    if (Clock::now() > deadline) {
      // SIGKILL cannot be caught, so the blocking wait4 after it collects the status and usage of
      // the killed program.
      kill(pid_, SIGKILL);
      wait4(pid_, &status, 0, &ru);
      break;
    }
    // Keep the pty drained so the program can finish writing; once it is closed, only wait.
    if (read_from(Clock::now(), 20, 20).closed) usleep(1000);
  }
  reaped_ = true;
  // Seconds and microseconds both become milliseconds: 1 s and 250000 us give 1250.
  usage_.cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                  (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  usage_.max_rss_kb = ru.ru_maxrss;
  usage_.status = status;
  return usage_;
}

Usage PtySession::terminate(int timeout_ms) {
  if (!reaped_) kill(pid_, SIGTERM);
  return wait(timeout_ms);
}

}  // namespace termbytes
