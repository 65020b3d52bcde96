// Whole-screen transcripts: a readable file of keys and, after chosen keys, the whole expected
// 25x80 screen (text and a colour letter per cell), replayed through the scripted backend.
//
// A transcript in tests/transcripts/NAME.txt holds, in order:
//   # a comment line (kept as is)
//   keys: x 1 <Enter> parker <Esc>   keys to send: <Name> is one key (Enter, Esc, Up, Down, Left,
//                                    Right, PgUp, PgDn, Home, End, Ins, Del, Bksp, Tab, Space,
//                                    F1..F10), any other word is typed a character at a time
//   screen:                          then 25 rows: 80 glyphs, "|", 80 colour letters (n normal,
//                                    R reverse, B bright, ? any other), the screen shown when the
//                                    program next waits for a key
// A failure prints both screens side by side with the rows that differ marked. Run with
// VRD_RECORD=1 to write the screens the program shows into the file instead, for a person to
// review in the diff.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"

namespace vrd::test {

// Runs `program` on the transcript's keys until they run out and checks every screen.
void expect_transcript(std::string_view name,
                       const std::function<void(console::Console&)>& program);

// A row as a transcript writes it: 80 glyphs in UTF-8, "|", 80 colour letters.
std::string transcript_row(const console::Screen& s, int row);

// The key texts of a "keys:" line.
std::vector<std::string> parse_keys(std::string_view line);

// A transcript's steps: the key texts of each "keys:" line and the rows of the screen after them
// (none where the program ends), for replaying it some other way.
struct TranscriptStep {
  std::vector<std::string> keys;
  std::vector<std::string> rows;
};
std::vector<TranscriptStep> transcript_steps(std::string_view name);
// Every transcript's name.
std::vector<std::string> transcript_names();

}  // namespace vrd::test
