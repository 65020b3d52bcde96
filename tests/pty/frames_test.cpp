// Every frame of a long session, one terminal type at a time: the viewer runs on a pseudo-terminal
// with the terminal backend, and after each present the terminal model, fed what the backend
// wrote, must show exactly the screen model that was presented (letters, paging to the end and
// back, the source view, both searches, a size change through too small).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "db/files.h"
#include "pty/viewer.h"
#include "support/forty.h"
#include "support/transcript.h"

namespace vrd::test {
namespace {

// Passes everything on to the terminal backend and tells the parent, through `out`, of every
// present ('F', then the screen as transcript rows; it then waits for a byte on `ack`, so that
// the terminal holds exactly that frame while the parent looks) and of every wait for a key
// ('W').
class Reporter : public console::Backend {
 public:
  Reporter(console::Backend& inner, int out, int ack) : inner_(inner), out_(out), ack_(ack) {}
  void present(const console::Screen& screen) override {
    inner_.present(screen);
    std::string frame = "F";
    for (int r = 1; r <= console::kRows; ++r) frame += transcript_row(screen, r) + "\n";
    send(frame);
    char byte;
    if (read(ack_, &byte, 1) != 1) _exit(3);
  }
  void scrolled(int top, int bottom, int lines) override { inner_.scrolled(top, bottom, lines); }
  std::string read_key(bool wait) override {
    if (wait) send("W");
    return inner_.read_key(wait);
  }
  void beep() override { inner_.beep(); }
  int clock_seconds() override { return inner_.clock_seconds(); }

 private:
  void send(const std::string& message) {
    const auto size = static_cast<std::uint32_t>(message.size());
    std::string framed(reinterpret_cast<const char*>(&size), sizeof size);
    framed += message;
    for (std::size_t done = 0; done < framed.size();) {
      const ssize_t n = write(out_, framed.data() + done, framed.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<std::size_t>(n);
    }
  }
  console::Backend& inner_;
  int out_;
  int ack_;
};

[[noreturn]] void run_viewer(const std::string& term, const std::string& dir, int out, int ack) {
  setenv("TERM", term.c_str(), 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  for (const char* name : {"ESCDELAY", "NO_COLOR", "VRDVIEW_COLORS"}) unsetenv(name);
  std::string error;
  auto terminal = console::TerminalBackend::open(error);
  if (!terminal) _exit(2);
  int status = 0;
  try {
    Reporter reporter(*terminal, out, ack);
    console::Console con(reporter);
    db::Files files(dir);
    status = app::run(con, files);
  } catch (const console::TerminalInterrupted& e) {
    status = e.exit_status();
  }
  terminal.reset();
  _exit(status);
}

class Session {
 public:
  Session(const std::string& term, const std::string& dir) {
    int fds[2], acks[2];
    if (pipe(fds) != 0 || pipe(acks) != 0) return;
    winsize size{};
    size.ws_row = termbytes::kRows;
    size.ws_col = termbytes::kCols;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      close(fds[0]);
      close(acks[1]);
      run_viewer(term, dir, fds[1], acks[0]);
    }
    close(fds[1]);
    close(acks[0]);
    messages_ = fds[0];
    ack_ = acks[1];
  }
  ~Session() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, messages_, ack_}) {
      if (fd >= 0) close(fd);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool started() const { return pid_ > 0 && messages_ >= 0; }
  int master() const { return master_; }

  // What the terminal has been sent so far, into the model.
  void drain(termbytes::Terminal& model) {
    char bytes[65536];
    pollfd fd = {master_, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
      const ssize_t n = read(master_, bytes, sizeof bytes);
      if (n <= 0) return;
      model.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    }
  }
  // The next message, "" after the limit or the program's end. The terminal is drained meanwhile
  // so that the program never waits on it.
  std::string message(termbytes::Terminal& model) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      if (buffer_.size() >= 4) {
        std::uint32_t size = 0;
        std::memcpy(&size, buffer_.data(), sizeof size);
        if (buffer_.size() >= 4 + size) {
          std::string m = buffer_.substr(4, size);
          buffer_.erase(0, 4 + size);
          return m;
        }
      }
      pollfd fds[2] = {{messages_, POLLIN, 0}, {master_, POLLIN, 0}};
      if (poll(fds, 2, 100) < 0) return "";
      if (fds[1].revents & POLLIN) drain(model);
      if (fds[0].revents & (POLLIN | POLLHUP)) {
        char bytes[65536];
        const ssize_t n = read(messages_, bytes, sizeof bytes);
        if (n <= 0) return "";
        buffer_.append(bytes, static_cast<std::size_t>(n));
      }
    }
    return "";
  }
  // Lets the program go on after a frame.
  void ack() { [[maybe_unused]] auto n = write(ack_, "a", 1); }
  void type(const std::string& bytes) {
    [[maybe_unused]] auto n = write(master_, bytes.data(), bytes.size());
  }
  void resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
  }

 private:
  int master_ = -1;
  int messages_ = -1;
  int ack_ = -1;
  pid_t pid_ = -1;
  std::string buffer_;
};

std::vector<std::string> rows_of(const std::string& frame) {
  std::vector<std::string> rows;
  std::size_t at = 1;
  for (std::size_t end; (end = frame.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(frame.substr(at, end - at));
  }
  return rows;
}

class Frames : public ::testing::TestWithParam<std::string> {};

TEST_P(Frames, TheTerminalShowsEveryFramePresented) {
  const TermType type = load_term_type(GetParam());
  TestDb db;
  build_forty(db);
  Session s(type.name, db.dir());
  ASSERT_TRUE(s.started());
  termbytes::Terminal model(type.bce);
  std::vector<std::string> last;
  int frames = 0;
  // Reads the frames up to the next key wait, each checked on arrival.
  auto settle = [&](const std::string& what) {
    for (;;) {
      const std::string m = s.message(model);
      ASSERT_FALSE(m.empty()) << what << ": the program stopped reporting";
      if (m == "W") return;
      s.drain(model);
      last = rows_of(m);
      ++frames;
      ASSERT_TRUE(screen_matches(model, last, type)) << what << ", frame " << frames << "\n"
                                                     << side_by_side(model, last, type);
      s.ack();
    }
  };
  auto keys = [&](const std::vector<std::string>& texts) {
    for (const std::string& k : texts) {
      s.type(type.bytes_of(k));
      settle("after a key");
      if (::testing::Test::HasFatalFailure()) return;
    }
  };
  namespace key = console::key;
  const std::string enter = key::chr(key::kEnter), esc = key::chr(key::kEscape);
  const std::string down = key::ext(key::kDown), up = key::ext(key::kUp);
  const std::string pgdn = key::ext(key::kPgDn), pgup = key::ext(key::kPgUp);
  auto text = [](const std::string& t) {
    std::vector<std::string> out;
    for (char c : t) out.emplace_back(1, c);
    return out;
  };
  auto repeat = [](const std::string& k, int n) { return std::vector<std::string>(n, k); };

  settle("the title");
  ASSERT_NO_FATAL_FAILURE(keys({"x", "1", enter, "c"}));
  ASSERT_NO_FATAL_FAILURE(keys(repeat(down, 16)));  // the highlight, then scrolling
  ASSERT_NO_FATAL_FAILURE(keys(repeat(pgdn, 4)));   // to the end
  ASSERT_NO_FATAL_FAILURE(keys(repeat(up, 16)));
  ASSERT_NO_FATAL_FAILURE(keys(repeat(pgup, 4)));                            // back to the start
  ASSERT_NO_FATAL_FAILURE(keys({key::ext(key::kEnd), enter, down, enter}));  // the source view
  ASSERT_NO_FATAL_FAILURE(keys({esc}));
  ASSERT_NO_FATAL_FAILURE(keys({"2", enter}));
  ASSERT_NO_FATAL_FAILURE(keys(text("Dodge")));
  ASSERT_NO_FATAL_FAILURE(keys({enter}));
  ASSERT_NO_FATAL_FAILURE(keys(text("Mary")));
  ASSERT_NO_FATAL_FAILURE(keys({enter, pgdn, esc, "3", enter}));
  ASSERT_NO_FATAL_FAILURE(keys(text("Backer")));
  ASSERT_NO_FATAL_FAILURE(keys({enter, "1", enter, down}));

  // Too small, then whole again: the screen is drawn again from nothing.
  s.resize(20, 70);
  s.resize(25, 80);
  bool whole = false;
  for (int i = 0; i < 200 && !whole; ++i) {
    poll(nullptr, 0, 10);
    s.drain(model);
    whole = screen_matches(model, last, type);
  }
  EXPECT_TRUE(whole) << "after the size changes\n" << side_by_side(model, last, type);
  ASSERT_NO_FATAL_FAILURE(keys({down, esc}));
  EXPECT_GT(frames, 60);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Frames, ::testing::ValuesIn(tested_terms()), term_test_name);

}  // namespace
}  // namespace vrd::test
