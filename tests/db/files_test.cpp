#include "db/files.h"
#include "support/inspect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/error.h"
#include "support/test_db.h"

namespace vrd::db {
namespace {

using vrd::test::TestDb;

constexpr std::string_view kFile = "T.VRD";

// Every line of `bytes` read as a text file, checking at_end before each read.
std::vector<std::string> lines_of(std::string_view bytes) {
  TestDb t;
  t.write_bytes(kFile, bytes);
  Files f(t.dir());
  f.open_text(1, kFile);
  std::vector<std::string> out;
  while (!f.at_end(1)) out.push_back(f.read_line(1));
  EXPECT_THROW(f.read_line(1), FatalFileError);
  return out;
}

TEST(TextLines, FollowTheLineEndRules) {
  using L = std::vector<std::string>;
  struct Case {
    std::string bytes;
    L lines;
  } cases[] = {
      {"", {}},
      {"a\r\nbc\r\n", {"a", "bc"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\nb", {"a", "b"}},  // a last line without a line end
      {"a\r", {"a"}},
      {"a\r\rb\r\n", {"a", "", "b"}},
      {"a\nb\r\n", {"a\nb"}},            // a lone LF belongs to the line
      {"a\r\n\nb\r\n", {"a", "\nb"}},    // only one LF after the CR is skipped
      {"a\n\rb\r\nc", {"a\n\rb", "c"}},  // a CR right after such an LF too
      {"a\n\r\nb\r\n", {"a\n\r\nb"}},
      {"\n\r", {"\n\r"}},
      {std::string("a\0b\r\n\0\r\n", 8), {"ab", ""}},  // bytes 0 are dropped
      {std::string("a\n\0\rb\r\n", 7), {"a\n", "b"}},  // a dropped 0 still separates LF and CR
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},  // byte 26 ends the file
      {"ab\x1a"
       "cd",
       {"ab"}},
      {"a\r\x1a", {"a"}},
      {"\x1a", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST(TextLines, LongFileIsReadAcrossBufferRefills) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "line" + std::to_string(i) + "\r\n";
  auto lines = lines_of(bytes);
  ASSERT_EQ(lines.size(), 30000u);
  EXPECT_EQ(lines[12345], "line12345");
  EXPECT_EQ(lines.back(), "line29999");
}

TEST(TextLines, ReadingAtTheEndNamesTheFile) {
  TestDb t;
  t.write_bytes(kFile, "a\r\n");
  Files f(t.dir());
  f.open_text(2, kFile);
  f.read_line(2);
  try {
    f.read_line(2);
    FAIL() << "no error";
  } catch (const FatalFileError& e) {
    EXPECT_EQ(e.kind(), FileErrorKind::kPastEnd);
    EXPECT_EQ(e.file(), kFile);
    EXPECT_EQ(std::string(e.what()),
              "Input past end of file; File: T.VRD; Looked for in: " + t.dir());
  }
}

TEST(RandomAccess, ReadsRecordNFromItsOffsetAndRefusesTheRest) {
  TestDb t;
  std::string bytes;
  for (int i = 0; i < 35; ++i) bytes.push_back(static_cast<char>(i));  // 3 records and a half
  t.write_bytes(kFile, bytes);
  Files f(t.dir());
  f.open_random(1, kFile);
  EXPECT_EQ(f.read_record(1, 1), (RecordBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(f.read_record(1, 3)[0], 20);
  EXPECT_EQ(f.read_record(1, 2)[9], 19);  // no position is kept between reads

  struct Case {
    int n;
    FileErrorKind kind;
  } cases[] = {{0, FileErrorKind::kBadRecordNumber},
               {-1, FileErrorKind::kBadRecordNumber},
               {4, FileErrorKind::kPastEnd},  // only half of it is there
               {5, FileErrorKind::kPastEnd},
               {100000, FileErrorKind::kPastEnd}};
  for (const auto& c : cases) {
    try {
      f.read_record(1, c.n);
      ADD_FAILURE() << "record " << c.n << " read";
    } catch (const FatalFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.n;
      EXPECT_EQ(e.file(), kFile);
    }
  }
}

TEST(Binary, ReadsLittleEndianWordsAndZerosPastTheEnd) {
  TestDb t;
  t.write_bytes(kFile, "\x34\x12\xfe\xff\x7f");
  Files f(t.dir());
  f.open_binary(3, kFile);
  EXPECT_FALSE(f.at_end(3));
  EXPECT_EQ(f.read_i16(3), 0x1234);
  EXPECT_EQ(f.read_i16(3), -2);
  EXPECT_FALSE(f.at_end(3));
  EXPECT_EQ(f.read_i16(3), 0x7f);  // the missing high byte reads as 0
  EXPECT_TRUE(f.at_end(3));
  EXPECT_EQ(f.read_i16(3), 0);
  EXPECT_TRUE(f.at_end(3));
}

TEST(Binary, Byte26IsDataNotAnEnd) {
  TestDb t;
  t.write_bytes(kFile, std::string_view("\x1a\x00", 2));
  Files f(t.dir());
  f.open_binary(1, kFile);
  EXPECT_FALSE(f.at_end(1));
  EXPECT_EQ(f.read_i16(1), 26);
}

TEST(Slots, OpenCloseAndMisuse) {
  TestDb t;
  t.write_bytes(kFile, "x");
  Files f(t.dir());
  f.open_random(1, kFile);
  f.open_text(2, kFile);
  EXPECT_THROW(f.open_binary(1, kFile), std::logic_error);
  EXPECT_THROW(f.open_text(0, kFile), std::logic_error);
  EXPECT_THROW(f.open_text(4, kFile), std::logic_error);
  EXPECT_THROW(f.read_line(3), std::logic_error);       // nothing open there
  EXPECT_THROW(f.read_line(1), std::logic_error);       // open for records
  EXPECT_THROW(f.read_record(2, 1), std::logic_error);  // open as text
  EXPECT_TRUE(test::is_open(f, 1));
  EXPECT_FALSE(test::is_open(f, 3));
  EXPECT_EQ(test::open_count(f), 2);
  f.close(2);
  EXPECT_EQ(test::open_count(f), 1);
  f.open_binary(3, kFile);
  f.close_all();
  EXPECT_EQ(test::open_count(f), 0);
  EXPECT_EQ(test::opens(f), 3);
  f.open_text(1, kFile);  // every slot is free again
  EXPECT_EQ(f.read_line(1), "x");
}

// What opening `name` in `t` throws; an open that succeeds is a test failure.
FatalFileError open_error(const TestDb& t, std::string_view name) {
  Files f(t.dir());
  try {
    f.open_text(1, name);
  } catch (const FatalFileError& e) {
    EXPECT_FALSE(test::is_open(f, 1)) << name;
    EXPECT_EQ(test::opens(f), 0) << name;
    return e;
  }
  ADD_FAILURE() << name << " opened";
  return FatalFileError(FileErrorKind::kPastEnd, "", "");
}

TEST(Slots, MissingOrUnusableFilesNameTheFileTheFolderAndTheReason) {
  TestDb t;
  std::filesystem::create_directory(t.path("DIR.VRD"));
  ASSERT_EQ(::mkfifo(t.path("FIFO.VRD").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/null", t.path("DEV.VRD"));
  std::filesystem::create_symlink(t.path("NONE.VRD"), t.path("LINK.VRD"));
  struct Case {
    std::string_view name;
    std::string what;
  } cases[] = {
      {"NONE.VRD", "File not found; File: NONE.VRD"},
      {"LINK.VRD", "File not found; File: LINK.VRD"},  // a link to nothing
      {"DIR.VRD", "File cannot be read; File: DIR.VRD (not a regular file)"},
      {"FIFO.VRD",
       "File cannot be read; File: FIFO.VRD (not a regular file)"},  // nobody writes to it
      {"DEV.VRD", "File cannot be read; File: DEV.VRD (not a regular file)"},
  };
  alarm(10);  // an open that waits for a writer ends the test binary instead of hanging it
  for (const auto& c : cases) {
    FatalFileError e = open_error(t, c.name);
    EXPECT_EQ(e.kind(), c.what.starts_with("File not found") ? FileErrorKind::kNotFound
                                                             : FileErrorKind::kCannotRead)
        << c.name;
    EXPECT_EQ(e.file(), c.name);
    EXPECT_EQ(e.dir(), t.dir());
    EXPECT_EQ(std::string(e.what()), c.what + "; Looked for in: " + t.dir());
  }
  alarm(0);
  Files here("./no/such/..");  // a folder is named as given, not made absolute or normal
  try {
    here.open_random(2, "NO SUCH FILE.VRD");
    ADD_FAILURE() << "opened";
  } catch (const FatalFileError& e) {
    EXPECT_EQ(e.dir(), "./no/such/..");
  }
}

TEST(Slots, FileWithoutReadPermissionCannotBeRead) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads any file; terminal.file_error_test runs this case as nobody";
  }
  TestDb t;
  t.write_bytes(kFile, "x");
  std::filesystem::permissions(t.path(kFile), std::filesystem::perms::none);
  FatalFileError e = open_error(t, kFile);
  EXPECT_EQ(e.kind(), FileErrorKind::kCannotRead);
  EXPECT_EQ(e.reason(), "permission denied");
  EXPECT_EQ(std::string(e.what()),
            "File cannot be read; File: T.VRD (permission denied); Looked for in: " + t.dir());
}

}  // namespace
}  // namespace vrd::db
