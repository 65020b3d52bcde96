// The terminal device on standard input and output: its modes, the signals, reading and writing,
// and giving it back. The only part of the terminal layer that makes system calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vrd::console {

// What the viewer does on a signal.
enum class SignalAction {
  kEnd,      // gives the terminal back and ends with 128 + the signal, at once, wherever it is
  kCrash,    // gives the terminal back, then lets the signal end the process as by default
  kResize,   // draws the screen again for the terminal's new size, at the next key wait
  kSuspend,  // gives the terminal back and stops (Ctrl+Z), at the next key wait
};
struct HandledSignal {
  int number;
  SignalAction action;
};
// Every signal the viewer handles: each whose default ends the process, the size change and
// Ctrl+Z. The real-time signals (SIGRTMIN..SIGRTMAX) end it as kEnd does.
std::span<const HandledSignal> handled_signals();

class Tty {
 public:
  // Whether standard input and output are a terminal; false with `error` set when not. Throws
  // TerminalInterrupted (SIGHUP) when they are one that has hung up.
  static bool usable(std::string& error);

  // Installs the signal handlers; one Tty at a time (false: another is open).
  static bool claim();
  // Gives the terminal back and puts the handlers back as they were.
  static void release();

  // Takes the terminal: keys one at a time without echo, Ctrl+S and Ctrl+Q as keys, Enter as CR,
  // line feeds sent as they are, Ctrl+C and Ctrl+Z kept as signals.
  static void take();
  // The bytes that undo what the program set on the terminal, sent when it is given back.
  static void set_restore(std::string_view bytes);
  // Gives the terminal back without ever blocking for long (see tty.cpp); async-signal-safe.
  static void give_back(bool cancel);

  // The terminal's size; false when it tells none.
  static bool size(int& lines, int& cols);

  // Sends all of `bytes`. Throws TerminalInterrupted (SIGHUP) when the terminal is gone.
  static void write(std::string_view bytes);
  // Waits for input for at most `timeout_ms` (-1: no limit) or until a size change or Ctrl+Z
  // arrives, and appends what one read gives to `into`. Returns whether anything came. Throws
  // TerminalInterrupted (SIGHUP) when the terminal hangs up.
  static bool read(std::string& into, int timeout_ms);

  // The size changes and Ctrl+Z that arrived since the last call.
  struct Recorded {
    bool resize = false;
    bool suspend = false;
  };
  static Recorded recorded();

  // Ctrl+Z: gives the terminal back and stops until continued; a signal ending the process
  // meanwhile ends it. Continued in the foreground, takes the terminal again and returns; continued
  // in the background (bg), throws TerminalInterrupted (SIGTTOU) rather than take the terminal from
  // the job in front.
  static void suspend();

  // Milliseconds of a monotonic clock.
  static std::int64_t now_ms();
};

}  // namespace vrd::console
