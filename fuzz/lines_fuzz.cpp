// The text-line reader against a model of the line rules: a line runs up to a byte 13, and a 10
// right after that 13 belongs to the line end; any other 10 is part of the line, and so is a 13
// right after such a 10; bytes 0 are dropped; a byte 26 ends the file like its physical end; a
// line longer than a source line may be is refused, and the reading goes on after it. The
// file is read twice: as given, and behind filler that puts the input across the reader's buffer
// refill.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/error.h"
#include "db/files.h"
#include "db/format.h"
#include "db/packed.h"
#include "support/fuzz_support.h"

namespace {

constexpr std::size_t kRefill = 64 * 1024;  // the reader's buffer size

struct ModelLine {
  std::string text;        // without its bytes 0
  std::size_t stored = 0;  // bytes, 0 included
};

std::vector<ModelLine> model_lines(std::string_view bytes) {
  std::vector<ModelLine> lines;
  std::size_t i = 0;
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  while (i < end) {
    ModelLine line;
    bool after_lf = false;
    while (i < end) {
      const char c = bytes[i++];
      if (c == 13 && !after_lf) {
        if (i < end && bytes[i] == 10) ++i;
        break;
      }
      after_lf = c == 10;
      ++line.stored;
      if (c != 0) line.text.push_back(c);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Lines too long for a source line: more bytes than it may take, or more characters decoded.
bool too_long(const ModelLine& line) {
  return line.stored > vrd::db::max_stored_bytes(vrd::db::kMaxSourceLineChars) ||
         vrd::db::unpack(line.text).size() > vrd::db::kMaxSourceLineChars;
}

// `bytes` read back as the model reads them; the first lines of the model are `known` (the model
// of the filler, made once) and the rest is modelled from what follows them.
void expect_reader_agrees(const std::string& bytes, const std::vector<ModelLine>& known) {
  const std::string& dir = vrd::fuzz::scratch("lines");
  vrd::fuzz::write_file(dir + "/TAL1C.VRD", bytes);
  std::size_t skip = 0;
  for (const ModelLine& l : known) skip += l.stored + 2;
  std::vector<ModelLine> expected = known;
  for (ModelLine& l : model_lines(std::string_view(bytes).substr(skip))) {
    expected.push_back(std::move(l));
  }
  vrd::db::Files files(dir);
  files.open_text(1, "TAL1C.VRD");
  for (std::size_t n = 0; n < expected.size(); ++n) {
    FUZZ_CHECK(!files.at_end(1), "at the end before line " + std::to_string(n + 1));
    const std::string where = "line " + std::to_string(n + 1);
    const bool refused = n >= known.size() && too_long(expected[n]);  // the filler's are short
    std::string line;
    try {
      line = files.read_line(1);
    } catch (const vrd::db::FatalFileError& e) {
      FUZZ_CHECK(e.kind() == vrd::db::FileErrorKind::kLineTooLong && refused,
                 where + ": " + e.what());
      continue;  // the long line was read whole: the next one follows
    }
    FUZZ_CHECK(!refused, where + " of " + std::to_string(expected[n].stored) +
                             " bytes read without an error");
    FUZZ_CHECK(line == expected[n].text, where + ": \"" + vrd::fuzz::printable(line) +
                                             "\", expected \"" +
                                             vrd::fuzz::printable(expected[n].text) + "\"");
  }
  FUZZ_CHECK(files.at_end(1), "more than " + std::to_string(expected.size()) + " lines");
  bool past_end = false;
  try {
    files.read_line(1);
  } catch (const vrd::db::FatalFileError& e) {
    past_end = e.kind() == vrd::db::FileErrorKind::kPastEnd;
  }
  FUZZ_CHECK(past_end, "reading at the end gave no past-end error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  expect_reader_agrees(bytes, {});
  if (size == 0 || data[0] >= 16) return 0;
  // Filler of a few long lines (byte 65 decodes to one character), then bytes that join the input's
  // first line, so that the input starts `data[0]` bytes before the reader's buffer refill.
  static const std::string line = std::string(998, 'A') + "\r\n";
  static const std::size_t whole = (kRefill - 16) / line.size();
  static const std::vector<ModelLine> whole_lines(whole, ModelLine{line.substr(0, 998), 998});
  static std::string lines;
  if (lines.empty()) {
    for (std::size_t i = 0; i < whole; ++i) lines += line;
  }
  const std::size_t before = data[0];
  const std::string pad(kRefill - before - lines.size(), 'A');
  expect_reader_agrees(lines + pad + bytes, whole_lines);
  return 0;
}
