// The console on a real terminal, over terminfo: the 25x80 model drawn at the top left in code
// page 437 glyphs, keys decoded into DOS key texts. Four parts do the work: Caps (the entry),
// KeyDecoder (bytes to keys), Renderer (cells to bytes) and Tty (the device and the signals).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "console/backend.h"

namespace vrd::console {

// Thrown when the terminal hangs up or fails (reported as SIGHUP), and when the program is
// continued in the background after Ctrl+Z (SIGTTOU). Unwinding to the backend's destructor
// restores the terminal; the program then ends with exit_status(). A signal that ends the
// program (console/tty.h lists them) restores the terminal and ends it at once, wherever it is.
class TerminalInterrupted : public std::runtime_error {
 public:
  explicit TerminalInterrupted(int signal);
  int signal() const { return signal_; }
  int exit_status() const { return 128 + signal_; }

 private:
  int signal_;
};

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on stdin/stdout. Returns null and sets `error` (one line for stderr,
  // without the program's name) when stdin or stdout is not a terminal, TERM is unset, "dumb" or
  // unknown, or another TerminalBackend is open; the terminal is left untouched then. Throws
  // TerminalInterrupted (SIGHUP) when the terminal has hung up. Writes nothing: what taking the
  // terminal sends goes out with the first present.
  static std::unique_ptr<TerminalBackend> open(std::string& error);

  // Restores the terminal.
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Sends what changed since the last present, and the cursor's place, in one write. Throws
  // TerminalInterrupted (SIGHUP) when the terminal is gone.
  void present(const Screen& screen) override;
  void scrolled(int top, int bottom, int lines) override;
  // Blocks without using the processor while waiting. Throws TerminalInterrupted.
  std::string read_key(bool wait) override;
  void beep() override;
  int clock_seconds() override;

 private:
  struct State;
  explicit TerminalBackend(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vrd::console
