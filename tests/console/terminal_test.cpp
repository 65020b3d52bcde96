// The terminal backend on a pseudo-terminal: real byte sequences decoded from terminfo into key
// texts, and the terminal modes it sets while open and gives back when closed.
#include "console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace vrd::console {
namespace {

// Messages from the child: a length byte, then a type letter and its text.
void tell(int fd, const std::string& message) {
  std::string framed = static_cast<char>(message.size()) + message;
  [[maybe_unused]] auto n = write(fd, framed.data(), framed.size());
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// What the child does once the backend is open.
enum class ChildDoes {
  kReadKeys,  // reads keys until interrupted
  kOtherWait  // says "W", then waits for something that is not a key (a slow disk, say)
};

// Runs a TerminalBackend on the pseudo-terminal `slave_name` as its controlling terminal and
// reports: "M" and three flags (IXON before opening, IXON while open, ISIG while open); "K" and
// each key text read; "I" and the signal that interrupted reading; "R" and whether the modes after
// closing equal those before; "E" and a reason when something failed.
[[noreturn]] void run_child(const char* slave_name, int out, ChildDoes does, const char* escdelay) {
  setsid();
  int slave = open(slave_name, O_RDWR);
  if (slave < 0) {
    tell(out, "Ecannot open the pseudo-terminal");
    _exit(1);
  }
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  if (slave > STDOUT_FILENO) close(slave);
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  for (const char* name : {"ESCDELAY", "LINES", "COLUMNS"}) unsetenv(name);
  if (escdelay != nullptr) setenv("ESCDELAY", escdelay, 1);
  termios before{};
  tcgetattr(STDIN_FILENO, &before);
  {
    std::string error;
    auto backend = TerminalBackend::open(error);
    if (!backend) {
      tell(out, "E" + error);
      _exit(1);
    }
    termios during{};
    tcgetattr(STDIN_FILENO, &during);
    auto flag = [](tcflag_t bits) { return bits != 0 ? '1' : '0'; };
    tell(out, std::string("M") + flag(before.c_iflag & IXON) + flag(during.c_iflag & IXON) +
                  flag(during.c_lflag & ISIG));
    if (does == ChildDoes::kOtherWait) {
      tell(out, "W");
      for (;;) pause();
    }
    try {
      for (;;) tell(out, "K" + backend->read_key(true));
    } catch (const TerminalInterrupted& e) {
      tell(out, "I" + std::to_string(e.signal()));
    } catch (const std::exception& e) {
      tell(out, std::string("E") + e.what());
    }
  }
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  tell(out, same_modes(before, after) ? "R1" : "R0");
  _exit(0);
}

// The parent's side: types into the pseudo-terminal, throws away what the program draws, and
// reads the child's messages.
class PtyChild {
 public:
  explicit PtyChild(ChildDoes does = ChildDoes::kReadKeys, const char* escdelay = nullptr) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* slave_name = ptsname(master_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int fds[2];
    if (slave_name == nullptr || ioctl(master_, TIOCSWINSZ, &size) != 0 || pipe(fds) != 0) return;
    tcgetattr(master_, &initial_);
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      close(fds[0]);
      run_child(slave_name, fds[1], does, escdelay);
    }
    close(fds[1]);
    messages_ = fds[0];
  }

  ~PtyChild() {
    if (pid_ > 0) {
      if (waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    for (int fd : {master_, messages_}) {
      if (fd >= 0) close(fd);
    }
  }

  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool started() const { return pid_ > 0 && messages_ >= 0; }
  pid_t pid() const { return pid_; }

  // The child's exit status once it has ended, -1 when it has not within the limit or did not
  // exit by itself. Then takes in what it drew last.
  int exit_status() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > limit) return -1;
      poll(nullptr, 0, 10);
    }
    pid_ = -1;
    char bytes[4096];
    pollfd fd = {master_, POLLIN, 0};
    ssize_t n;
    while (poll(&fd, 1, 0) > 0 && (n = read(master_, bytes, sizeof bytes)) > 0) {
      output_.append(bytes, static_cast<std::size_t>(n));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Everything the child drew so far.
  const std::string& output() const { return output_; }
  // The pseudo-terminal's modes, as the child sees them.
  termios modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  // The pseudo-terminal's modes before the child took it.
  const termios& initial_modes() const { return initial_; }

  // Waits until the child sleeps, which it only does waiting for a key: it tells of a key just
  // before it goes back to waiting, so a signal sent at once could still find it outside the wait.
  void wait_until_waiting() const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::string path = "/proc/" + std::to_string(pid_) + "/stat";
    while (std::chrono::steady_clock::now() < limit) {
      std::ifstream stat(path);
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      std::size_t end = text.rfind(") ");
      if (end != std::string::npos && text.compare(end + 2, 1, "S") == 0) return;
      poll(nullptr, 0, 1);
    }
  }

  // Types `bytes` in one burst, as a terminal sends one key.
  void type(std::string_view bytes) {
    [[maybe_unused]] auto n = write(master_, bytes.data(), bytes.size());
  }

  // The next message, or "" when none came: the child hangs or has ended. The limit only keeps a
  // broken program from hanging the test.
  std::string message() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      if (!buffer_.empty() && buffer_.size() > static_cast<unsigned char>(buffer_[0])) {
        std::size_t length = static_cast<unsigned char>(buffer_[0]);
        std::string m = buffer_.substr(1, length);
        buffer_.erase(0, length + 1);
        return m;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          limit - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd fds[2] = {{messages_, POLLIN, 0}, {master_open_ ? master_ : -1, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left.count())) < 0) return "";
      char bytes[4096];
      if (fds[1].revents != 0) {
        ssize_t n = read(master_, bytes, sizeof bytes);
        if (n <= 0) master_open_ = false;
        if (n > 0) output_.append(bytes, static_cast<std::size_t>(n));
      }
      if (fds[0].revents != 0) {
        ssize_t n = read(messages_, bytes, sizeof bytes);
        if (n <= 0) return "";
        buffer_.append(bytes, static_cast<std::size_t>(n));
      }
    }
  }

 private:
  int master_ = -1;
  termios initial_{};
  bool master_open_ = true;
  int messages_ = -1;
  pid_t pid_ = -1;
  std::string buffer_;
  std::string output_;
};

const std::string kUnknown = key::ext(key::kUnknown);

TEST(TerminalBackend, DecodesKeysAndRestoresTheTerminal) {
  PtyChild child;
  ASSERT_TRUE(child.started());
  // Flow control is off while the program runs, so Ctrl+S cannot freeze it; signals stay on.
  ASSERT_EQ(child.message(), "M101");

  struct Case {
    const char* name;
    std::string bytes;
    std::string key;
  };
  const Case cases[] = {
      {"Enter", "\r", "\r"},
      {"Down", "\x1b[B", key::ext(80)},
      {"Ctrl+S reaches the program", "\x13", "\x13"},
      {"Ctrl+Q reaches the program", "\x11", "\x11"},
      {"bare Escape", "\x1b", "\x1b"},
      {"Alt+x", "\x1bx", key::ext(45)},
      {"Alt+M", "\x1bM", key::ext(50)},
      {"Alt+O, the start of other keys' sequences", "\x1bO", key::ext(24)},
      {"Alt+1",
       "\x1b"
       "1",
       key::ext(120)},
      {"Alt+comma", "\x1b,", key::ext(0)},
      {"Shift+F1", "\x1b[1;2P", key::ext(84)},
      {"Alt+F12", "\x1b[24;3~", key::ext(140)},
      {"Shift+Tab", "\x1b[Z", key::ext(15)},
      {"keypad 5", "\x1bOu", key::ext(76)},
      {"Ctrl+Left", "\x1b[1;5D", key::ext(115)},
      {"Ctrl+Up", "\x1b[1;5A", key::ext(141)},
      {"Ctrl+Down", "\x1b[1;5B", key::ext(145)},
      {"Ctrl+Home", "\x1b[1;5H", key::ext(119)},
      {"Ctrl+PgUp", "\x1b[5;5~", key::ext(132)},
      {"Ctrl+PgDn", "\x1b[6;5~", key::ext(118)},
      {"Shift+Left, decoded but not a DOS key", "\x1b[1;2D", key::ext(0)},
      {"unknown sequence dropped whole", "\x1b[99~", key::ext(0)},
      {"after the dropped sequence", "a", "a"},
      {"e acute in UTF-8", "\xc3\xa9", "\x82"},
      {"Alt+e acute", "\x1b\xc3\xa9", key::ext(0)},
  };
  for (const Case& c : cases) {
    child.type(c.bytes);
    std::string m = child.message();
    ASSERT_FALSE(m.empty()) << c.name << ": no key arrived";
    EXPECT_EQ(m, "K" + c.key) << c.name;
  }

  // A byte that makes no character is one unknown key; the rest of the burst still arrives.
  child.type(
      "Ab\xff"
      "cd\xe2\x82\x1b[A");
  const std::string burst[] = {"A", "b", kUnknown, "c", "d", kUnknown, key::ext(72)};
  for (const std::string& key : burst) EXPECT_EQ(child.message(), "K" + key);

  // Ctrl+C ends the program at once, the terminal given back.
  child.wait_until_waiting();
  child.type("\x03");
  EXPECT_EQ(child.exit_status(), 128 + SIGINT);
  EXPECT_TRUE(same_modes(child.modes(), child.initial_modes()));
}

// An Escape followed by a key within ESCDELAY milliseconds is Alt and that key; later, two keys.
// Without the variable the wait is 25 ms.
TEST(TerminalBackend, EscapeWaitsAsLongAsEscdelaySays) {
  struct Case {
    const char* escdelay;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"2000", {key::ext(45)}},
      {nullptr, {"\x1b", "x"}},
      {"1", {"\x1b", "x"}},
  };
  for (const Case& c : cases) {
    const std::string name = c.escdelay ? c.escdelay : "unset";
    PtyChild child(ChildDoes::kReadKeys, c.escdelay);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.message(), "M101");
    child.wait_until_waiting();
    child.type("\x1b");
    poll(nullptr, 0, 300);
    child.type("x");
    for (const std::string& k : c.keys) EXPECT_EQ(child.message(), "K" + k) << "ESCDELAY " << name;
    // A lone Escape is still taken once the delay has passed.
    child.type("\x1b");
    EXPECT_EQ(child.message(), "K\x1b") << "ESCDELAY " << name;
  }
}

TEST(TerminalBackend, SignalOutsideTheKeyWaitRestoresTheTerminalAndEnds) {
  PtyChild child(ChildDoes::kOtherWait);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.message(), "M101");
  const termios open_modes = child.modes();
  ASSERT_EQ(open_modes.c_lflag & (ICANON | ECHO), 0u);  // keys one at a time, no echo
  ASSERT_EQ(child.message(), "W");

  kill(child.pid(), SIGTERM);
  ASSERT_EQ(child.exit_status(), 128 + SIGTERM);
  const termios after = child.modes();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_NE(after.c_iflag & IXON, 0u);
  // The last thing drawn leaves the alternate screen (xterm's rmcup).
  EXPECT_NE(child.output().find("\x1b[?1049l"), std::string::npos);
}

}  // namespace
}  // namespace vrd::console
