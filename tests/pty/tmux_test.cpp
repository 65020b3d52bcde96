// The transcripts again, with tmux as the terminal, so that the terminal model is not the only
// judge of vrdview's output: vrdview runs in a tmux pane with TERM set to each entry, its screen
// (capture-pane -e) must be the transcript's, and the terminal model, fed the very bytes vrdview
// wrote to the pane (pipe-pane -O), must show what tmux shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "console/keys.h"
#include "pty/viewer.h"
#include "support/forty.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace vrd::test {
namespace {

std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A private tmux server with one 80x25 pane, killed at the end.
class Tmux {
 public:
  explicit Tmux(const TempDir& dir) : socket_(dir.path("tmux")) {}
  ~Tmux() { run("kill-server"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Runs a tmux command; its output.
  std::string run(const std::string& args) {
    const std::string command =
        "tmux -S " + shell_quoted(socket_) + " -f /dev/null " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  void send(const std::string& bytes) {
    std::string hex;
    char h[4];
    for (unsigned char c : bytes) {
      std::snprintf(h, sizeof h, " %02x", c);
      hex += h;
    }
    run("send-keys -t v -H" + hex);
  }
  // The pane as tmux shows it, replayed on a model (tmux's own escapes for each cell's look).
  termbytes::Terminal screen() {
    std::string text = run("capture-pane -p -e -N -t v");
    if (!text.empty() && text.back() == '\n')
      text.pop_back();  // a line feed on the last row scrolls
    std::string bytes = "\x1b[H\x1b[2J";
    for (char c : text) {
      if (c == '\n') bytes += "\x1b[m\r";
      bytes += c;
    }
    termbytes::Terminal t(false);
    t.feed(bytes);
    return t;
  }

 private:
  std::string socket_;
};

// Whether two screens look the same cell for cell; a blank's background may be the default on
// one where the other has black (tmux leaves the default where an erase gave black).
bool same_screens(const termbytes::Terminal& a, const termbytes::Terminal& b) {
  for (int r = 0; r < termbytes::kRows; ++r) {
    for (int c = 0; c < termbytes::kCols; ++c) {
      termbytes::Cell x = a.at(r, c), y = b.at(r, c);
      for (termbytes::Cell* cell : {&x, &y}) {
        if (cell->attr.bg == termbytes::kDefaultColour) cell->attr.bg = 0;
        if (cell->attr.fg == termbytes::kDefaultColour) cell->attr.fg = 7;
      }
      if (!termbytes::same_look(x, y)) return false;
    }
  }
  return true;
}

std::string rows_of(const termbytes::Terminal& t, const TermType& type) {
  std::string out;
  for (int r = 0; r < termbytes::kRows; ++r) out += model_row(t, r, type) + "\n";
  return out;
}

class InTmux : public ::testing::TestWithParam<std::string> {};

TEST_P(InTmux, EveryTranscriptShowsInTmuxAsInTheModel) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux missing";
  const TermType type = load_term_type(GetParam());
  TestDb db;
  build_forty(db);
  for (const std::string& name : transcript_names()) {
    SCOPED_TRACE("transcript " + name + " in tmux with TERM=" + type.name);
    TempDir scratch;
    Tmux tmux(scratch);
    const std::string go = scratch.path("go"), bytes = scratch.path("bytes");
    // The program starts once its output is being recorded.
    const std::string command = "while [ ! -e " + shell_quoted(go) +
                                " ]; do sleep 0.01; done; exec env -i TERM=" + type.name +
                                " LANG=C.UTF-8 PATH=/usr/bin:/bin " + shell_quoted(VRDVIEW_PATH) +
                                " " + shell_quoted(db.dir());
    tmux.run(
        "start-server \\; set-option -g exit-empty off \\; set-option -g status off \\; "
        "set-option -g remain-on-exit on \\; new-session -d -s v -x 80 -y 25 " +
        shell_quoted(command));
    tmux.run("pipe-pane -O -t v " + shell_quoted("cat >" + shell_quoted(bytes)));
    std::ofstream(go).put('\n');
    const std::vector<TranscriptStep> steps = transcript_steps(name);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("after keys line " + std::to_string(i + 1));
      for (const std::string& key : steps[i].keys) {
        tmux.send(type.bytes_of(key));
        // A key's own timing, not a wait for output: a key sent sooner than the Escape delay
        // (25 ms) after an Escape would make the two one sequence.
        if (key == console::key::chr(console::key::kEscape)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
      }
      if (steps[i].rows.empty()) break;  // the program ends
      const bool title = steps[i].keys.empty();
      termbytes::Terminal shown(false);
      bool matches = false;
      for (int tries = 0; tries < 250 && !matches; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(tries == 0 ? 5 : 20));
        shown = tmux.screen();
        matches = title ? screen_matches(shown, steps[i].rows, type, 1, 23, 1, 78, true)
                        : screen_matches(shown, steps[i].rows, type, 0, 24, 0, 79, true);
      }
      ASSERT_TRUE(matches) << "tmux shows\n" << side_by_side(shown, steps[i].rows, type);
      // The bytes tmux was given, on the model, once its pipe has passed them all on.
      termbytes::Terminal model(type.bce);
      bool same = false;
      for (int tries = 0; tries < 250 && !same; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        model = termbytes::Terminal(type.bce);
        model.feed(slurp(bytes));
        same = same_screens(model, shown);
      }
      EXPECT_TRUE(same) << "tmux:\n"
                        << rows_of(shown, type) << "the model, on the same bytes:\n"
                        << rows_of(model, type);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, InTmux, ::testing::ValuesIn(tested_terms()), term_test_name);

}  // namespace
}  // namespace vrd::test
