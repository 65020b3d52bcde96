#include "console/terminal.h"

// Key codes only: the keys are decoded here and named with curses' codes for dos_key_text. No
// curses function is called; the program links only the terminfo library.
#define NCURSES_NOMACROS 1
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
#include <vector>

#include "console/keymap.h"
#include "console/keys.h"
#include "console/palette.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "text/utf8.h"

// The terminfo library (libtinfo). Declared here rather than through <term.h>, whose macros
// (lines, columns, bell, ...) would rename ordinary words.
extern "C" int setupterm(const char* term, int fd, int* error);

namespace vrd::console {

namespace {

constexpr char kTooSmallNotice[] = "Please enlarge the terminal to at least 80x25";
constexpr int kEscapeDelayMs = 25;
constexpr int kRestoreWaitMs = 500;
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
// True while the terminal is ours (between taking it and giving it back).
std::atomic<bool> g_taken{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// What giving the terminal back takes, prepared while it is taken so that the signal handler can
// do it with async-signal-safe calls only: the modes found at start, the file status flags found
// (O_NONBLOCK is shared with the shell), and the bytes that undo the attributes, the scroll
// region, the hidden cursor, the keypad mode and the alternate screen.
termios g_shell_modes{};
bool g_have_shell_modes = false;
int g_shell_flags = -1;
char g_restore[512];
std::size_t g_restore_size = 0;

// A terminfo string, or null where the entry lacks it.
const char* cap(const char* name) {
  char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return nullptr;
  return text;
}

// A terminfo string as sent: without its padding delays ("$<5>"), since nothing here waits.
std::string unpadded(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  std::string_view s(text);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.substr(i, 2) == "$<") {
      std::size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string format(const char* text, int a) {
  return text ? unpadded(tiparm(text, a)) : std::string();
}
std::string format(const char* text, int a, int b) {
  return text ? unpadded(tiparm(text, a, b)) : std::string();
}

// Sends all of `data` to the terminal from a signal handler or while ending: O_NONBLOCK for the
// writes, waiting in poll for at most `wait_ms` in all, the flags put back after. Returns how
// many bytes went out.
std::size_t send_within(const char* data, std::size_t size, int wait_ms) {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (done < size) {
    const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= wait_ms) break;
    pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
    if (poll(&fd, 1, static_cast<int>(wait_ms - spent)) == 0) break;
    if (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
  }
  if (flags >= 0) fcntl(STDOUT_FILENO, F_SETFL, flags);
  return done;
}

// Gives the terminal back without ever blocking: the shell's modes at once (TCSANOW, not waiting
// for output to drain), then the restore bytes for at most half a second; what a stalled terminal
// has not taken by then a child process sends, waiting as long as it takes, so that the screen
// still comes back once the terminal reads again. Async-signal-safe. `cancel` first abandons an
// escape sequence a signal may have cut off.
void give_back(bool cancel) {
  if (!g_taken.exchange(false)) return;
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
  const char* data = g_restore;
  std::size_t size = g_restore_size;
  if (!cancel) {
    ++data;  // the CAN at the start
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

// While read_key runs, a signal is only recorded: read_key wakes up and throws
// TerminalInterrupted, and unwinding restores the terminal. Anywhere else (loading the database,
// a slow disk, a write to a stalled terminal) the program may not ask for a key for a long time,
// so the handler gives the terminal back itself and ends the process. A size change and a
// suspend (Ctrl+Z) are always only recorded; the suspend happens at the next key.
void on_signal(int signal) {
  int saved_errno = errno;
  if (signal != SIGWINCH && signal != SIGTSTP && !g_in_key_wait.load()) {
    give_back(true);
    _exit(128 + signal);
  }
  auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] auto n = ::write(g_signal_pipe[1], &byte, 1);
  g_signal_waiting = true;
  errno = saved_errno;
}

[[noreturn]] void on_terminate() {
  give_back(true);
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

// Codes for keys curses has no code of its own for: the Ctrl+ cursor keys (handed to
// dos_key_text through ExtendedKeyCodes) and keys that have no DOS key.
constexpr int kCtrlKeyBase = KEY_MAX + 1;
constexpr int kOtherKey = KEY_MAX + 16;

struct KeyName {
  const char* cap;
  int code;
};
constexpr KeyName kEntryKeys[] = {
    {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN}, {"kcub1", KEY_LEFT},    {"kcuf1", KEY_RIGHT},
    {"khome", KEY_HOME}, {"kend", KEY_END},   {"kpp", KEY_PPAGE},     {"knp", KEY_NPAGE},
    {"kich1", KEY_IC},   {"kdch1", KEY_DC},   {"kbs", KEY_BACKSPACE}, {"kcbt", KEY_BTAB},
    {"ka1", KEY_A1},     {"ka3", KEY_A3},     {"kb2", KEY_B2},        {"kc1", KEY_C1},
    {"kc3", KEY_C3},     {"kent", KEY_ENTER}, {"kfnd", KEY_FIND},     {"kslt", KEY_SELECT},
    {"kLFT", kOtherKey}, {"kRIT", kOtherKey}, {"kHOM", kOtherKey},    {"kEND", kOtherKey},
    {"kDC", kOtherKey},  {"kIC", kOtherKey},  {"kNXT", kOtherKey},    {"kPRV", kOtherKey},
    {"kri", kOtherKey},  {"kind", kOtherKey}, {"kbeg", kOtherKey},    {"kBEG", kOtherKey},
};
// The extended names of the cursor keys with modifiers: 2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl,
// 6 Shift+Ctrl, 7 Alt+Ctrl. Those with Ctrl alone that the prompts use come first, in the order
// of ExtendedKeyCodes.
constexpr const char* kCtrlKeys[] = {"kLFT5", "kRIT5", "kEND5", "kUP5",
                                     "kDN5",  "kHOM5", "kPRV5", "kNXT5"};
constexpr const char* kModifiedKeys[] = {"kUP",  "kDN",  "kLFT", "kRIT", "kHOM",
                                         "kEND", "kPRV", "kNXT", "kDC",  "kIC"};

// The keys as terminals send them whatever TERM says: cursor keys in both cursor modes (some
// terminals ignore the keypad-transmit request), Home and End as tmux, screen, the Linux console
// and rxvt send them, and the editing keys. Used only where the entry leaves the sequence free.
constexpr KeyName kAlternateKeys[] = {
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},  {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME}, {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},  {"\033[8~", KEY_END},  {"\033[F", KEY_END},    {"\033OF", KEY_END},
    {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},   {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
};

// How a pair of DOS colours shows: terminal colours (-1 the terminal's default) and attributes.
struct Look {
  short fg = -1;
  short bg = -1;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const Look&, const Look&) = default;
};

// Rows of cells are compared whole with memcmp.
static_assert(sizeof(Cell) == 3 && sizeof(std::array<Cell, kCols>) == kCols * sizeof(Cell));

// A cell of the front buffer that matches no wanted cell: its row is rewritten.
constexpr Cell kUnknownCell{0, {0xFF, 0xFF}};

}  // namespace

TerminalInterrupted::TerminalInterrupted(int signal)
    : std::runtime_error("terminal interrupted by signal " + std::to_string(signal)),
      signal_(signal) {}

struct TerminalBackend::State {
  using Row = std::array<Cell, kCols>;

  // The entry's strings, null where it lacks one.
  const char *cup = nullptr, *hpa = nullptr, *vpa = nullptr, *cuf = nullptr, *cub = nullptr,
             *cud = nullptr, *cuu = nullptr, *ech = nullptr, *rep = nullptr, *csr = nullptr,
             *setaf = nullptr, *setab = nullptr;
  std::string cr, cuf1, cub1, cud1, cuu1, home, el, clear, sgr0, bold, rev, op, civis, cnorm, smcup,
      rmcup, smkx, rmkx, bel, ind, ri, il1, dl1, smam, rmam, ed;
  bool bce = false, am = false, xenl = false, msgr = false;
  int colour_count = 0;  // 0: attributes only
  bool terminal_colours = false;
  int escape_delay_ms = kEscapeDelayMs;

  // Formatted strings, made once on first use.
  std::vector<std::string> cup_cache, hpa_cache, vpa_cache, cuf_cache, cub_cache, cud_cache,
      cuu_cache, ech_cache;
  std::array<std::string, 16> fg_seq, bg_seq;
  std::array<std::array<char, 4>, 256> glyph{};  // UTF-8 or the ASCII stand-in of each byte
  std::array<std::uint8_t, 256> glyph_size{};
  std::array<bool, 256> blank{};  // the byte shows as a space
  std::array<Look, 128> looks{};  // per fg + 16 * bg

  // The terminal's size, the screen as sent (front), the one last presented (model), what the
  // terminal's cursor and rendition are, where known.
  int lines = kRows, cols = kCols;
  bool too_small = false;
  std::array<Row, kRows> front{};
  Screen model;
  std::array<Row, kRows> back{};           // the cells to show for `model`
  bool presented = false;                  // the program has presented a screen yet
  int cur_row = -1, cur_col = -1;          // -1: unknown, so the next move is absolute
  static constexpr int kWrapPending = -2;  // cur_col after the last column, with xenl
  Look cur_look{};
  bool look_known = false;
  int cursor_shown = -1;  // -1 unknown
  std::string out;

  // A scroll of the list rows top..bottom (0-based) by one line the list reported, to be used by
  // the next present: +1 up, -1 down, 0 none.
  int hint_top = 0, hint_bottom = 0, hint_dir = 0;

  // Keys.
  std::vector<std::pair<std::string, int>> key_sequences;
  ExtendedKeyCodes extended;
  std::string input;  // read and not yet decoded

  bool load(std::string& error);
  void prepare_restore();
  void take();
  void write_out();

  const std::string& cached(std::vector<std::string>& cache, const char* text, int n);
  const std::string& cup_to(int row, int col);
  std::string vertical(int from, int to);
  std::string horizontal(int from, int to);
  void move_to(int row, int col);
  void set_look(const Look& look);
  bool erasable(const Look& look) const { return !look.reverse && (bce || look.bg == -1); }
  const Look& look_of(const Cell& c) const {
    return looks[(c.colours.fg & 15) + 16 * (c.colours.bg & 7)];
  }
  Cell wanted(const Screen& s, int row, int col, int last_text) const;
  // Blanks show only their background (their foreground too in reverse video).
  static bool same_blank(const Look& a, const Look& b) {
    return a.bg == b.bg && a.reverse == b.reverse && (!a.reverse || a.fg == b.fg);
  }
  bool same(const Cell& a, const Cell& b) const {
    return a == b || (a.ch == ' ' && b.ch == ' ' && same_blank(look_of(a), look_of(b)));
  }
  bool same_row(const Row& a, const Row& b) const {
    if (std::memcmp(a.data(), b.data(), sizeof(Row)) == 0) return true;
    for (int col = 0; col < kCols; ++col) {
      if (!same(a[static_cast<std::size_t>(col)], b[static_cast<std::size_t>(col)])) return false;
    }
    return true;
  }
  // Sets the rendition for a blank of `look`: any with the same background will do.
  void set_blank_look(const Look& look) {
    if (!look_known || !same_blank(look, cur_look)) set_look(look);
  }
  void put(const Cell& c);
  void past_margin();
  void draw_row(int row, const Row& want);
  bool scroll(const std::array<Row, kRows>& back);
  void draw_rows(const std::array<Row, kRows>& back);
  void draw(const Screen& s);
  void relayout();

  void take_signals();
  void suspend();
  void resize();
  bool wait_for_input(int timeout_ms);
  bool read_more(int timeout_ms);
  std::string next_key(bool wait);
  std::string decode(bool& need_more, bool final);
};

bool TerminalBackend::State::load(std::string& error) {
  const char* term = std::getenv("TERM");
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != 0 || status != 1) {
    error = "unknown terminal type " + text::quoted(term != nullptr ? term : "");
    return false;
  }
  cup = cap("cup");
  if (cup == nullptr || tigetflag("hc") > 0 || tigetflag("gn") > 0) {
    error = "the terminal type " + text::quoted(term != nullptr ? term : "") +
            " cannot show full-screen text";
    return false;
  }
  hpa = cap("hpa");
  vpa = cap("vpa");
  cuf = cap("cuf");
  cub = cap("cub");
  cud = cap("cud");
  cuu = cap("cuu");
  ech = cap("ech");
  rep = cap("rep");
  csr = cap("csr");
  for (auto [field, name] : std::initializer_list<std::pair<std::string*, const char*>>{
           {&cr, "cr"},       {&cuf1, "cuf1"},   {&cub1, "cub1"},   {&cud1, "cud1"},
           {&cuu1, "cuu1"},   {&home, "home"},   {&el, "el"},       {&clear, "clear"},
           {&sgr0, "sgr0"},   {&bold, "bold"},   {&rev, "rev"},     {&op, "op"},
           {&civis, "civis"}, {&cnorm, "cnorm"}, {&smcup, "smcup"}, {&rmcup, "rmcup"},
           {&smkx, "smkx"},   {&rmkx, "rmkx"},   {&bel, "bel"},     {&ind, "ind"},
           {&ri, "ri"},       {&il1, "il1"},     {&dl1, "dl1"},     {&smam, "smam"},
           {&rmam, "rmam"},   {&ed, "ed"}}) {
    *field = unpadded(cap(name));
  }
  if (bel.empty()) bel = "\a";
  bce = tigetflag("bce") > 0;
  am = tigetflag("am") > 0;
  xenl = tigetflag("xenl") > 0;
  msgr = tigetflag("msgr") > 0;
  // A cursor move down by line feed needs the terminal's own LF; it is sent raw (no ONLCR).
  cup_cache.resize(kRows * kCols);
  for (auto* cache :
       {&hpa_cache, &vpa_cache, &cuf_cache, &cub_cache, &cud_cache, &cuu_cache, &ech_cache}) {
    cache->resize(kCols + 1);
  }

  const char* no_colour = std::getenv("NO_COLOR");
  setaf = cap("setaf");
  setab = cap("setab");
  const int colours = tigetnum("colors");
  if ((no_colour == nullptr || *no_colour == '\0') && colours >= 8 && setaf && setab) {
    colour_count = colours;
    const char* scheme = std::getenv("VRDVIEW_COLORS");
    terminal_colours = scheme != nullptr && std::strcmp(scheme, "terminal") == 0 && !op.empty();
  }
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const Colours c{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
      const CursesLook l = curses_look(c, colour_count);
      Look look{l.fg, l.bg, l.bold, l.reverse};
      // Normal text in the terminal's own colours: then the terminal's defaults do.
      if (terminal_colours && c == kNormal) look.fg = look.bg = -1;
      looks[static_cast<std::size_t>(fg + 16 * bg)] = look;
    }
  }
  if (colour_count > 0) {
    for (int n = 0; n < 16 && n < colour_count; ++n) {
      fg_seq[static_cast<std::size_t>(n)] = format(setaf, n);
      bg_seq[static_cast<std::size_t>(n)] = format(setab, n);
    }
  }

  const char* delay = std::getenv("ESCDELAY");
  if (delay != nullptr && *delay != '\0') {
    char* end = nullptr;
    const long ms = std::strtol(delay, &end, 10);
    if (end != delay && ms >= 0 && ms < 60000) escape_delay_ms = static_cast<int>(ms);
  }

  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t g = text::cp437_glyph(byte);
    std::string shown;
    if (utf8 && wcwidth(static_cast<wchar_t>(g)) == 1) {
      text::append_utf8(shown, g);
    } else {
      shown = std::string(1, text::cp437_ascii(byte));
    }
    std::memcpy(glyph[byte].data(), shown.data(), shown.size());
    glyph_size[byte] = static_cast<std::uint8_t>(shown.size());
    blank[byte] = shown == " ";
  }

  // Keys: the entry's own first, then the alternates where the entry leaves them free.
  auto add_key = [this](const char* sequence, int code) {
    if (sequence == nullptr || *sequence == '\0') return;
    for (const auto& [bytes, c] : key_sequences) {
      if (bytes == sequence) return;
    }
    key_sequences.emplace_back(sequence, code);
  };
  int* ctrl_codes[] = {&extended.ctrl_left, &extended.ctrl_right, &extended.ctrl_end,
                       &extended.ctrl_up,   &extended.ctrl_down,  &extended.ctrl_home,
                       &extended.ctrl_pgup, &extended.ctrl_pgdn};
  for (std::size_t i = 0; i < std::size(kCtrlKeys); ++i) {
    if (const char* s = cap(kCtrlKeys[i])) {
      *ctrl_codes[i] = kCtrlKeyBase + static_cast<int>(i);
      add_key(s, *ctrl_codes[i]);
    }
  }
  for (const KeyName& k : kEntryKeys) add_key(cap(k.cap), k.code);
  for (int n = 0; n <= 63; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "kf%d", n);
    add_key(cap(name), KEY_F(n));
  }
  for (const char* base : kModifiedKeys) {
    for (int m = 2; m <= 7; ++m) {
      const std::string name = std::string(base) + std::to_string(m);
      add_key(cap(name.c_str()), kOtherKey);
    }
  }
  add_key(cap("kUP"), kOtherKey);
  add_key(cap("kDN"), kOtherKey);
  for (const KeyName& k : kAlternateKeys) add_key(k.cap, k.code);
  return true;
}

// The restore bytes: CAN (abandons a sequence cut off by a signal), plain rendition, the whole
// screen as scroll region, the cursor shown, the keypad back in normal mode, the alternate screen
// left (where there is none, the cursor to the bottom left, where the shell's prompt goes).
void TerminalBackend::State::prepare_restore() {
  std::string bytes = "\x18" + sgr0;
  if (csr) bytes += format(csr, 0, lines - 1);
  if (rmcup.empty()) bytes += format(cup, lines - 1, 0);
  bytes += cnorm + rmkx + rmcup;
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  g_restore_size = std::min(bytes.size(), sizeof g_restore);
  std::memcpy(g_restore, bytes.data(), g_restore_size);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// Takes the terminal: keys one at a time without echo (ICANON, ECHO off), Ctrl+S and Ctrl+Q as
// keys (IXON off), Enter as CR (ICRNL off), line feeds sent as they are (ONLCR off), signals from
// Ctrl+C and Ctrl+Z kept (ISIG); then the alternate screen and the keypad's transmit mode.
void TerminalBackend::State::take() {
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  g_shell_flags = fcntl(STDOUT_FILENO, F_GETFL);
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
  resize();  // the size, the restore bytes
  g_taken = true;
  out += smcup + smkx;
  cursor_shown = -1;
  look_known = false;
  cur_row = cur_col = -1;
}

// One write(2) for what a present made, however the terminal takes it: partial writes go on,
// EINTR is retried, a non-blocking terminal (EAGAIN) is waited for in poll. A write error means
// the terminal is gone: that ends the program as a hang-up does.
void TerminalBackend::State::write_out() {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
      poll(&fd, 1, -1);
    } else {
      out.clear();
      throw TerminalInterrupted(SIGHUP);
    }
  }
  out.clear();
}

const std::string& TerminalBackend::State::cached(std::vector<std::string>& cache, const char* text,
                                                  int n) {
  std::string& s = cache[static_cast<std::size_t>(n)];
  if (s.empty()) s = format(text, n);
  return s;
}

const std::string& TerminalBackend::State::cup_to(int row, int col) {
  std::string& s = cup_cache[static_cast<std::size_t>(row * kCols + col)];
  if (s.empty()) s = format(cup, row, col);
  return s;
}

// The cheapest way from row `from` to row `to` in the same column; empty when there is none
// but cup. Moves stay inside the screen, so a line feed never scrolls.
std::string TerminalBackend::State::vertical(int from, int to) {
  if (from == to) return "";
  std::string best;
  bool found = false;
  auto offer = [&](std::string s) {
    if (!found || s.size() < best.size()) best = std::move(s), found = true;
  };
  const int n = std::abs(to - from);
  const std::string& one = to > from ? cud1 : cuu1;
  if (!one.empty() && n * one.size() <= 12) {
    std::string s;
    for (int i = 0; i < n; ++i) s += one;
    offer(s);
  }
  if (const char* many = to > from ? cud : cuu) {
    offer(cached(to > from ? cud_cache : cuu_cache, many, n));
  }
  if (vpa) offer(cached(vpa_cache, vpa, to));
  return found ? best : std::string(1, '\0');
}

// The same for columns in one row.
std::string TerminalBackend::State::horizontal(int from, int to) {
  if (from == to) return "";
  std::string best;
  bool found = false;
  auto offer = [&](std::string s) {
    if (!found || s.size() < best.size()) best = std::move(s), found = true;
  };
  const int n = std::abs(to - from);
  const std::string& one = to > from ? cuf1 : cub1;
  if (!one.empty() && n * one.size() <= 12) {
    std::string s;
    for (int i = 0; i < n; ++i) s += one;
    offer(s);
  }
  if (const char* many = to > from ? cuf : cub) {
    offer(cached(to > from ? cuf_cache : cub_cache, many, n));
  }
  if (hpa) offer(cached(hpa_cache, hpa, to));
  if (!cr.empty() && to < from) {
    if (to == 0) {
      offer(cr);
    } else {
      std::string rest = horizontal(0, to);
      if (rest.empty() || rest[0] != '\0') offer(cr + rest);
    }
  }
  return found ? best : std::string(1, '\0');
}

void TerminalBackend::State::move_to(int row, int col) {
  if (row == cur_row && col == cur_col) return;
  if (!msgr && look_known && (cur_look.bold || cur_look.reverse)) {
    out += sgr0;  // moving in standout mode is not safe here
    cur_look = Look{};
  }
  const std::string& absolute = row == 0 && col == 0 && !home.empty() ? home : cup_to(row, col);
  if (cur_row >= 0 && (cur_col >= 0 || (cur_col == kWrapPending && !cr.empty()))) {
    // A pending wrap is left by a carriage return first.
    const std::string first = cur_col == kWrapPending ? cr : std::string();
    const std::string v = vertical(cur_row, row);
    const std::string h = horizontal(first.empty() ? cur_col : 0, col);
    if (v.find('\0') == std::string::npos && h.find('\0') == std::string::npos &&
        first.size() + v.size() + h.size() < absolute.size()) {
      out += first;
      out += v;
      out += h;
      cur_row = row;
      cur_col = col;
      return;
    }
  }
  out += absolute;
  cur_row = row;
  cur_col = col;
}

// From the terminal's rendition to `want`: attributes can only be cleared all at once (sgr0),
// which takes the colours with them; the terminal's default colours come back with op.
void TerminalBackend::State::set_look(const Look& want) {
  if (look_known && cur_look == want) return;
  if (!look_known || (cur_look.bold && !want.bold) || (cur_look.reverse && !want.reverse) ||
      (op.empty() && ((want.fg < 0 && cur_look.fg >= 0) || (want.bg < 0 && cur_look.bg >= 0)))) {
    out += sgr0;
    cur_look = Look{};
    look_known = true;
  }
  if (want.bold && !cur_look.bold) out += bold;
  if (want.reverse && !cur_look.reverse) out += rev;
  if ((want.fg < 0 && cur_look.fg >= 0) || (want.bg < 0 && cur_look.bg >= 0)) {
    out += op;
    cur_look.fg = cur_look.bg = -1;
  }
  if (want.fg >= 0 && want.fg != cur_look.fg) out += fg_seq[static_cast<std::size_t>(want.fg & 15)];
  if (want.bg >= 0 && want.bg != cur_look.bg) out += bg_seq[static_cast<std::size_t>(want.bg & 15)];
  cur_look = want;
}

// The cell to show for the screen's cell: every byte that shows as a space is a space. With the
// terminal's own colours for normal text, blanks on black after the row's last text show as
// normal text, so that el can erase them.
Cell TerminalBackend::State::wanted(const Screen& s, int row, int col, int last_text) const {
  Cell c = s.cell(row, col);
  if (blank[c.ch]) {
    c.ch = ' ';
    if (terminal_colours && col > last_text && c.colours.bg == kNormal.bg) c.colours = kNormal;
  }
  return c;
}

// Writes one cell at the cursor. Past the terminal's last column the cursor's place is left
// unknown (a pending wrap, or the next line).
void TerminalBackend::State::put(const Cell& c) {
  if (c.ch == ' ') {
    set_blank_look(look_of(c));
  } else {
    set_look(look_of(c));
  }
  out.append(glyph[c.ch].data(), glyph_size[c.ch]);
  if (++cur_col >= cols) past_margin();
}

// Where the cursor is after writing into the last column: with xenl, still there with a wrap
// pending, and a carriage return is a known way out; with am alone, at the next line's start;
// without am, in the last column.
void TerminalBackend::State::past_margin() {
  if (!am) {
    cur_col = cols - 1;
  } else if (xenl) {
    cur_col = kWrapPending;
  } else if (cur_row + 1 < lines) {
    ++cur_row;
    cur_col = 0;
  } else {
    cur_row = cur_col = -1;
  }
}

// Sends the changes of one row: the cells that differ, skipping unchanged runs where a cursor
// move is shorter, erasing runs of blanks (ech) and the row's blank end (el) where the terminal
// erases to the colour wanted, repeating a character (rep) where that is shorter.
void TerminalBackend::State::draw_row(int row, const Row& want) {
  Row& have = front[static_cast<std::size_t>(row)];
  if (std::memcmp(want.data(), have.data(), sizeof(Row)) == 0) return;
  int first = 0;
  while (first < kCols && same(want[first], have[first])) ++first;
  if (first == kCols) return;
  int last = kCols - 1;
  while (same(want[last], have[last])) --last;

  // The blank end of the row, erasable with el when that is shorter than writing it.
  int end = last + 1;
  bool erase_end = false;
  if (!el.empty() && want[kCols - 1].ch == ' ' && erasable(look_of(want[kCols - 1]))) {
    int tail = kCols - 1;
    while (tail > 0 && same(want[tail - 1], want[kCols - 1])) --tail;
    if (tail <= last) {
      const int start = std::max(tail, first);
      if (last + 1 - start > static_cast<int>(el.size()) + 2) {
        end = start;
        erase_end = true;
      }
    }
  }
  // The bottom right cell of a terminal that scrolls when it is written (am without xenl):
  // written with auto-margins off, or left alone.
  const bool corner_scrolls = am && !xenl && row == lines - 1 && cols == kCols;
  if (corner_scrolls && end == kCols && rmam.empty()) end = kCols - 1;

  int col = first;
  move_to(row, col);
  while (col < end) {
    if (same(want[col], have[col])) {
      int next = col;
      while (next < end && same(want[next], have[next])) ++next;
      if (next == end && !erase_end) break;
      std::size_t rewrite = 0;
      for (int i = col; i < next; ++i) {
        const Look& l = look_of(want[i]);
        const bool as_is = want[i].ch == ' ' ? same_blank(l, cur_look) : l == cur_look;
        rewrite += glyph_size[want[i].ch] + (as_is ? 0 : 6);
      }
      const std::string h = horizontal(col, next);
      if (!h.empty() && h[0] != '\0' && h.size() < rewrite) {
        move_to(row, next);
        col = next;
        continue;
      }
    }
    const Cell& c = want[col];
    const Look& look = look_of(c);
    int run = col + 1;
    while (run < end && (c.ch == ' ' ? same(want[run], c) : want[run] == c)) ++run;
    const int count = run - col;
    if (ech && c.ch == ' ' && count > 6 && erasable(look) && run < end) {
      const std::string& erase = cached(ech_cache, ech, count);
      const std::string h = horizontal(col, run);
      if (!h.empty() && h[0] != '\0' && erase.size() + h.size() < static_cast<std::size_t>(count)) {
        set_blank_look(look);
        out += erase;
        move_to(row, run);
        col = run;
        continue;
      }
    }
    if (rep && count > 4 && glyph_size[c.ch] == 1 && !(corner_scrolls && run == kCols)) {
      const std::string repeat = format(rep, glyph[c.ch][0], count);
      if (repeat.size() < static_cast<std::size_t>(count)) {
        if (c.ch == ' ') {
          set_blank_look(look);
        } else {
          set_look(look);
        }
        out += repeat;
        cur_col += count;
        if (cur_col >= cols) past_margin();
        col = run;
        continue;
      }
    }
    if (corner_scrolls && col == kCols - 1) out += rmam;
    put(c);
    if (corner_scrolls && col == kCols - 1) out += smam;
    ++col;
  }
  if (erase_end) {
    move_to(row, end);
    set_blank_look(look_of(want[kCols - 1]));
    out += el;
  }
  have = want;
}

// Uses the list's scroll hint: when moving the rows by one line makes more of them match, the
// terminal moves them (a scroll region and index or reverse index, or delete and insert line),
// and the row vacated is left to be written.
bool TerminalBackend::State::scroll(const std::array<Row, kRows>& back) {
  const int top = hint_top, bottom = hint_bottom, dir = hint_dir;
  hint_dir = 0;
  if (dir == 0 || top < 0 || bottom >= kRows || top >= bottom) return false;
  int before = 0, after = 0;
  for (int r = top; r <= bottom; ++r) {
    const auto& b = back[static_cast<std::size_t>(r)];
    before += same_row(b, front[static_cast<std::size_t>(r)]);
    const int from = r + dir;
    if (from >= top && from <= bottom) after += same_row(b, front[static_cast<std::size_t>(from)]);
  }
  if (after < before + 2) return false;

  // What scrolls in (blank, in whatever background) is marked unknown and written again. The
  // cheaper way is estimated: a region costs setting and resetting it and two cursor moves.
  std::string region;
  if (csr && !(dir > 0 ? ind : ri).empty()) {
    region = format(csr, top, bottom);
  }
  if (region.empty() && (il1.empty() || dl1.empty())) return false;
  const std::size_t region_cost = region.empty() ? SIZE_MAX : region.size() * 2 + 8;
  const std::size_t lines_cost =
      il1.empty() || dl1.empty() ? SIZE_MAX : il1.size() + dl1.size() + 12;
  if (region_cost <= lines_cost) {
    out += region;
    cur_row = cur_col = -1;  // csr homes the cursor on most terminals
    move_to(dir > 0 ? bottom : top, 0);
    out += dir > 0 ? ind : ri;
    out += format(csr, 0, lines - 1);
    cur_row = cur_col = -1;
  } else {
    move_to(dir > 0 ? top : bottom, 0);
    out += dl1;
    move_to(dir > 0 ? bottom : top, 0);
    out += il1;
  }
  if (dir > 0) {
    for (int r = top; r < bottom; ++r)
      front[static_cast<std::size_t>(r)] = front[static_cast<std::size_t>(r + 1)];
    front[static_cast<std::size_t>(bottom)].fill(kUnknownCell);
  } else {
    for (int r = bottom; r > top; --r)
      front[static_cast<std::size_t>(r)] = front[static_cast<std::size_t>(r - 1)];
    front[static_cast<std::size_t>(top)].fill(kUnknownCell);
  }
  return true;
}

// Sends the rows that changed. Where several rows become blank, clearing the screen or erasing
// below a row first may be shorter: those ways are tried too and the shortest sent.
void TerminalBackend::State::draw_rows(const std::array<Row, kRows>& back) {
  auto all_blank = [&](const Row& r) {
    if (r[0].ch != ' ' || !erasable(look_of(r[0]))) return false;
    for (const Cell& c : r) {
      if (!same(c, r[0])) return false;
    }
    return true;
  };
  std::array<bool, kRows> blank_row{};
  int newly_blank = 0;
  const Row* blank_kind = nullptr;
  for (std::size_t r = 0; r < kRows; ++r) {
    blank_row[r] = all_blank(back[r]);
    if (blank_row[r] && !same_row(back[r], front[r])) {
      ++newly_blank;
      if (blank_kind == nullptr) blank_kind = &back[r];
    }
  }
  if (newly_blank < 3 || (clear.empty() && ed.empty())) {
    for (std::size_t r = 0; r < kRows; ++r) draw_row(static_cast<int>(r), back[r]);
    return;
  }
  struct Saved {
    std::array<Row, kRows> front;
    int row, col;
    Look look;
    bool look_known;
  };
  auto save = [&] { return Saved{front, cur_row, cur_col, cur_look, look_known}; };
  auto restore = [&](const Saved& v) {
    front = v.front;
    cur_row = v.row;
    cur_col = v.col;
    cur_look = v.look;
    look_known = v.look_known;
  };
  const Saved start = save();
  const std::size_t base = out.size();
  std::string best;
  Saved best_state = start;
  bool have_best = false;
  auto attempt = [&](auto&& prepare) {
    restore(start);
    out.resize(base);
    if (!prepare()) return;
    for (std::size_t r = 0; r < kRows; ++r) draw_row(static_cast<int>(r), back[r]);
    if (!have_best || out.size() - base < best.size()) {
      best = out.substr(base);
      best_state = save();
      have_best = true;
    }
  };
  attempt([] { return true; });
  const Cell blank_cell = (*blank_kind)[0];
  if (!clear.empty()) {
    attempt([&] {
      set_blank_look(look_of(blank_cell));
      out += clear;
      cur_row = cur_col = 0;  // clear homes the cursor
      for (Row& r : front) r.fill(blank_cell);
      return true;
    });
  }
  if (!ed.empty()) {
    int below = kRows;
    while (below > 0 && blank_row[static_cast<std::size_t>(below - 1)] &&
           same(back[static_cast<std::size_t>(below - 1)][0], blank_cell)) {
      --below;
    }
    attempt([&] {
      if (below > kRows - 2) return false;
      move_to(below, 0);
      set_blank_look(look_of(blank_cell));
      out += ed;
      for (int r = below; r < kRows; ++r) front[static_cast<std::size_t>(r)].fill(blank_cell);
      return true;
    });
  }
  restore(best_state);
  out.resize(base);
  out += best;
}

void TerminalBackend::State::draw(const Screen& s) {
  // Only the rows that changed since the last present are turned into cells to show again; a
  // row that the list's scroll moved takes the cells of the row it came from.
  const std::array<Row, kRows> before = back;
  for (int row = 1; row <= kRows; ++row) {
    if (presented && std::memcmp(&s.cell(row, 1), &model.cell(row, 1), sizeof(Row)) == 0) continue;
    const int from = row + hint_dir;
    if (presented && hint_dir != 0 && row - 1 >= hint_top && row - 1 <= hint_bottom &&
        from - 1 >= hint_top && from - 1 <= hint_bottom &&
        std::memcmp(&s.cell(row, 1), &model.cell(from, 1), sizeof(Row)) == 0) {
      back[static_cast<std::size_t>(row - 1)] = before[static_cast<std::size_t>(from - 1)];
      continue;
    }
    int last_text = kCols;
    while (last_text > 0 && blank[s.cell(row, last_text).ch]) --last_text;
    Row& r = back[static_cast<std::size_t>(row - 1)];
    for (int col = 1; col <= kCols; ++col)
      r[static_cast<std::size_t>(col - 1)] = wanted(s, row, col, last_text);
  }
  model = s;
  presented = true;
  if (too_small) {
    hint_dir = 0;
    return;
  }
  scroll(back);
  draw_rows(back);
  const int visible = s.cursor_visible() ? 1 : 0;
  if (visible != cursor_shown) {
    out += visible ? cnorm : civis;
    cursor_shown = visible;
  }
  // A pending wrap (column 81) shows in column 80.
  if (visible) move_to(s.cursor_row() - 1, std::min(s.cursor_col(), kCols) - 1);
  if (!out.empty()) write_out();
}

// After a size change, a start or a return from Ctrl+Z: the screen cleared and the model drawn
// again whole at the top left, or only the notice while the terminal is smaller than the model.
void TerminalBackend::State::relayout() {
  too_small = lines < kRows || cols < kCols;
  set_look(looks[kNormal.fg + 16 * kNormal.bg]);
  out += clear;
  cur_row = cur_col = -1;
  const Look normal = cur_look;
  const bool cleared_to_normal = erasable(normal);
  for (auto& row : front) row.fill(cleared_to_normal ? Cell{} : kUnknownCell);
  if (too_small) {
    if (cursor_shown != 0) out += civis;
    cursor_shown = 0;
    move_to(0, 0);
    out.append(kTooSmallNotice,
               std::min<std::size_t>(static_cast<std::size_t>(cols), sizeof kTooSmallNotice - 1));
    cur_row = cur_col = -1;
    write_out();
    return;
  }
  if (presented) draw(model);
}

void TerminalBackend::State::resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    lines = ws.ws_row;
    cols = ws.ws_col;
  } else {
    lines = std::max(tigetnum("lines"), 1);
    cols = std::max(tigetnum("cols"), 1);
  }
  prepare_restore();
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
    suspend();  // the size may have changed meanwhile: it is read again anyway
  } else if (resized) {
    resize();
    relayout();
  }
}

// Ctrl+Z: the terminal goes back to the shell, the process stops until it is continued (fg),
// then it takes the terminal again (with the modes the user may have set meanwhile as the ones
// to go back to) and draws the screen whole.
void TerminalBackend::State::suspend() {
  give_back(false);
  struct sigaction stop_now {
  }, ours{};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTSTP, &stop_now, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  take();
  relayout();
}

// Sleeps in poll() until a key or a signal arrives or the time runs out (-1: no limit). Returns
// whether input waits. A terminal that hung up counts as SIGHUP.
bool TerminalBackend::State::wait_for_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) < 0) {
    if (errno == EINTR) return false;
    throw std::system_error(errno, std::generic_category(), "poll");
  }
  if (fds[0].revents & POLLIN) return true;
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminalInterrupted(SIGHUP);
  return false;
}

// Reads what has arrived, in one read. Returns false when nothing came within the time.
bool TerminalBackend::State::read_more(int timeout_ms) {
  if (!wait_for_input(timeout_ms)) return false;
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    input.append(bytes, static_cast<std::size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    throw TerminalInterrupted(SIGHUP);
  }
  return false;
}

// The key text the bytes at the front of `input` make, taken off it; empty when they are only
// the start of a key (`need_more` set) and more bytes may still come. With `final`, no more
// are coming: a lone Escape is the Escape key, a cut-off sequence or character an unknown key.
std::string TerminalBackend::State::decode(bool& need_more, bool final) {
  need_more = false;
  const std::string_view in(input);
  // The longest key sequence of the entry or the alternates that the input starts with.
  std::size_t matched = 0;
  int code = 0;
  bool prefix = false;
  for (const auto& [bytes, c] : key_sequences) {
    if (in.substr(0, bytes.size()) == bytes) {
      if (bytes.size() > matched) matched = bytes.size(), code = c;
    } else if (bytes.size() > in.size() && std::string_view(bytes).substr(0, in.size()) == in) {
      prefix = true;
    }
  }
  if (prefix && !final) {
    need_more = true;
    return "";
  }
  if (matched > 0) {
    input.erase(0, matched);
    return dos_key_text(KEY_CODE_YES, static_cast<std::uint32_t>(code), extended);
  }
  // One character, in the locale's encoding. A byte that makes no character is an unknown key.
  auto character = [&](std::size_t from, std::size_t& used) -> std::optional<char32_t> {
    CharDecoder decoder;
    for (std::size_t i = from;; ++i) {
      if (i >= in.size()) {
        if (!final) need_more = true;
        used = i - from;
        return std::nullopt;
      }
      switch (decoder.push(static_cast<std::uint8_t>(in[i]))) {
        case CharDecoder::Step::kChar:
          used = i + 1 - from;
          return decoder.ch();
        case CharDecoder::Step::kBad:
          used = i + 1 - from;
          return std::nullopt;
        case CharDecoder::Step::kBadBefore:
          used = i - from;
          return std::nullopt;
        case CharDecoder::Step::kMore:
          break;
      }
    }
  };
  std::size_t used = 0;
  if (in[0] != '\033') {
    std::optional<char32_t> ch = character(0, used);
    if (need_more) return "";
    input.erase(0, std::max<std::size_t>(used, 1));
    return ch ? dos_key_text(OK, *ch, {}) : key::ext(key::kUnknown);
  }
  // Escape: alone, the Escape key; before a key, Alt and that key; before a sequence no key
  // has, one unknown key for the sequence whole.
  if (in.size() == 1) {
    if (!final) {
      need_more = true;
      return "";
    }
    input.erase(0, 1);
    return escape_key_text(ERR, 0);
  }
  if (in[1] == '[' || in[1] == 'O') {
    if (in.size() == 2) {
      if (!final) {
        need_more = true;
        return "";
      }
      input.erase(0, 2);
      return escape_key_text(OK, static_cast<std::uint8_t>(in[1]));  // Alt+[, Alt+O
    }
    std::size_t end = 2;
    if (in[1] == '[') {
      while (end < in.size() && !(in[end] >= 0x40 && in[end] <= 0x7e)) ++end;
      if (end == in.size() && !final) {
        need_more = true;
        return "";
      }
    }
    input.erase(0, std::min(end + 1, in.size()));
    return key::ext(key::kUnknown);
  }
  std::optional<char32_t> ch = character(1, used);
  if (need_more) return "";
  input.erase(0, 1 + std::max<std::size_t>(used, 1));
  return ch ? escape_key_text(OK, *ch) : key::ext(key::kUnknown);
}

std::string TerminalBackend::State::next_key(bool wait) {
  for (;;) {
    take_signals();
    std::string key;
    if (!input.empty()) {
      bool need_more = false;
      key = decode(need_more, false);
      // The rest of a key arrives with its start; a moment is given for it, ESCDELAY for an
      // Escape that may begin a sequence.
      while (need_more) {
        const std::size_t had = input.size();
        read_more(escape_delay_ms);
        take_signals();
        key = decode(need_more, input.size() == had);
      }
    } else {
      if (!wait) {
        if (!read_more(0)) return "";
        continue;
      }
      read_more(-1);
      continue;
    }
    if (too_small) continue;  // only a resize matters while the notice shows
    if (!key.empty()) return key;
  }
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
  auto state = std::make_unique<State>();
  if (!state->load(error)) return nullptr;
  if (!make_signal_pipe()) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kHandledSignals[i], nullptr, &g_saved_actions[i]);
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    // Where Ctrl+Z is ignored, as under a shell without job control, it stays ignored.
    if (kHandledSignals[i] == SIGTSTP && g_saved_actions[i].sa_handler != SIG_DFL) continue;
    sigaction(kHandledSignals[i], &action, nullptr);
  }
  g_open = true;
  g_previous_terminate = std::set_terminate(on_terminate);
  state->take();
  state->relayout();
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(state)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalBackend::~TerminalBackend() {
  give_back(false);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kHandledSignals[i], &g_saved_actions[i], nullptr);
  }
  close_signal_pipe();
  std::set_terminate(g_previous_terminate);
  g_open = false;
}

void TerminalBackend::present(const Screen& screen) {
  state_->draw(screen);
}

void TerminalBackend::scrolled(int top, int bottom, int lines) {
  state_->hint_top = top - 1;
  state_->hint_bottom = bottom - 1;
  state_->hint_dir = lines > 0 ? 1 : lines < 0 ? -1 : 0;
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

void TerminalBackend::beep() {
  state_->out += state_->bel;
  state_->write_out();
}

int TerminalBackend::clock_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::min(local.tm_sec, 59);  // a leap second counts as 59
}

}  // namespace vrd::console
