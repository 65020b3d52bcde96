/*
 * Replays scripted keys against a console program and compares what it shows with screens stored
 * as text. A transcript is parsed into steps, their keys are joined into one script, and a
 * recording backend copies the screen at each key wait; running key totals then pick the copy that
 * belongs to each step. In record mode the same rows are written back into the file instead of
 * being compared. Recording and comparing share one row format, so a change to it affects the
 * stored screens too.
 */
#include "support/transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "console/keys.h"
#include "console/scripted.h"
#include "support/screen_rows.h"
#include "text/cp437.h"

namespace vrd::test {
namespace {

namespace key = console::key;

constexpr std::string_view kKeys = "keys:";
constexpr std::string_view kScreen = "screen:";

// Encodes code points up to U+FFFF, which covers the glyphs of code page 437. For é, U+00E9, the
// two bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string named_key(std::string_view name) {
  static const std::map<std::string_view, std::string> keys = {
      {"Enter", key::chr(key::kEnter)},
      {"Esc", key::chr(key::kEscape)},
      {"Tab", key::chr(key::kTab)},
      {"Bksp", key::chr(key::kBackspace)},
      {"Space", " "},
      {"Up", key::ext(key::kUp)},
      {"Down", key::ext(key::kDown)},
      {"Left", key::ext(key::kLeft)},
      {"Right", key::ext(key::kRight)},
      {"PgUp", key::ext(key::kPgUp)},
      {"PgDn", key::ext(key::kPgDn)},
      {"Home", key::ext(key::kHome)},
      {"End", key::ext(key::kEnd)},
      {"Ins", key::ext(key::kInsert)},
      {"Del", key::ext(key::kDelete)},
  };
  if (auto it = keys.find(name); it != keys.end()) return it->second;
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(std::string(name.substr(1)).c_str());
    // The function key codes are taken as consecutive, so F3 is kF1 + 2. Text that does not start
    // with a number gives 0 from atoi and falls through to the failure below.
    if (n >= 1 && n <= 10) return key::ext(static_cast<std::uint8_t>(key::kF1 + n - 1));
  }
  ADD_FAILURE() << "unknown key <" << name << "> in a transcript";
  return {};
}

// A backend that keeps a copy of the screen at every key wait, the last one included.
class Recorder : public console::ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;
  void present(const console::Screen& screen) override {
    // Only the address is kept, so the screen must still exist at the next key wait, and the copy
    // taken there includes changes made since this call.
    shown_ = &screen;
    ScriptedBackend::present(screen);
  }
  std::string read_key(bool wait) override {
    // Copied before the base call, which may throw when the keys are used up; otherwise the screen
    // after the last key would be lost. Polls that do not wait add no copy, or the indexes would
    // no longer match the key count.
    if (wait && shown_ != nullptr) screens.push_back(*shown_);
    return ScriptedBackend::read_key(wait);
  }
  std::vector<console::Screen> screens;

 private:
  const console::Screen* shown_ = nullptr;
};

struct Step {
  std::vector<std::string> keys;
  std::vector<std::string> rows;  // expected, empty when not recorded yet
};

// The file's lines, and its steps with the line each screen block starts at.
struct Transcript {
  std::vector<std::string> lines;
  std::vector<Step> steps;
};

Transcript read_transcript(const std::string& path) {
  Transcript t;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) t.lines.push_back(line);
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    const std::string& line = t.lines[i];
    if (line.starts_with(kKeys)) {
      t.steps.push_back({parse_keys(std::string_view(line).substr(kKeys.size())), {}});
    } else if (line == kScreen && !t.steps.empty()) {
      for (std::size_t r = 1; r <= console::kRows && i + r < t.lines.size(); ++r) {
        t.steps.back().rows.push_back(t.lines[i + r]);
      }
      // Skips the rows so that one starting with "keys:" is not taken as a step. With the marker
      // at index 4 the rows are 5 to 29, and the loop goes on at 30.
      i += console::kRows;
    }
  }
  return t;
}

// The file again, every screen block replaced by the rows shown.
void write_transcript(const std::string& path, const Transcript& t,
                      const std::vector<std::vector<std::string>>& shown) {
  std::ofstream out(path, std::ios::trunc);
  std::size_t step = 0;
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    const std::string& line = t.lines[i];
    if (line == kScreen) {
      i += console::kRows;  // the old block
      continue;
    }
    out << line << '\n';
    // Steps are counted by keys lines in file order, the order in which read_transcript made them,
    // so shown[step] belongs to this line.
    if (line.starts_with(kKeys) && step < shown.size()) {
      if (!shown[step].empty()) {  // keys after which the program ends have no screen
        out << kScreen << '\n';
        for (const std::string& row : shown[step]) out << row << '\n';
      }
      ++step;
    }
  }
}

std::string side_by_side(const std::vector<std::string>& want,
                         const std::vector<std::string>& got) {
  std::ostringstream s;
  s << "expected (left) and shown (right), rows that differ marked with *\n";
  for (std::size_t r = 0; r < console::kRows; ++r) {
    const std::string w = r < want.size() ? want[r] : "";
    const std::string g = r < got.size() ? got[r] : "";
    s << (w == g ? "  " : "* ") << (r + 1 < 10 ? " " : "") << r + 1 << " " << w << "  ||  " << g
      << '\n';
  }
  return s.str();
}

}  // namespace

std::vector<std::string> parse_keys(std::string_view line) {
  std::vector<std::string> keys;
  std::istringstream words{std::string(line)};
  for (std::string w; words >> w;) {
    // An empty pair of brackets or a lone bracket is too short to name a key and is typed as it
    // stands. Blanks only separate words, which is why a space has to be sent by its key name.
    if (w.size() > 2 && w.front() == '<' && w.back() == '>') {
      keys.push_back(named_key(std::string_view(w).substr(1, w.size() - 2)));
    } else {
      for (char c : w) keys.emplace_back(1, c);
    }
  }
  return keys;
}

std::vector<TranscriptStep> transcript_steps(std::string_view name) {
  const Transcript t =
      read_transcript(std::string(VRD_TRANSCRIPT_DIR) + "/" + std::string(name) + ".txt");
  std::vector<TranscriptStep> steps;
  for (const Step& step : t.steps) steps.push_back({step.keys, step.rows});
  return steps;
}

std::vector<std::string> transcript_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VRD_TRANSCRIPT_DIR)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  }
  // Directory order is unspecified; sorting gives the same order on each run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string transcript_row(const console::Screen& s, int row) {
  std::string out;
  for (int c = 1; c <= console::kCols; ++c) append_utf8(out, text::cp437_glyph(s.cell(row, c).ch));
  return out + "|" + colour_row(s, row);
}

void expect_transcript(std::string_view name,
                       const std::function<void(console::Console&)>& program) {
  const std::string path = std::string(VRD_TRANSCRIPT_DIR) + "/" + std::string(name) + ".txt";
  SCOPED_TRACE("transcript " + path);
  const Transcript t = read_transcript(path);
  ASSERT_FALSE(t.steps.empty()) << "no keys: line in " << path;
  std::vector<std::string> all;
  std::vector<std::size_t> wait_after;  // the key wait whose screen each step expects
  for (const Step& s : t.steps) {
    all.insert(all.end(), s.keys.begin(), s.keys.end());
    // screens[n] is the screen after n keys, since screens[0] is taken before the first. Steps of
    // 2 and 3 keys therefore expect screens 2 and 5. This holds as long as the program takes its
    // keys with waiting reads.
    wait_after.push_back(all.size());
  }
  Recorder backend(all);
  console::Console con(backend);
  // Running out of keys is a normal end of a replay. A program that returns earlier leaves fewer
  // screens, and the steps past the last one get empty rows.
  try {
    program(con);
  } catch (const console::ScriptExhausted&) {
  }
  std::vector<std::vector<std::string>> shown;
  for (std::size_t i = 0; i < t.steps.size(); ++i) {
    std::vector<std::string> rows;
    if (wait_after[i] < backend.screens.size()) {
      for (int r = 1; r <= console::kRows; ++r) {
        rows.push_back(transcript_row(backend.screens[wait_after[i]], r));
      }
    }
    shown.push_back(rows);
  }
  if (const char* record = std::getenv("VRD_RECORD"); record != nullptr && *record == '1') {
    write_transcript(path, t, shown);
    return;
  }
  for (std::size_t i = 0; i < t.steps.size(); ++i) {
    SCOPED_TRACE("screen after keys line " + std::to_string(i + 1));
    if (t.steps[i].rows.empty() && shown[i].empty()) continue;  // the program ended there
    ASSERT_FALSE(shown[i].empty()) << "the program ended before this screen";
    ASSERT_FALSE(t.steps[i].rows.empty()) << "no screen recorded yet: run with VRD_RECORD=1";
    EXPECT_TRUE(t.steps[i].rows == shown[i]) << side_by_side(t.steps[i].rows, shown[i]);
  }
}

}  // namespace vrd::test
