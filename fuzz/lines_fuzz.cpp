// The text-line reader against a model of the line rules: a line runs up to a byte 13, and a 10
// right after that 13 belongs to the line end; any other 10 is part of the line, and so is a 13
// right after such a 10; bytes 0 are dropped; a byte 26 ends the file like its physical end. The
// file is read twice: as given, and behind filler that puts the input across the reader's buffer
// refill.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/error.h"
#include "db/files.h"
#include "support/fuzz_support.h"

namespace {

constexpr std::size_t kRefill = 64 * 1024;  // the reader's buffer size

std::vector<std::string> model_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  while (i < end) {
    std::string line;
    bool after_lf = false;
    while (i < end) {
      const char c = bytes[i++];
      if (c == 13 && !after_lf) {
        if (i < end && bytes[i] == 10) ++i;
        break;
      }
      after_lf = c == 10;
      if (c != 0) line.push_back(c);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void expect_reader_agrees(const std::string& bytes) {
  const std::string& dir = vrd::fuzz::scratch("lines");
  vrd::fuzz::write_file(dir + "/TAL1C.VRD", bytes);
  const std::vector<std::string> expected = model_lines(bytes);
  vrd::db::Files files(dir);
  files.open_text(1, "TAL1C.VRD");
  for (std::size_t n = 0; n < expected.size(); ++n) {
    FUZZ_CHECK(!files.at_end(1), "at the end before line " + std::to_string(n + 1));
    const std::string line = files.read_line(1);
    FUZZ_CHECK(line == expected[n], "line " + std::to_string(n + 1) + ": \"" +
                                        vrd::fuzz::printable(line) + "\", expected \"" +
                                        vrd::fuzz::printable(expected[n]) + "\"");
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
  expect_reader_agrees(bytes);
  if (size == 0 || data[0] >= 16) return 0;
  const std::size_t before = data[0];
  // Few long lines, so that reading the filler costs little of each run.
  const std::string line = std::string(1022, 'c') + "\r\n";
  std::string filler;
  while (filler.size() + line.size() <= kRefill - before) filler += line;
  filler.append(kRefill - before - filler.size(), 'c');
  expect_reader_agrees(filler + bytes);
  return 0;
}
