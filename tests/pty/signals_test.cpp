// How the built vrdview gives its terminal back: after each exit signal, also while its output is
// stalled (the terminal reads nothing) and on a terminal left non-blocking by the shell; when the
// terminal goes away; and through a storm of size changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "pty/viewer.h"
#include "support/forty.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace vrd::test {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the program the way a shell might: optionally with the terminal non-blocking
// (O_NONBLOCK, which the shell shares), optionally in a session of its own so that the terminal
// is not its controlling one (closing it then shows only as EIO). Writes the program's process id
// to PID_FILE, then, once it has ended, its wait status and whether O_NONBLOCK is still set to
// RESULT_FILE (the exit status, or minus the signal that ended it), and waits to be killed.
constexpr const char* kWrapper = R"(
import fcntl, os, signal, subprocess, sys
pid_file, result_file, nonblock, own_session = sys.argv[1:5]
if nonblock == '1':
    fcntl.fcntl(1, fcntl.F_SETFL, fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK)
# The wrapper outlives its terminal: SIGHUP ignored before the program can draw (a test may close
# the terminal as soon as it has), and not ignored in the program.
signal.signal(signal.SIGHUP, signal.SIG_IGN)
p = subprocess.Popen(sys.argv[5:], start_new_session=(own_session == '1'),
                     preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_DFL))
with open(pid_file + '.new', 'w') as f:
    f.write(str(p.pid) + '\n')
os.rename(pid_file + '.new', pid_file)
status = p.wait()
flags = fcntl.fcntl(1, fcntl.F_GETFL)
with open(result_file, 'w') as f:
    f.write('%d %d' % (status, 1 if flags & os.O_NONBLOCK else 0))
signal.pause()  # as a shell stays: its exit would hang the terminal up
)";

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parent process id of `pid`, from /proc; -1 when there is none.
pid_t parent_of(pid_t pid) {
  std::istringstream stat(read_file("/proc/" + std::to_string(pid) + "/stat"));
  std::string text = stat.str();
  const std::size_t end = text.rfind(") ");
  if (end == std::string::npos) return -1;
  std::istringstream rest(text.substr(end + 2));
  char state = 0;
  pid_t parent = -1;
  rest >> state >> parent;
  return parent;
}

class Viewer {
 public:
  Viewer(const std::string& dir, bool nonblock, bool own_session)
      : scratch_(),
        pid_file_(scratch_.root() + "/pid"),
        result_file_(scratch_.root() + "/result"),
        session_({"/usr/bin/python3", "-c", kWrapper, pid_file_, result_file_, nonblock ? "1" : "0",
                  own_session ? "1" : "0", VRDVIEW_PATH, dir},
                 viewer_env("xterm-256color"), dir),
        model_(true) {}

  termbytes::PtySession& session() { return session_; }
  termbytes::Terminal& model() { return model_; }
  std::string& output() { return output_; }

  // The program's process id, once the wrapper has started it; -1 unless it is the wrapper's
  // child, so that no other process is ever sent a signal.
  pid_t pid() {
    for (int i = 0; i < 500; ++i) {
      const std::string text = read_file(pid_file_);
      if (!text.empty() && text.back() == '\n') {
        const auto pid = static_cast<pid_t>(std::stoi(text));
        return parent_of(pid) == session_.pid() ? pid : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // Waits until the wrapper has started the program (watching closely, so that the test can act
  // within its first milliseconds).
  bool started() {
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (access(pid_file_.c_str(), F_OK) != 0) {
      if (Clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  }
  // Waits until the model shows `text` in its rows.
  bool shows(const std::string& text, int ms = 5000) {
    return follow(
        session_, model_, ms,
        [&] {
          for (int r = 0; r < termbytes::kRows; ++r) {
            if (model_.row_text(r).find(text) != std::string::npos) return true;
          }
          return false;
        },
        &output_);
  }
  void type(const std::string& bytes) {
    const termbytes::Burst b = session_.key(bytes, 1, 1);
    model_.feed(b.bytes);
    output_ += b.bytes;
  }
  // The wrapper's report: the program's exit status (minus the signal that ended it) and whether
  // O_NONBLOCK was still set. Waits up to 20 s: a program that blocks on its stalled terminal
  // never ends, and a loaded machine may be slow (how fast it ends is a benchmark's figure).
  bool result(int& status, bool& nonblock) {
    for (int i = 0; i < 2000; ++i) {
      std::istringstream in(read_file(result_file_));
      int flag = 0;
      if (in >> status >> flag) {
        nonblock = flag != 0;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  TempDir scratch_;
  std::string pid_file_, result_file_;
  termbytes::PtySession session_;
  termbytes::Terminal model_;
  std::string output_;
};

bool modes_restored(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG) &&
         (t.c_iflag & (IXON | ICRNL)) == (IXON | ICRNL) && (t.c_oflag & ONLCR) != 0;
}

// xterm-256color's rmcup and the end of its cnorm: the alternate screen left, the cursor shown.
constexpr const char* kLeaveAlternate = "\x1b[?1049l";
constexpr const char* kShowCursor = "\x1b[?25h";

struct SignalCase {
  int signal;
  bool stalled;
  bool nonblock;
  bool resized = false;  // the terminal changes size while stalled, before the signal
};

class ExitSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ExitSignal, EndsAndGivesTheTerminalBack) {
  const SignalCase c = GetParam();
  TestDb db;
  build_forty(db);
  Viewer v(db.dir(), c.nonblock, false);
  ASSERT_TRUE(v.shows("press any key")) << v.output();
  const pid_t pid = v.pid();
  ASSERT_GT(pid, 0);
  v.type("x");
  ASSERT_TRUE(v.shows("MAIN MENU"));
  v.type("1");
  v.type("\r");
  ASSERT_TRUE(v.shows("Press Letter"));
  v.type("b");
  ASSERT_TRUE(v.shows("Baker"));
  if (c.stalled) {
    // Pages back and forth, reading nothing, until the terminal takes no more.
    for (int i = 0; i < 600; ++i) v.session().key(i % 2 ? "\x1b[5~" : "\x1b[6~", 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  if (c.resized) {
    // The terminal reads nothing from here on; each size change asks for the screen drawn again
    // whole while the program waits for a key, until the terminal takes no more.
    for (int i = 0; i < 40; ++i) {
      v.session().resize(i % 2 ? 30 : 25, i % 2 ? 100 : 80);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto sent = Clock::now();
  kill(pid, c.signal);
  int status = 0;
  bool nonblock = false;
  // The wrapper reports once the program has ended; it writes nothing to the terminal, which
  // stays stalled meanwhile.
  ASSERT_TRUE(v.result(status, nonblock)) << "the program did not end";
  // The time it took is reported, not judged.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
  RecordProperty("ended_ms", static_cast<int>(ms));
  std::cout << "ended " << ms << " ms after " << sigabbrev_np(c.signal) << "\n";
  EXPECT_EQ(status, 128 + c.signal);
  EXPECT_EQ(nonblock, c.nonblock) << "O_NONBLOCK not as the program found it";
  EXPECT_TRUE(modes_restored(v.session().modes()));
  // Once the terminal reads again, the restore bytes arrive after everything drawn.
  termbytes::Burst rest = v.session().more(3000, 300);
  v.output() += rest.bytes;
  const std::size_t leave = v.output().rfind(kLeaveAlternate);
  ASSERT_NE(leave, std::string::npos) << "the alternate screen was not left";
  EXPECT_NE(v.output().find(kShowCursor, v.output().rfind("Baker")), std::string::npos)
      << "the cursor was not shown again after the last screen";
  EXPECT_EQ(v.output().find("Baker", leave), std::string::npos)
      << "drawing went on after the terminal was given back";
}

const SignalCase kSignalCases[] = {
    {SIGINT, false, false},
    {SIGTERM, false, false},
    {SIGHUP, false, false},
    {SIGQUIT, false, false},
    {SIGINT, true, false},
    {SIGTERM, true, false},
    {SIGHUP, true, false},
    {SIGQUIT, true, false},
    {SIGINT, true, true},
    {SIGTERM, true, true},
    {SIGHUP, true, true},
    {SIGQUIT, true, true},
    // Size changes while the terminal reads nothing, then each signal that ends the program.
    {SIGINT, false, false, true},
    {SIGTERM, false, false, true},
    {SIGHUP, false, false, true},
    {SIGQUIT, false, false, true},
    {SIGINT, false, true, true},
    {SIGTERM, false, true, true},
    {SIGHUP, false, true, true},
    {SIGQUIT, false, true, true},
    // Other signals whose default ends a process.
    {SIGUSR1, false, false},
    {SIGUSR2, false, false},
    {SIGALRM, false, false},
    {SIGXCPU, false, false},
    {SIGVTALRM, false, false},
    {SIGPROF, false, false},
    {SIGPWR, false, false},
    {SIGUSR1, true, false},
};

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignal, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal)) +
                                  (info.param.stalled ? "_stalled" : "") +
                                  (info.param.resized ? "_resized" : "") +
                                  (info.param.nonblock ? "_nonblocking" : "");
                         });

// A terminal that goes away (its window closed) under a program it is not the controlling
// terminal of shows only as an error reading or writing: the program ends as after a hang-up.
TEST(TerminalGone, EndsAsAfterAHangUp) {
  TestDb db;
  build_forty(db);
  Viewer v(db.dir(), false, true);
  ASSERT_TRUE(v.shows("press any key"));
  v.session().close_terminal();
  int status = 0;
  bool nonblock = false;
  ASSERT_TRUE(v.result(status, nonblock)) << "the program did not end";
  EXPECT_EQ(status, 128 + SIGHUP);
}

// The same while the program is still starting: the terminal, never read, goes away at moments
// spread over the start (before the program looks at it, while it takes it, while the first
// screen is drawn). Every run ends as after a hang-up, never by abort or as "no terminal".
TEST(TerminalGone, AtStartUpEndsAsAfterAHangUp) {
  TestDb db;
  build_forty(db);
  for (int run = 0; run < 20; ++run) {
    Viewer v(db.dir(), false, true);
    ASSERT_TRUE(v.started()) << "run " << run;
    std::this_thread::sleep_for(std::chrono::microseconds(100 * run));
    v.session().close_terminal();
    int status = 0;
    bool nonblock = false;
    ASSERT_TRUE(v.result(status, nonblock)) << "run " << run << ": the program did not end";
    EXPECT_EQ(status, 128 + SIGHUP) << "run " << run;
  }
}

// Many size changes in a burst, through too small and larger: the program keeps up and, back at
// 80x25, shows its screen whole and still takes keys.
TEST(ResizeStorm, EndsWithTheScreenWholeAndKeysStillTaken) {
  TestDb db;
  build_forty(db);
  const std::vector<TranscriptStep> steps = transcript_steps("main_menu");
  ASSERT_GE(steps.size(), 3u);
  Viewer v(db.dir(), false, false);
  const TermType type = load_term_type("xterm-256color");
  ASSERT_TRUE(v.shows("press any key"));
  v.type("x");
  ASSERT_TRUE(v.shows("MAIN MENU"));
  for (int i = 0; i < 60; ++i) {
    const int sizes[][2] = {{20, 60}, {30, 100}, {25, 79}, {24, 80}, {25, 80}};
    v.session().resize(sizes[i % 5][0], sizes[i % 5][1]);
    if (i % 7 == 0) v.model().feed(v.session().more(1, 1).bytes);
  }
  v.session().resize(25, 80);
  EXPECT_TRUE(follow(v.session(), v.model(), 5000, [&] {
    return screen_matches(v.model(), steps[1].rows, type);
  })) << side_by_side(v.model(), steps[1].rows, type);
  v.type("\x1b[B");
  v.type("\x1b[B");
  EXPECT_TRUE(follow(v.session(), v.model(), 5000, [&] {
    return screen_matches(v.model(), steps[2].rows, type);
  })) << side_by_side(v.model(), steps[2].rows, type);
}

}  // namespace
}  // namespace vrd::test
