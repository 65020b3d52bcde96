#include "console/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>

#include "text/cp437.h"
#include "console/keymap.h"
#include "console/keys.h"
#include "console/palette.h"
#include "console/write_gather.h"

namespace vrd::console {

namespace {

constexpr char kTooSmallNotice[] = "Please enlarge the terminal to at least 80x25";
constexpr int kEscapeDelayMs = 25;
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP};
constexpr std::size_t kSignalCount = std::size(kHandledSignals);

// Process-wide plumbing for the signal and terminate handlers, which can reach nothing else. Only
// one TerminalBackend is open at a time.
int g_signal_pipe[2] = {-1, -1};
bool g_open = false;
std::terminate_handler g_previous_terminate = nullptr;
struct sigaction g_saved_actions[kSignalCount];
// True while read_key runs; see on_signal.
std::atomic<bool> g_in_key_wait{false};
// Set after a signal's byte is in the pipe, so the pipe is only read when there is something.
std::atomic<bool> g_signal_waiting{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// What the signal handler puts back by itself: the modes from before curses started, and the
// terminal's strings that undo the attributes, the hidden cursor, the keypad mode and the
// alternate screen, prepared at open.
termios g_shell_modes{};
bool g_have_shell_modes = false;
char g_restore[256];
std::size_t g_restore_size = 0;

// Appends a terminfo string without its padding delays ("$<5>"): the bytes are written at once.
void add_restore(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "$<") {
      std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    if (g_restore_size < sizeof g_restore) g_restore[g_restore_size++] = text[i];
  }
}

void prepare_restore() {
  g_restore_size = 0;
  add_restore("\x18");  // CAN abandons an escape sequence cut off by the signal
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    char* text = tigetstr(name);
    if (text != nullptr && text != reinterpret_cast<char*>(-1)) add_restore(text);
  }
}

// While read_key runs, a signal is only recorded: read_key wakes up and throws
// TerminalInterrupted, and unwinding restores the terminal. Anywhere else (loading the database,
// a slow disk, drawing) the program may not ask for a key for a long time, so the handler gives
// the terminal back itself, with async-signal-safe calls only, and ends the process. A size
// change and a suspend (Ctrl+Z) are always only recorded; the suspend happens at the next key.
void on_signal(int signal) {
  int saved_errno = errno;
  if (signal != SIGWINCH && signal != SIGTSTP && !g_in_key_wait.load()) {
    [[maybe_unused]] auto n = write_directly(STDOUT_FILENO, g_restore, g_restore_size);
    if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
    _exit(128 + signal);
  }
  auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] auto n = write_directly(g_signal_pipe[1], &byte, 1);
  g_signal_waiting = true;
  errno = saved_errno;
}

[[noreturn]] void on_terminate() {
  if (g_open) endwin();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

bool make_signal_pipe() {
  if (pipe(g_signal_pipe) != 0) return false;
  for (int fd : g_signal_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void close_signal_pipe() {
  for (int& fd : g_signal_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// The curses key code bound to an extended terminfo key name, or 0.
int extended_key_code(const char* name) {
  char* sequence = tigetstr(name);
  if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return 0;
  return std::max(key_defined(sequence), 0);
}

// Cursor keys as terminals send them whatever TERM says: arrows in normal cursor mode (some
// terminals ignore the keypad-transmit request), Home and End as tmux and screen send them
// (ESC [1~ and ESC [4~ under TERM=xterm-256color), rxvt and xterm. Bound only where the terminfo
// entry leaves the sequence free.
struct Binding {
  const char* sequence;
  int code;
};
constexpr Binding kExtraBindings[] = {
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME}, {"\033[H", KEY_HOME},  {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},  {"\033[8~", KEY_END},  {"\033[F", KEY_END},   {"\033OF", KEY_END},
};

void bind_extra_keys() {
  for (const Binding& b : kExtraBindings) {
    if (key_defined(b.sequence) == 0) define_key(b.sequence, b.code);
  }
}

// cbreak leaves XON/XOFF flow control on, so Ctrl+S would stop all output until Ctrl+Q; without
// it both reach the program as keys. Signals stay on, so Ctrl+C still interrupts. Recorded as
// curses' program mode so that it survives a suspend; endwin restores the modes saved at start.
void disable_flow_control() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
}

// TERM as given, for a message: control bytes as U+XXXX and bytes above 127 as \xHH, so that the
// message cannot act on the terminal it is printed to.
std::string shown_term(std::string_view term) {
  std::string out;
  for (char ch : term) {
    const auto c = static_cast<unsigned char>(ch);
    char hex[8];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "U+%04X", c);
    } else if (c >= 0x80) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
    } else {
      out += ch;
      continue;
    }
    out += hex;
  }
  return out;
}

}  // namespace

TerminalInterrupted::TerminalInterrupted(int signal)
    : std::runtime_error("terminal interrupted by signal " + std::to_string(signal)),
      signal_(signal) {}

struct TerminalBackend::State {
  SCREEN* term = nullptr;
  ExtendedKeyCodes extended;
  int colour_count = 0;  // 0: attributes only
  CursesLook pair_zero;  // what colour pair 0 shows, so normal text needs no pair of its own
  std::array<wchar_t, 256> glyphs{};             // what each screen byte is drawn as
  std::array<std::array<short, 8>, 16> pairs{};  // colour pair per curses fg, bg; 0 = none yet
  // The curses cell of every screen byte in each pair of DOS colours drawn so far (index fg +
  // 16 * bg), made once, so drawing a row costs no per-cell colour work.
  std::array<std::unique_ptr<std::array<cchar_t, 256>>, 16 * 8> cells;
  short next_pair = 1;
  Screen model;       // the screen as last presented
  Screen drawn;       // what the terminal shows, unless `stale`
  bool stale = true;  // every row is redrawn at the next present
  bool too_small = false;
  int cursor_shown = -1;  // curs_set state; -1 unknown
  int cursor_row = 0, cursor_col = 0;

  attr_t attributes(Colours c, short& pair);
  const cchar_t& cell_of(std::uint8_t ch, Colours c);
  void draw_row(const Screen& s, int row);
  void draw(const Screen& s);
  void relayout();
  void take_signals();
  void suspend();
  void resize();
  void wait_for_input(int timeout_ms);
  std::string next_key(bool wait);
  std::optional<char32_t> decode_from(int byte);
  std::string read_after_escape();
};

attr_t TerminalBackend::State::attributes(Colours c, short& pair) {
  CursesLook look = curses_look(c, colour_count);
  pair = 0;
  if (look.fg >= 0 && c == kNormal && pair_zero.fg >= 0) {
    look.fg = look.bg = -1;  // pair 0
  }
  if (look.fg >= 0) {
    short& p = pairs[look.fg & 15][look.bg & 7];
    if (p == 0 && next_pair < COLOR_PAIRS && init_pair(next_pair, look.fg, look.bg) == OK) {
      p = next_pair++;
    }
    pair = p;
  }
  return (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
}

const cchar_t& TerminalBackend::State::cell_of(std::uint8_t ch, Colours c) {
  auto& table = cells[(c.fg & 15) + 16 * (c.bg & 7)];
  if (!table) {
    table = std::make_unique<std::array<cchar_t, 256>>();
    short pair = 0;
    const attr_t attrs = attributes(c, pair);
    for (int b = 0; b < 256; ++b) {
      wchar_t text[2] = {glyphs[static_cast<std::size_t>(b)], L'\0'};
      setcchar(&(*table)[static_cast<std::size_t>(b)], text, attrs, pair, nullptr);
    }
  }
  return (*table)[ch];
}

void TerminalBackend::State::draw_row(const Screen& s, int row) {
  std::array<cchar_t, kCols> line;
  int last_text = kCols;
  while (last_text > 0 && s.cell(row, last_text).ch == ' ') --last_text;
  for (int col = 1; col <= kCols; ++col) {
    const Cell& cell = s.cell(row, col);
    // Blanks on black after the row's last text look the same in any foreground: drawn as
    // normal text they match the blanks already there, so curses need not erase them again.
    const bool trailing_blank = col > last_text && cell.colours.bg == kNormal.bg;
    line[col - 1] = cell_of(cell.ch, trailing_blank ? kNormal : cell.colours);
  }
  mvadd_wchnstr(row - 1, 0, line.data(), kCols);
}

void TerminalBackend::State::draw(const Screen& s) {
  model = s;
  if (too_small) return;
  start_gathering(STDOUT_FILENO);
  bool changed = false;
  for (int row = 1; row <= kRows; ++row) {
    bool same = !stale;
    for (int col = 1; same && col <= kCols; ++col) same = drawn.cell(row, col) == s.cell(row, col);
    if (!same) {
      draw_row(s, row);
      changed = true;
    }
  }
  drawn = s;
  stale = false;
  int visible = s.cursor_visible() ? 1 : 0;
  if (visible != cursor_shown) {
    curs_set(visible);
    cursor_shown = visible;
    changed = true;
  }
  // A pending wrap (column 81) shows in column 80.
  int row = s.cursor_row(), col = std::min(s.cursor_col(), kCols);
  if (visible && (changed || row != cursor_row || col != cursor_col)) {
    wmove(stdscr, row - 1, col - 1);
    cursor_row = row;
    cursor_col = col;
    changed = true;
  }
  if (changed) wrefresh(stdscr);
  finish_gathering();
}

// After a size change: the model again at the top left with the rest blank, or only the notice
// while the terminal is smaller than the model.
void TerminalBackend::State::relayout() {
  too_small = LINES < kRows || COLS < kCols;
  werase(stdscr);
  stale = true;
  cursor_row = cursor_col = 0;
  if (too_small) {
    curs_set(0);
    cursor_shown = 0;
    mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, std::min<int>(COLS, sizeof kTooSmallNotice - 1));
    start_gathering(STDOUT_FILENO);
    wrefresh(stdscr);
    finish_gathering();
    return;
  }
  draw(model);  // every row, then one refresh
}

void TerminalBackend::State::resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  relayout();
}

void TerminalBackend::State::take_signals() {
  // Cleared before the pipe is read: a signal from then on sets it again and is taken next time.
  if (!g_signal_waiting.exchange(false)) return;
  unsigned char bytes[32];
  int quit = 0;
  bool resized = false;
  bool stop = false;
  ssize_t n;
  while ((n = read(g_signal_pipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (bytes[i] == SIGWINCH) {
        resized = true;
      } else if (bytes[i] == SIGTSTP) {
        stop = true;
      } else if (quit == 0) {
        quit = bytes[i];
      }
    }
  }
  if (quit != 0) throw TerminalInterrupted(quit);
  if (stop) {
    suspend();  // the size may have changed meanwhile: resize draws it all again anyway
  } else if (resized) {
    resize();
  }
}

// Ctrl+Z: the terminal goes back to the shell, the process stops until it is continued (fg), and
// then the screen is drawn again whole. Curses would do this itself from its own SIGTSTP handler,
// but that handler makes every refresh block and unblock the signal, two system calls a key; with
// ours installed first, curses leaves SIGTSTP alone.
void TerminalBackend::State::suspend() {
  endwin();
  struct sigaction stop_now {
  }, ours{};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  // Modes the user set with stty meanwhile are the ones to go back to at the end.
  def_shell_mode();
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  // The next refresh leaves curses' endwin state: program modes, alternate screen, keypad.
  cursor_shown = -1;
  clearok(curscr, TRUE);
  resize();
}

// Sleeps in poll() until a key or a signal arrives (timeout -1) or only looks (timeout 0). A
// terminal that hung up counts as SIGHUP.
void TerminalBackend::State::wait_for_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) < 0) {
    if (errno == EINTR) return;
    throw std::system_error(errno, std::generic_category(), "poll");
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminalInterrupted(SIGHUP);
}

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
  // Only the character set matters here (UTF-8 or not, for the glyphs and the key bytes);
  // loading every other category of the locale cost a dozen file opens at start-up.
  std::setlocale(LC_CTYPE, "");
  if (g_open) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set; a full-screen terminal such as xterm-256color is needed";
    return nullptr;
  }
  if (std::strcmp(term, "dumb") == 0) {
    error = "the terminal type \"dumb\" cannot show full-screen text";
    return nullptr;
  }
  if (!make_signal_pipe()) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kHandledSignals[i], nullptr, &g_saved_actions[i]);
  }
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Ctrl+Z is taken before newterm, so that curses leaves it to us (see suspend). Where it is
  // ignored, as under a shell without job control, it stays ignored.
  const struct sigaction& saved_stop = g_saved_actions[kSignalCount - 1];
  static_assert(kHandledSignals[kSignalCount - 1] == SIGTSTP);
  const bool suspendable = saved_stop.sa_handler == SIG_DFL;
  if (suspendable) sigaction(SIGTSTP, &action, nullptr);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    sigaction(SIGTSTP, &saved_stop, nullptr);
    close_signal_pipe();
    error = "unknown terminal type \"" + shown_term(term) + "\"";
    return nullptr;
  }

  auto state = std::make_unique<State>();
  state->term = screen;
  set_term(screen);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  cbreak();
  noecho();
  nonl();  // Enter arrives as 13
  intrflush(stdscr, FALSE);
  // No look for typed-ahead keys while drawing: it costs a poll every few rows, and every screen
  // here is small enough to finish drawing before the next key is read.
  typeahead(-1);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  disable_flow_control();
  bind_extra_keys();
  const char* no_colour = std::getenv("NO_COLOR");
  if ((no_colour == nullptr || *no_colour == '\0') && has_colors() && start_color() == OK) {
    state->colour_count = COLORS;
    // Normal text in colour pair 0: grey on black as everywhere, or with VRDVIEW_COLORS=terminal
    // the terminal's own colours. Either way a refresh need not set and reset a pair for it.
    const char* scheme = std::getenv("VRDVIEW_COLORS");
    const bool terminal_colours = scheme != nullptr && std::strcmp(scheme, "terminal") == 0;
    const CursesLook normal = curses_look(kNormal, state->colour_count);
    if (terminal_colours ? use_default_colors() == OK
                         : assume_default_colors(normal.fg, normal.bg) == OK) {
      state->pair_zero = normal;
    }
  }
  state->extended = {extended_key_code("kLFT5"), extended_key_code("kRIT5"),
                     extended_key_code("kEND5"), extended_key_code("kUP5"),
                     extended_key_code("kDN5"),  extended_key_code("kHOM5"),
                     extended_key_code("kPRV5"), extended_key_code("kNXT5")};
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    auto glyph = static_cast<wchar_t>(text::cp437_glyph(byte));
    if (!utf8 || wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(text::cp437_ascii(byte));
    state->glyphs[b] = glyph;
  }

  prepare_restore();
  // Installed after newterm so that these replace the handlers curses sets up for itself.
  for (int signal : kHandledSignals) {
    if (signal != SIGTSTP) sigaction(signal, &action, nullptr);
  }
  g_open = true;
  g_previous_terminate = std::set_terminate(on_terminate);

  state->relayout();
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(state)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalBackend::~TerminalBackend() {
  endwin();
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kHandledSignals[i], &g_saved_actions[i], nullptr);
  }
  delscreen(state_->term);
  close_signal_pipe();
  std::set_terminate(g_previous_terminate);
  g_open = false;
}

void TerminalBackend::present(const Screen& screen) {
  state_->draw(screen);
}

std::string TerminalBackend::read_key(bool wait) {
  g_in_key_wait = true;
  std::string key;
  try {
    key = state_->next_key(wait);
  } catch (...) {
    g_in_key_wait = false;
    throw;
  }
  g_in_key_wait = false;
  // A signal recorded after the last look would otherwise wait for the next read_key.
  state_->take_signals();
  return key;
}

// Keys come from wgetch, which gives curses' key codes and single bytes; the bytes are decoded
// here rather than by wget_wch, which on a byte that makes no character swallows the bytes after
// it too.
std::string TerminalBackend::State::next_key(bool wait) {
  for (;;) {
    take_signals();
    const int c = wgetch(stdscr);
    if (c == ERR) {
      if (!wait) {
        wait_for_input(0);  // notices a hang-up
        return "";
      }
      wait_for_input(-1);
      continue;
    }
    if (c == KEY_RESIZE) {
      relayout();
      continue;
    }
    std::string key;
    if (c >= KEY_MIN) {
      key = dos_key_text(KEY_CODE_YES, static_cast<std::uint32_t>(c), extended);
    } else if (std::optional<char32_t> ch = decode_from(c)) {
      key = dos_key_text(OK, *ch, extended);
    } else {
      key = key::ext(key::kUnknown);  // refused and answered like any key without a meaning
    }
    if (too_small) continue;  // only a resize matters while the notice shows
    if (key == key::chr(key::kEscape)) return read_after_escape();
    if (!key.empty()) return key;
  }
}

// The character that `byte` and the bytes waiting after it make, or nothing when they make none.
// The bytes of one key arrive together, so only a moment is given for the rest.
std::optional<char32_t> TerminalBackend::State::decode_from(int byte) {
  CharDecoder decoder;
  for (;;) {
    switch (decoder.push(static_cast<std::uint8_t>(byte))) {
      case CharDecoder::Step::kChar:
        return decoder.ch();
      case CharDecoder::Step::kBad:
        return std::nullopt;
      case CharDecoder::Step::kBadBefore:
        ungetch(byte);
        return std::nullopt;
      case CharDecoder::Step::kMore:
        break;
    }
    byte = wgetch(stdscr);
    if (byte == ERR) {
      wait_for_input(kEscapeDelayMs);
      byte = wgetch(stdscr);
    }
    if (byte == ERR) return std::nullopt;
    if (byte >= KEY_MIN) {
      ungetch(byte);
      return std::nullopt;
    }
  }
}

// Called after curses handed out an Escape, which it does by itself also for Alt+key (Escape and
// the key in one burst) and for a key sequence it does not know (Escape, '[' or 'O', more). Reads
// only what is already waiting and returns the key text the burst stands for; an unknown sequence
// is dropped whole and reported as one unknown key instead of Escape and a few characters.
std::string TerminalBackend::State::read_after_escape() {
  const int c = wgetch(stdscr);
  if (c == KEY_RESIZE) {  // not part of the burst: a bare Escape
    ungetch(KEY_RESIZE);
    return key::chr(key::kEscape);
  }
  if (c == ERR) return escape_key_text(ERR, 0);
  if (c >= KEY_MIN) return escape_key_text(KEY_CODE_YES, static_cast<std::uint32_t>(c));
  if (c == '[' || c == 'O') {
    const bool csi = c == '[';
    int next = wgetch(stdscr);
    if (next == ERR) return escape_key_text(OK, static_cast<std::uint32_t>(c));  // Alt+[, Alt+O
    while (csi && next >= 0 && next < KEY_MIN && !(next >= 0x40 && next <= 0x7e)) {
      next = wgetch(stdscr);  // up to the final byte
    }
    return key::ext(key::kUnknown);
  }
  std::optional<char32_t> ch = decode_from(c);
  return ch ? escape_key_text(OK, *ch) : key::ext(key::kUnknown);
}

void TerminalBackend::beep() {
  ::beep();
}

int TerminalBackend::clock_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::min(local.tm_sec, 59);  // a leap second counts as 59
}

}  // namespace vrd::console
