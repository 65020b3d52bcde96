#include "tool/common/lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/error.h"

namespace vrd::tool {
namespace {

struct Seen {
  std::string text;
  std::uintmax_t length;
  bool too_long;
  long number;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> all(LineSource& in, bool skip_empty) {
  std::vector<Seen> out;
  for (Line l; in.next(l, skip_empty);) {
    out.push_back({std::string(l.text), l.length, l.too_long, l.number});
  }
  return out;
}

// A file gives the lines its text gives in memory: line ends, a last line without one, lines past
// the cap (their "\r" not counted), runs of empty lines skipped or not, and lines across the
// file reader's 64 KiB buffer.
TEST(Lines, AFileReadsAsItsTextDoes) {
  const std::string big(64 * 1024 - 3, 'x');
  const std::vector<std::string> texts = {
      "",
      "\n",
      "a",
      "a\n",
      "a\r\nb\r\n\r\nc",
      "\n\n\nabc\n\n",
      "123456\r\n12345\r\n123456789\nx\r",
      "\r\r\n\r",
      big + "\r\nab\n" + big + big + "\n\n\n",
      std::string(64 * 1024 - 1, '\n') + "a\r\n",
  };
  test::TempDir dir;
  for (const std::string& text : texts) {
    { std::ofstream(dir.path("f"), std::ios::binary) << text; }
    for (bool skip : {false, true}) {
      TextLines memory(text, 5);
      FileLines file(dir.path("f"), 5);
      EXPECT_EQ(all(file, skip), all(memory, skip)) << ::testing::PrintToString(text) << skip;
    }
  }
  TextLines memory("123456\r\n12345\r\n\n", 5);
  const std::vector<Seen> expected = {{"", 6, true, 1}, {"12345", 5, false, 2}, {"", 0, false, 3}};
  EXPECT_EQ(all(memory, false), expected);
}

TEST(Lines, OnlyARegularFileIsRead) {
  test::TempDir dir;
  struct Case {
    std::string path;
    std::string why;
  } cases[] = {
      {dir.path("missing"), "no such file or folder"},
      {dir.root(), "a folder, not a file"},
      {"/dev/zero", "not a regular file"},
  };
  for (const Case& c : cases) {
    try {
      FileLines in(c.path, 10);
      ADD_FAILURE() << c.path << " opened";
    } catch (const text::Error& e) {
      EXPECT_EQ(e.kind(), text::ErrorKind::kFile);
      EXPECT_EQ(e.place(), c.path);
      EXPECT_EQ(e.message(), c.why);
    }
  }
}

}  // namespace
}  // namespace vrd::tool
