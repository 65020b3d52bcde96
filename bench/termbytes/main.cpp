// termbytes: drives vrdview and less through a pseudo-terminal one key at a time, replays what
// they write in a terminal model, compares the bytes with the floor of each screen change, and
// prints the results as Markdown.
//
//   termbytes --vrdview PATH --demo DIR --work DIR [--quiet-ms N] [--out FILE] [--trace FILE]
//             [--quick]
//
// --quick runs few keys, to try the harness out; --trace writes, for every floored step, what the
// program sent and the floor's bytes.

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "floor.h"
#include "support/pty_session.h"
#include "support/term_model.h"
#include "terminfo.h"

namespace tb = termbytes;

namespace {

struct Options {
  std::string vrdview;
  std::string demo;
  std::string work;
  std::string out;
  std::string trace;
  std::string less;              // found in PATH
  std::string strace;            // found in PATH; optional
  std::vector<std::string> env;  // --env VAR=VALUE: more of vrdview's environment
  int quiet_ms = 40;
  int first_byte_ms = 500;
  int startup_first_byte_ms = 5000;
  int startup_runs = 20;
  int scroll_keys = 30;
  int page_keys = 200;     // also gathers the record lines for less
  int session_keys = 100;  // of each kind in the CPU and system call sessions
};

// One measured key, or the start-up.
struct Sample {
  size_t bytes = 0;
  double ms = 0;
  size_t floor = 0;
  std::string method;
};

// Samples of one kind of step, in the order first seen.
class Steps {
 public:
  void add(const std::string& label, const Sample& s) {
    for (auto& [name, list] : steps_) {
      if (name == label) {
        list.push_back(s);
        return;
      }
    }
    steps_.push_back({label, {s}});
  }
  const std::vector<Sample>* find(const std::string& label) const {
    for (const auto& [name, list] : steps_) {
      if (name == label) return &list;
    }
    return nullptr;
  }
  const auto& all() const { return steps_; }

 private:
  std::vector<std::pair<std::string, std::vector<Sample>>> steps_;
};

// Checks on the harness itself, reported with the results.
struct Checks {
  int unknown_sequences = 0;
  int unverified_floors = 0;
  int line_mismatches = 0;
  int floors = 0;
  std::vector<std::string> notes;
};

Checks g_checks;
std::ofstream g_trace;

std::string escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (b == 0x1b) {
      out += "\\E";
    } else if (b < 0x20 || b == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", b);
      out += buf;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::vector<std::string> environment(const Options& o, const std::string& term) {
  std::vector<std::string> env = {"TERM=" + term, "LANG=C.UTF-8", "HOME=" + o.work + "/home",
                                  "PATH=/usr/local/bin:/usr/bin:/bin", "LESSHISTFILE=-"};
  env.insert(env.end(), o.env.begin(), o.env.end());
  return env;
}

// A program on a pty whose output is replayed in the model, each burst floored.
class Driven {
 public:
  Driven(const Options& o, const tb::TermInfo& ti, const std::vector<std::string>& argv,
         const std::string& dir)
      : o_(o), ti_(ti), session_(argv, environment(o, ti.name), dir), screen_(ti.caps.bce) {}

  Sample start() { return record("start", session_.settle(o_.startup_first_byte_ms, o_.quiet_ms)); }
  Sample press(const std::string& key) {
    return record(key, session_.key(key, o_.first_byte_ms, o_.quiet_ms));
  }
  // Sends a key and only replays its output (no floor).
  void send(const std::string& key) {
    tb::Burst b = session_.key(key, o_.first_byte_ms, o_.quiet_ms);
    screen_.feed(b.bytes);
  }
  tb::Usage wait() {
    tb::Usage u = session_.wait(5000);
    g_checks.unknown_sequences = std::max(g_checks.unknown_sequences, screen_.unknown_sequences());
    return u;
  }
  const tb::Terminal& screen() const { return screen_; }
  bool shows(const std::string& text) const {
    for (int r = 0; r < tb::kRows; ++r) {
      if (screen_.row_text(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Output that comes after the quiet period is replayed too, and noted: it means the period
  // was too short for this machine and the step's figures are too low.
  void expect(const std::string& text, const std::string& where) {
    for (int tries = 0; !shows(text) && tries < 50; ++tries) {
      tb::Burst late = session_.more(100, o_.quiet_ms);
      if (late.bytes.empty()) continue;
      screen_.feed(late.bytes);
      g_checks.notes.push_back(where + " on " + ti_.name + ": " +
                               std::to_string(late.bytes.size()) +
                               " bytes came after the quiet period");
    }
    if (!shows(text)) {
      throw std::runtime_error(where + ": the screen does not show \"" + text + "\"");
    }
  }

 private:
  Sample record(const std::string& key, const tb::Burst& b) {
    tb::Terminal before = screen_;
    screen_.feed(b.bytes);
    tb::Plan plan = tb::find_floor(before, screen_, ti_.caps);
    ++g_checks.floors;
    if (!plan.verified) ++g_checks.unverified_floors;
    if (g_trace.is_open()) {
      g_trace << "key " << escaped(key) << " on " << ti_.name << ": " << b.bytes.size()
              << " bytes, floor " << plan.bytes.size() << " (" << plan.method
              << (plan.verified ? "" : ", NOT VERIFIED") << ")\n  sent:  " << escaped(b.bytes)
              << "\n  floor: " << escaped(plan.bytes) << "\n";
    }
    return {b.bytes.size(), b.ms, plan.bytes.size(), plan.method};
  }

  const Options& o_;
  const tb::TermInfo& ti_;
  tb::PtySession session_;
  tb::Terminal screen_;
};

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The browser's list rows (screen rows 5-18) as record lines, placed by the record index of the
// top line; a line seen again must read the same.
void capture_list(const tb::Terminal& screen, size_t top, std::vector<std::string>& lines) {
  for (size_t i = 0; i < 14; ++i) {
    std::string text = rtrim(screen.row_text(4 + static_cast<int>(i)));
    size_t at = top + i;
    if (at >= lines.size()) lines.resize(at + 1);
    if (!lines[at].empty() && lines[at] != text) ++g_checks.line_mismatches;
    lines[at] = text;
  }
}

const char* kStart = "start-up to the first screen";
const char* kLeaveTitle = "title: a key, to the main menu";
const char* kMenuDigit = "main menu: 1";
const char* kMenuEnter = "main menu: Enter, to the letter prompt";
const char* kLetter = "letter prompt: a, to the record browser";
const char* kHomeAtHome = "Home on the first line (no change)";
const char* kUpAtTop = "Up on the first record (no change)";
const char* kHighlight = "Down within the page (highlight move)";
const char* kScroll = "Down on the last line (one-line scroll)";
const char* kPage = "PgDn";
const char* kScrollUp = "Up on the first line (one-line scroll up)";
const char* kSource = "Enter: the record's source below the list";
const char* kEscape = "Escape: from the browser to the main menu";
const char* kLessStart = "less: start-up to the first screen";
const char* kLessScroll = "less: j (one-line scroll)";
const char* kLessPage = "less: f (next page)";

// From the title screen into the browser at the first record.
void open_browser(Driven& d, Steps* steps) {
  auto step = [&](const char* label, const std::string& key) {
    if (steps) {
      steps->add(label, d.press(key));
    } else {
      d.send(key);
    }
  };
  step(kLeaveTitle, "x");
  d.expect("MAIN MENU", kLeaveTitle);
  step(kMenuDigit, "1");
  step(kMenuEnter, "\r");
  d.expect("Press Letter of the Alphabet", kMenuEnter);
  step(kLetter, "a");
  d.expect("Enter ESC to quit", kLetter);
}

void quit_vrdview(Driven& d, Steps* steps = nullptr) {
  if (steps) {
    steps->add(kEscape, d.press("\x1b"));
  } else {
    d.send("\x1b");
  }
  d.expect("MAIN MENU", "Escape from the browser");
  d.send("4");
  d.send("\r");
}

// Every kind of step once or many times; the record lines seen on the way go to `lines`.
void measure_vrdview(const Options& o, const tb::TermInfo& ti, Steps& steps,
                     std::vector<std::string>& lines) {
  Driven d(o, ti, {o.vrdview}, o.demo);
  steps.add(kStart, d.start());
  d.expect("press any key to continue", kStart);
  open_browser(d, &steps);
  size_t top = 0;
  capture_list(d.screen(), top, lines);
  steps.add(kHomeAtHome, d.press(ti.home));
  steps.add(kUpAtTop, d.press(ti.up));
  for (int i = 0; i < 13; ++i) steps.add(kHighlight, d.press(ti.down));
  for (int i = 0; i < o.scroll_keys; ++i) {
    steps.add(kScroll, d.press(ti.down));
    capture_list(d.screen(), ++top, lines);
  }
  for (int i = 0; i < o.page_keys; ++i) {
    steps.add(kPage, d.press(ti.page_down));
    top += 13;
    capture_list(d.screen(), top, lines);
  }
  d.send(ti.home);
  for (int i = 0; i < o.scroll_keys; ++i) steps.add(kScrollUp, d.press(ti.up));
  for (int i = 0; i < 10; ++i) {
    d.send(ti.down);
    steps.add(kSource, d.press("\r"));
  }
  quit_vrdview(d, &steps);
  tb::Usage u = d.wait();
  if (!WIFEXITED(u.status) || WEXITSTATUS(u.status) != 0) {
    g_checks.notes.push_back("vrdview on " + ti.name + " ended with wait status " +
                             std::to_string(u.status));
  }
}

// -z13: a page is 13 lines, as the browser pages.
std::vector<std::string> less_argv(const Options& o, const std::string& file) {
  return {o.less, "-z13", file};
}

void measure_less(const Options& o, const tb::TermInfo& ti, const std::string& file, Steps& steps) {
  Driven d(o, ti, less_argv(o, file), o.work);
  steps.add(kLessStart, d.start());
  for (int i = 0; i < o.scroll_keys; ++i) steps.add(kLessScroll, d.press("j"));
  for (int i = 0; i < o.scroll_keys; ++i) steps.add(kLessPage, d.press("f"));
  d.send("q");
  d.wait();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct StartUps {
  double ms = 0, ms_min = 0, ms_max = 0;
  double cpu_ms = 0;
};

StartUps measure_startups(const Options& o, const tb::TermInfo& ti,
                          const std::vector<std::string>& argv, const std::string& dir) {
  std::vector<double> ms, cpu;
  for (int i = 0; i < o.startup_runs; ++i) {
    tb::PtySession s(argv, environment(o, ti.name), dir);
    tb::Burst b = s.settle(o.startup_first_byte_ms, o.quiet_ms);
    tb::Usage u = s.terminate(5000);
    ms.push_back(b.ms);
    cpu.push_back(u.cpu_ms);
  }
  return {median(ms), *std::min_element(ms.begin(), ms.end()),
          *std::max_element(ms.begin(), ms.end()), median(cpu)};
}

// Scripted sessions for CPU, system calls and memory: from the first screen (for vrdview: into the
// browser and End, so that every Down scrolls), the keys, then quit.
enum class Keys { kNone, kScroll, kPage };

struct Session {
  tb::Usage usage;
  long syscalls = -1;
};

long strace_total(const std::string& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.find(" total") != std::string::npos) last = line;
  }
  std::stringstream words(last);
  std::vector<std::string> w;
  std::string x;
  while (words >> x) w.push_back(x);
  // % time, seconds, usecs/call, calls, [errors], "total"
  return w.size() >= 5 ? std::atol(w[3].c_str()) : -1;
}

Session run_session(const Options& o, const tb::TermInfo& ti, bool vrdview, const std::string& file,
                    Keys keys, bool traced) {
  std::vector<std::string> argv =
      vrdview ? std::vector<std::string>{o.vrdview} : less_argv(o, file);
  std::string trace = o.work + "/strace.txt";
  if (traced) {
    std::vector<std::string> wrapped{o.strace, "-f", "-c", "-o", trace, "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    argv = wrapped;
  }
  Driven d(o, ti, argv, vrdview ? o.demo : o.work);
  d.start();
  if (vrdview) {
    open_browser(d, nullptr);
    d.send(ti.end);
  }
  const std::string key =
      keys == Keys::kScroll ? (vrdview ? ti.down : "j") : (vrdview ? ti.page_down : "f");
  for (int i = 0; keys != Keys::kNone && i < o.session_keys; ++i) d.send(key);
  if (vrdview) {
    quit_vrdview(d);
  } else {
    d.send("q");
  }
  Session s;
  s.usage = d.wait();
  if (traced) s.syscalls = strace_total(trace);
  return s;
}

struct PerKey {
  double scroll_cpu_ms = 0, page_cpu_ms = 0;
  double scroll_syscalls = -1, page_syscalls = -1;
  long max_rss_kb = 0;
};

// Per key: the difference between a session with the keys and the median of three without.
PerKey measure_per_key(const Options& o, const tb::TermInfo& ti, bool vrdview,
                       const std::string& file) {
  PerKey out;
  const double keys = o.session_keys;
  std::vector<double> base;
  for (int i = 0; i < 3; ++i) {
    base.push_back(run_session(o, ti, vrdview, file, Keys::kNone, false).usage.cpu_ms);
  }
  Session scroll = run_session(o, ti, vrdview, file, Keys::kScroll, false);
  Session page = run_session(o, ti, vrdview, file, Keys::kPage, false);
  out.scroll_cpu_ms = (scroll.usage.cpu_ms - median(base)) / keys;
  out.page_cpu_ms = (page.usage.cpu_ms - median(base)) / keys;
  out.max_rss_kb = std::max(scroll.usage.max_rss_kb, page.usage.max_rss_kb);
  if (!o.strace.empty()) {
    long quiet = run_session(o, ti, vrdview, file, Keys::kNone, true).syscalls;
    long scrolls = run_session(o, ti, vrdview, file, Keys::kScroll, true).syscalls;
    long pages = run_session(o, ti, vrdview, file, Keys::kPage, true).syscalls;
    if (quiet >= 0 && scrolls >= 0) out.scroll_syscalls = (scrolls - quiet) / keys;
    if (quiet >= 0 && pages >= 0) out.page_syscalls = (pages - quiet) / keys;
  }
  return out;
}

// --- Report ---------------------------------------------------------------------------------

struct Summary {
  size_t keys = 0;
  double bytes = 0, bytes_min = 0, bytes_max = 0, floor = 0, ms = 0;
  double ratio = 0;  // total bytes over total floor; 0 when the floor is 0
  std::string method;
};

Summary summarise(const std::vector<Sample>& samples) {
  Summary s;
  s.keys = samples.size();
  std::vector<double> bytes, floors, ms;
  double total = 0, total_floor = 0;
  std::map<std::string, int> methods;
  for (const Sample& x : samples) {
    bytes.push_back(static_cast<double>(x.bytes));
    floors.push_back(static_cast<double>(x.floor));
    if (x.bytes > 0) ms.push_back(x.ms);
    total += static_cast<double>(x.bytes);
    total_floor += static_cast<double>(x.floor);
    ++methods[x.method];
  }
  s.bytes = median(bytes);
  s.bytes_min = *std::min_element(bytes.begin(), bytes.end());
  s.bytes_max = *std::max_element(bytes.begin(), bytes.end());
  s.floor = median(floors);
  s.ms = median(ms);
  s.ratio = total_floor > 0 ? total / total_floor : 0;
  int best = 0;
  for (const auto& [m, n] : methods) {
    if (n > best) {
      best = n;
      s.method = m;
    }
  }
  return s;
}

std::string fixed(double v, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}

std::string bytes_cell(const Summary& s) {
  std::string out = fixed(s.bytes, 0);
  if (s.bytes_min != s.bytes_max) {
    out += " (" + fixed(s.bytes_min, 0) + "–" + fixed(s.bytes_max, 0) + ")";
  }
  return out;
}

std::string ratio_cell(const Summary& s) {
  if (s.ratio == 0) return s.bytes == 0 ? "—" : "∞";
  return fixed(s.ratio, 2);
}

struct TerminalResults {
  tb::TermInfo ti;
  Steps vrdview, less;
  StartUps vrdview_start, less_start;
  PerKey vrdview_key, less_key;
};

void report(std::ostream& out, const Options& o, const std::vector<TerminalResults>& results,
            size_t line_count) {
  out << "## Method\n\n"
      << "`termbytes` (bench/termbytes) starts the program on its own pseudo-terminal of 80x25 "
         "(forkpty), with a clean environment: TERM set per run, LANG=C.UTF-8, a scratch HOME; "
         "vrdview runs in the demo database folder. Step by step it sends one key, reads until "
         "the output has been quiet for "
      << o.quiet_ms << " ms (giving up after " << o.first_byte_ms
      << " ms without a first byte), and counts the bytes and the time from the key to the last "
         "byte. Start-up is timed from just before the fork to the last byte of the settled first "
         "screen.\n\n"
      << "Every burst is replayed in a terminal model of its own (ECMA-48/xterm: cursor moves, "
         "CR/LF/BS/HT, SGR with 256 colours, EL/ED/ECH, ICH/DCH, IL/DL, DECSTBM with IND/RI/SU/SD, "
         "REP, insert and wrap modes, UTF-8; other modes, OSC and charset selection parsed and "
         "ignored) that keeps each cell's character and attributes. The floor of a step is the "
         "shortest byte sequence the harness finds that turns the screen before the key into the "
         "screen after it; it is the cheapest of these plans:\n\n"
      << "- *rows*: each changed row, top to bottom, by a dynamic program over (column, SGR state, "
         "erased or not) choosing per cell to write it (changing SGR with the shorter of an "
         "incremental or a reset sequence), skip it with the cheapest cursor move (CUP, CHA, "
         "VPA, CUU/CUD/CUF/CUB, CR, LF, BS, RI; relative moves never cross a scroll margin), erase "
         "to the end of the line, erase a run (ECH) or repeat the character (REP); rows are joined "
         "by the cheapest move or by writing on past the last column (auto-margin wrap);\n"
      << "- *erase below* (ED) from the start of one of the three rows where it saves most, "
         "then rows;\n"
      << "- *scroll*: for the three shifts that line up the most rows of the old screen with the "
         "new one, a scroll region (DECSTBM + SU/SD) or delete/insert lines (DL/IL) over the "
         "rows concerned or the whole screen, then rows.\n\n"
      << "Blanks compare by the background they show; everything else by character and "
         "attributes. Erasing (EL, ED, ECH, and the lines that scrolling brings in) fills with the "
         "current background only where terminfo declares back-colour erase (`bce`: "
         "xterm-256color yes, tmux-256color no), otherwise with the default background. ECH and "
         "REP are used only where terminfo has them (xterm-256color has both, tmux-256color "
         "neither), and REP only for a character of one byte: terminfo's `rep` sends its "
         "character with `%c`, so through `tparm` it cannot repeat a box-drawing glyph of two or "
         "three UTF-8 bytes. Every floor is replayed on the model and checked against the screen "
         "after. It is an achievable sequence, not a proven optimum: moving the cursor up to "
         "reuse a row, or two scrolls in one step, are not tried. The final cursor position "
         "counts only when the cursor is visible; a scroll region may be left set.\n\n"
      << "less (`" << o.less
      << "` -z13, which pages by 13 lines as the browser does; LESS unset) pages a file of the "
         "browser's own "
         "record lines: "
      << line_count
      << " lines captured from the list rows of the terminal model while vrdview paged, "
         "trailing blanks dropped (the 80-column text as shown). The harness and both programs "
         "run pinned to one processor, keys sent in turn. CPU is user + system time of "
         "the program from wait4; per key it is the difference between a session of "
      << o.session_keys << " one-line scrolls (Down on the last line; j for less), or of "
      << o.session_keys
      << " pages (PgDn; f), and the median of three sessions without them, divided by "
      << o.session_keys
      << "; for vrdview every session opens the browser at the first record and presses End "
         "first. "
      << (o.strace.empty() ? "strace is not installed, so system calls were not counted."
                           : "System calls per key come from `strace -f -c` on one session of each "
                             "kind, the same "
                             "way.")
      << " Peak memory is the larger ru_maxrss of those two sessions.\n\n";

  out << "## vrdview: bytes per key against the floor\n\n"
      << "Medians over the keys (range in brackets when it varies); bytes ÷ floor is total over "
         "total; the floor plan is the one that won most often.\n\n"
      << "| step | terminal | keys | bytes | floor | bytes ÷ floor | key to last byte | floor "
         "plan |\n|---|---|---:|---:|---:|---:|---:|---|\n";
  for (const auto& [label, unused] : results.front().vrdview.all()) {
    for (const TerminalResults& r : results) {
      const auto* samples = r.vrdview.find(label);
      if (!samples) continue;
      Summary s = summarise(*samples);
      out << "| " << label << " | " << r.ti.name << " | " << s.keys << " | " << bytes_cell(s)
          << " | " << fixed(s.floor, 0) << " | " << ratio_cell(s) << " | "
          << (s.bytes > 0 ? fixed(s.ms, 2) + " ms" : "—") << " | " << s.method << " |\n";
    }
  }

  out << "\n## Against less\n\n"
      << "vrdview's list holds 14 lines, less's screen 24; a one-line scroll brings in one new "
         "line for both, a page 13 new lines for both.\n\n"
      << "| step | terminal | vrdview bytes | floor | ÷ floor | less bytes | floor | ÷ floor | "
         "vrdview ÷ less |\n|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
  const std::pair<const char*, const char*> pairs[] = {
      {kStart, kLessStart}, {kScroll, kLessScroll}, {kPage, kLessPage}};
  const char* names[] = {"start-up to the first screen", "one-line scroll (Down / j)",
                         "page (PgDn / f)"};
  for (size_t i = 0; i < 3; ++i) {
    for (const TerminalResults& r : results) {
      const auto* a = r.vrdview.find(pairs[i].first);
      const auto* b = r.less.find(pairs[i].second);
      if (!a || !b) continue;
      Summary v = summarise(*a), l = summarise(*b);
      out << "| " << names[i] << " | " << r.ti.name << " | " << bytes_cell(v) << " | "
          << fixed(v.floor, 0) << " | " << ratio_cell(v) << " | " << bytes_cell(l) << " | "
          << fixed(l.floor, 0) << " | " << ratio_cell(l) << " | "
          << (l.bytes > 0 ? fixed(v.bytes / l.bytes, 2) : "—") << " |\n";
    }
  }

  out << "\n## Time, CPU and memory against less\n\n"
      << "| measure | terminal | vrdview | less |\n|---|---|---:|---:|\n";
  auto row = [&](const std::string& what, const TerminalResults& r, const std::string& a,
                 const std::string& b) {
    out << "| " << what << " | " << r.ti.name << " | " << a << " | " << b << " |\n";
  };
  for (const TerminalResults& r : results) {
    auto startup = [](const StartUps& s) {
      return fixed(s.ms, 2) + " ms (" + fixed(s.ms_min, 1) + "–" + fixed(s.ms_max, 1) + ")";
    };
    row("start-up to the first screen (median and range of " + std::to_string(o.startup_runs) + ")",
        r, startup(r.vrdview_start), startup(r.less_start));
  }
  for (const TerminalResults& r : results) {
    row("CPU of a start-up and exit (median)", r, fixed(r.vrdview_start.cpu_ms, 2) + " ms",
        fixed(r.less_start.cpu_ms, 2) + " ms");
  }
  for (const TerminalResults& r : results) {
    Summary v = summarise(*r.vrdview.find(kScroll)), l = summarise(*r.less.find(kLessScroll));
    row("one-line scroll, key to last byte (median)", r, fixed(v.ms, 2) + " ms",
        fixed(l.ms, 2) + " ms");
  }
  for (const TerminalResults& r : results) {
    Summary v = summarise(*r.vrdview.find(kPage)), l = summarise(*r.less.find(kLessPage));
    row("page, key to last byte (median)", r, fixed(v.ms, 2) + " ms", fixed(l.ms, 2) + " ms");
  }
  auto us = [](double ms) { return fixed(ms * 1000, 0) + " µs"; };
  for (const TerminalResults& r : results) {
    row("CPU per one-line scroll", r, us(r.vrdview_key.scroll_cpu_ms),
        us(r.less_key.scroll_cpu_ms));
  }
  for (const TerminalResults& r : results) {
    row("CPU per page", r, us(r.vrdview_key.page_cpu_ms), us(r.less_key.page_cpu_ms));
  }
  for (const TerminalResults& r : results) {
    const PerKey& v = r.vrdview_key;
    const PerKey& l = r.less_key;
    row("CPU of " + std::to_string(o.session_keys) + " scrolls + " +
            std::to_string(o.session_keys) + " pages",
        r, fixed((v.scroll_cpu_ms + v.page_cpu_ms) * o.session_keys, 1) + " ms",
        fixed((l.scroll_cpu_ms + l.page_cpu_ms) * o.session_keys, 1) + " ms");
  }
  if (!o.strace.empty()) {
    for (const TerminalResults& r : results) {
      row("system calls per one-line scroll", r, fixed(r.vrdview_key.scroll_syscalls, 1),
          fixed(r.less_key.scroll_syscalls, 1));
    }
    for (const TerminalResults& r : results) {
      row("system calls per page", r, fixed(r.vrdview_key.page_syscalls, 1),
          fixed(r.less_key.page_syscalls, 1));
    }
  }
  for (const TerminalResults& r : results) {
    row("peak memory (ru_maxrss)", r, std::to_string(r.vrdview_key.max_rss_kb) + " KiB",
        std::to_string(r.less_key.max_rss_kb) + " KiB");
  }

  out << "\n## Checks\n\n"
      << "- floors computed: " << g_checks.floors
      << "; not reproducing the screen on replay: " << g_checks.unverified_floors << "\n"
      << "- escape sequences the terminal model did not understand: " << g_checks.unknown_sequences
      << "\n"
      << "- record lines that read differently when seen again (another row, terminal or page): "
      << g_checks.line_mismatches << "\n";
  for (const std::string& note : g_checks.notes) out << "- " << note << "\n";
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--vrdview") {
      o.vrdview = value();
    } else if (a == "--demo") {
      o.demo = value();
    } else if (a == "--work") {
      o.work = value();
    } else if (a == "--out") {
      o.out = value();
    } else if (a == "--quick") {
      o.startup_runs = 2;
      o.scroll_keys = 5;
      o.page_keys = 25;
      o.session_keys = 10;
    } else if (a == "--trace") {
      o.trace = value();
    } else if (a == "--env") {
      o.env.push_back(value());
    } else if (a == "--quiet-ms") {
      o.quiet_ms = std::stoi(value());
    } else {
      throw std::runtime_error("unknown argument " + a);
    }
  }
  if (o.vrdview.empty() || o.demo.empty() || o.work.empty()) {
    throw std::runtime_error("usage: termbytes --vrdview PATH --demo DIR --work DIR [--out FILE]");
  }
  // The programs run in other folders: make every path absolute.
  o.vrdview = std::filesystem::absolute(o.vrdview);
  o.demo = std::filesystem::absolute(o.demo);
  o.work = std::filesystem::absolute(o.work);
  o.less = find_program("less");
  if (o.less.empty()) throw std::runtime_error("less is not installed");
  o.strace = find_program("strace");
  return o;
}

int run(int argc, char** argv) {
  Options o = parse(argc, argv);
  // The harness and both programs on one processor, so that a key's work is not spread over
  // several and the two programs are timed alike.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<unsigned>(std::max(sched_getcpu(), 0)), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0)
    std::cerr << "termbytes: cannot pin to one CPU\n";
  std::filesystem::create_directories(o.work + "/home");
  if (!o.trace.empty()) g_trace.open(o.trace);
  std::vector<TerminalResults> results;
  std::vector<std::string> lines;
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    TerminalResults r;
    if (!tb::load_terminfo(term, r.ti))
      throw std::runtime_error(std::string("no terminfo for ") + term);
    std::cerr << "termbytes: vrdview on " << term << "\n";
    measure_vrdview(o, r.ti, r.vrdview, lines);
    results.push_back(std::move(r));
  }
  std::string file = o.work + "/records.txt";
  {
    std::ofstream f(file);
    for (const std::string& l : lines) f << l << "\n";
  }
  for (TerminalResults& r : results) {
    std::cerr << "termbytes: less on " << r.ti.name << "\n";
    measure_less(o, r.ti, file, r.less);
    std::cerr << "termbytes: start-ups on " << r.ti.name << "\n";
    r.vrdview_start = measure_startups(o, r.ti, {o.vrdview}, o.demo);
    r.less_start = measure_startups(o, r.ti, less_argv(o, file), o.work);
    std::cerr << "termbytes: CPU and system calls per key on " << r.ti.name << "\n";
    r.vrdview_key = measure_per_key(o, r.ti, true, file);
    r.less_key = measure_per_key(o, r.ti, false, file);
  }
  if (o.out.empty()) {
    report(std::cout, o, results, lines.size());
  } else {
    std::ofstream f(o.out);
    report(f, o, results, lines.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "termbytes: " << e.what() << "\n";
    return 1;
  }
}
