// What the fuzz targets share: cutting one input into pieces, a scratch folder per process for the
// targets that read files, and a check that stops the run with a message (assert is compiled out
// of optimised builds).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrd::fuzz {

// The cut between the pieces of one input: five database files, or the three source texts.
inline constexpr std::string_view kCut = "\n--8<--\n";

// `input` cut at kCut into at most `pieces` pieces; the last one keeps any further cuts.
std::vector<std::string_view> cut(std::string_view input, std::size_t pieces);

// A folder `name` inside this process's scratch folder (under $TMPDIR or /tmp), made at first
// use; the scratch folder and all in it are removed when the process exits.
const std::string& scratch(const std::string& name);

// Writes `bytes` as the file `path`, replacing it.
void write_file(const std::string& path, std::string_view bytes);

// Writes the five database files into `dir` from up to five pieces, in the order TAL1A..TAL1E; the
// file of a piece not given is removed, so that it is missing.
void write_database_files(const std::string& dir, const std::vector<std::string_view>& pieces);

// The text with control bytes (and DEL) shown as \xHH, for messages.
std::string printable(std::string_view text);

// Prints "fuzz check failed: WHAT" and the detail, then aborts, which libFuzzer reports as a crash.
[[noreturn]] void fail(const char* what, const std::string& detail);

}  // namespace vrd::fuzz

#define FUZZ_CHECK(cond, detail)                     \
  do {                                               \
    if (!(cond)) ::vrd::fuzz::fail(#cond, (detail)); \
  } while (false)
