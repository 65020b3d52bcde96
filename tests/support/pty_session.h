// A program on its own 80x25 pseudo-terminal, driven one key at a time.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace termbytes {

// Output read until the pty has been quiet for a while.
struct Burst {
  std::string bytes;
  double ms = 0;        // from the key (or the start) to the last byte; 0 when nothing came
  bool closed = false;  // the program closed the terminal
};

// What wait4 reports for the ended program.
struct Usage {
  double cpu_ms = 0;  // user + system
  long max_rss_kb = 0;
  int status = -1;  // wait status
};

class PtySession {
 public:
  // Runs argv (argv[0] a path) in `dir` with exactly `env` on a new pty of 25 rows and 80 columns.
  PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& dir);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // What the program writes from its start; the time runs from just before the fork.
  Burst settle(int first_byte_ms, int quiet_ms);
  // Sends the bytes of a key, then reads what follows; the time runs from the write.
  Burst key(std::string_view bytes, int first_byte_ms, int quiet_ms);
  // Reads what comes next without sending anything; the time runs from now.
  Burst more(int first_byte_ms, int quiet_ms);
  // Reads until the program ends (killing it after timeout_ms) and reaps it.
  Usage wait(int timeout_ms);
  // Sends SIGTERM, then as wait.
  Usage terminate(int timeout_ms);

  pid_t pid() const { return pid_; }
  // The terminal's modes as the program set them.
  termios modes() const;
  // Gives the terminal a new size (the program gets SIGWINCH).
  void resize(int rows, int cols);
  // Closes the terminal's other side, as when a terminal window is closed.
  void close_terminal();

 private:
  using Clock = std::chrono::steady_clock;
  Burst read_from(Clock::time_point since, int first_byte_ms, int quiet_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  Usage usage_;
  Clock::time_point start_;
};

}  // namespace termbytes
