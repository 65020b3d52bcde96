#include "console/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>

#include "console/terminal.h"

namespace vrd::console {

namespace {

constexpr HandledSignal kHandledSignals[] = {
    {SIGHUP, SignalAction::kEnd},      {SIGINT, SignalAction::kEnd},
    {SIGQUIT, SignalAction::kEnd},     {SIGTERM, SignalAction::kEnd},
    {SIGPIPE, SignalAction::kEnd},     {SIGALRM, SignalAction::kEnd},
    {SIGUSR1, SignalAction::kEnd},     {SIGUSR2, SignalAction::kEnd},
    {SIGXCPU, SignalAction::kEnd},     {SIGXFSZ, SignalAction::kEnd},
    {SIGVTALRM, SignalAction::kEnd},   {SIGPROF, SignalAction::kEnd},
    {SIGIO, SignalAction::kEnd},       {SIGPWR, SignalAction::kEnd},
    {SIGSTKFLT, SignalAction::kEnd},   {SIGILL, SignalAction::kCrash},
    {SIGTRAP, SignalAction::kCrash},   {SIGABRT, SignalAction::kCrash},
    {SIGBUS, SignalAction::kCrash},    {SIGFPE, SignalAction::kCrash},
    {SIGSEGV, SignalAction::kCrash},   {SIGSYS, SignalAction::kCrash},
    {SIGWINCH, SignalAction::kResize}, {SIGTSTP, SignalAction::kSuspend},
};
constexpr int kMaxSignal = 65;  // above SIGRTMAX

// Giving the terminal back sends its bytes for at most this long; a child process sends the rest.
constexpr int kRestoreWaitMs = 500;

// Process-wide plumbing for the signal handler, which can reach nothing else.
bool g_claimed = false;
std::array<struct sigaction, kMaxSignal> g_saved_actions{};
std::array<bool, kMaxSignal> g_saved{};
std::terminate_handler g_previous_terminate = nullptr;
// True while the terminal is ours (between taking it and giving it back).
volatile sig_atomic_t g_taken = 0;
// Size changes and Ctrl+Z, recorded by the handler for the next key wait.
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspended = 0;
// While set, the key wait is about to block or blocks in read: the handler of a recorded signal
// makes the terminal non-blocking, so that a read not yet begun cannot wait for a key with the
// signal unseen (one that has begun ends with EINTR). The key wait then puts the flags back.
volatile sig_atomic_t g_wait_armed = 0;
volatile sig_atomic_t g_made_nonblocking = 0;
// What giving the terminal back takes, prepared while it is taken: the modes found at start, the
// file status flags found (O_NONBLOCK is shared with the shell), the restore bytes after a CAN
// that abandons an escape sequence a signal may have cut off.
termios g_shell_modes{};
bool g_have_shell_modes = false;
int g_shell_flags = -1;
int g_input_flags = -1;
char g_restore[512];
std::size_t g_restore_size = 0;

SignalAction action_of(int signal) {
  for (const HandledSignal& h : kHandledSignals) {
    if (h.number == signal) return h.action;
  }
  return SignalAction::kEnd;  // a real-time signal
}

std::int64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sends all of `data` from a signal handler or while ending: O_NONBLOCK for the writes, waiting
// in poll for at most `wait_ms` in all, the flags put back after. Returns how many bytes went.
std::size_t send_within(const char* data, std::size_t size, int wait_ms) {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  const std::int64_t start = monotonic_ms();
  while (done < size) {
    const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    const std::int64_t spent = monotonic_ms() - start;
    if (spent >= wait_ms) break;
    pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
    if (poll(&fd, 1, static_cast<int>(wait_ms - spent)) == 0) break;
    if (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
  }
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
  return done;
}

void on_signal(int signal) {
  const int saved_errno = errno;
  switch (action_of(signal)) {
    case SignalAction::kEnd:
      Tty::give_back(true);
      _exit(128 + signal);
    case SignalAction::kCrash: {
      Tty::give_back(true);
      struct sigaction by_default {};
      by_default.sa_handler = SIG_DFL;
      sigemptyset(&by_default.sa_mask);
      sigaction(signal, &by_default, nullptr);
      raise(signal);  // taken once the handler returns (a fault happens again)
      break;
    }
    case SignalAction::kResize:
      g_resized = 1;
      break;
    case SignalAction::kSuspend:
      g_suspended = 1;
      break;
  }
  if (g_wait_armed && g_input_flags >= 0) {
    g_made_nonblocking = 1;
    fcntl(STDIN_FILENO, F_SETFL, g_input_flags | O_NONBLOCK);
  }
  errno = saved_errno;
}

[[noreturn]] void on_terminate() {
  Tty::give_back(true);
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

[[noreturn]] void hung_up() {
  throw TerminalInterrupted(SIGHUP);
}

}  // namespace

std::span<const HandledSignal> handled_signals() {
  return kHandledSignals;
}

bool Tty::usable(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (errno == EIO) hung_up();  // a terminal that has hung up already
    error = "standard input and output must be a terminal";
    return false;
  }
  return true;
}

bool Tty::claim() {
  if (g_claimed) return false;
  g_claimed = true;
  g_resized = 0;
  g_suspended = 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigfillset(&action.sa_mask);  // one handler at a time
  action.sa_flags = 0;          // a wait is interrupted (EINTR), never restarted
  auto install = [&](int signal) {
    auto i = static_cast<std::size_t>(signal);
    if (i >= g_saved_actions.size()) return;
    sigaction(signal, nullptr, &g_saved_actions[i]);
    // What the caller ignores stays ignored: Ctrl+Z under a shell without job control, a hang-up
    // under nohup.
    if (g_saved_actions[i].sa_handler == SIG_IGN) return;
    g_saved[i] = true;
    sigaction(signal, &action, nullptr);
  };
  for (const HandledSignal& h : kHandledSignals) install(h.number);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) install(s);
  g_previous_terminate = std::set_terminate(on_terminate);
  return true;
}

void Tty::release() {
  give_back(false);
  for (std::size_t i = 0; i < g_saved.size(); ++i) {
    if (g_saved[i]) sigaction(static_cast<int>(i), &g_saved_actions[i], nullptr);
    g_saved[i] = false;
  }
  std::set_terminate(g_previous_terminate);
  g_claimed = false;
}

void Tty::take() {
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  g_shell_flags = fcntl(STDOUT_FILENO, F_GETFL);
  g_input_flags = fcntl(STDIN_FILENO, F_GETFL);
  if (g_have_shell_modes) {
    termios modes = g_shell_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_lflag |= ISIG;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  g_taken = 1;
}

void Tty::set_restore(std::string_view bytes) {
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  g_restore[0] = '\x18';  // CAN
  g_restore_size = 1 + std::min(bytes.size(), sizeof g_restore - 1);
  std::memcpy(g_restore + 1, bytes.data(), g_restore_size - 1);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// The shell's modes at once (TCSANOW, not waiting for output to drain), then the restore bytes
// for at most half a second; what a stalled terminal has not taken by then a child process
// sends, waiting as long as it takes, so that the screen still comes back once the terminal
// reads again.
void Tty::give_back(bool cancel) {
  if (!g_taken) return;
  g_taken = 0;
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
  const char* data = g_restore;
  std::size_t size = g_restore_size;
  if (!cancel && size > 0) {
    ++data;  // the CAN
    --size;
  }
  const std::size_t sent = send_within(data, size, kRestoreWaitMs);
  if (sent < size) {
    const pid_t child = _Fork();
    if (child == 0) {
      std::size_t done = sent;
      while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n > 0) {
          done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
          poll(&fd, 1, -1);
        } else if (!(n < 0 && errno == EINTR)) {
          break;
        }
      }
      _exit(0);
    }
  }
  if (g_shell_flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, g_shell_flags);
}

bool Tty::size(int& lines, int& cols) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  lines = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

// Partial writes go on, an interrupted one is taken up again, a non-blocking terminal (EAGAIN)
// is waited for in poll. A write error means the terminal is gone.
void Tty::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
      poll(&fd, 1, -1);
    } else {
      hung_up();
    }
  }
}

// With no time limit the wait is the read itself (one system call a key); poll only where a
// limit is needed or the terminal was left non-blocking. A size change or Ctrl+Z arriving once
// the wait is armed but before the read has begun makes the terminal non-blocking (see
// on_signal), so that the read returns at once instead of waiting for a key.
bool Tty::read(std::string& into, int timeout_ms) {
  char bytes[4096];
  ssize_t got = -1;
  bool failed = false;
  g_wait_armed = 1;
  bool wait_first = timeout_ms >= 0;
  while (!g_resized && !g_suspended) {
    if (wait_first) {
      pollfd fd = {STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&fd, 1, timeout_ms);
      if (ready < 0) {
        failed = errno != EINTR;
        break;
      }
      if (ready == 0) break;
      if (!(fd.revents & POLLIN)) {
        failed = true;  // hung up
        break;
      }
    }
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !wait_first) {
      wait_first = true;  // non-blocking: poll, then read (unless a signal made it so)
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) break;
    failed = n <= 0;  // end of file or an error: the terminal is gone
    got = n;
    break;
  }
  g_wait_armed = 0;
  if (g_made_nonblocking) {
    g_made_nonblocking = 0;
    if (g_input_flags >= 0) fcntl(STDIN_FILENO, F_SETFL, g_input_flags);
  }
  if (failed) hung_up();
  if (got <= 0) return false;
  into.append(bytes, static_cast<std::size_t>(got));
  return true;
}

Tty::Recorded Tty::recorded() {
  Recorded r;
  if (g_resized) {
    g_resized = 0;
    r.resize = true;
  }
  if (g_suspended) {
    g_suspended = 0;
    r.suspend = true;
  }
  return r;
}

void Tty::suspend() {
  give_back(false);
  struct sigaction stop_now {
  }, ours{};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  g_suspended = 0;
  if (tcgetpgrp(STDIN_FILENO) != getpgrp()) throw TerminalInterrupted(SIGTTOU);
  take();
}

std::int64_t Tty::now_ms() {
  return monotonic_ms();
}

}  // namespace vrd::console
