// Outside text read line by line in bounded memory: a source file or a census list. "\n" ends a
// line, a "\r" before it is dropped, and a last line without "\n" still counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrd::tool {

struct Line {
  std::string_view text;      // valid until the next call of next(); empty when too long
  std::uintmax_t length = 0;  // bytes, without the line end
  bool too_long = false;      // longer than the source's cap: its bytes were not kept
  long number = 0;            // 1-based
};

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line; false after the last. A line longer than the cap comes as too_long and the
  // reading goes on after it, so memory stays within the cap whatever the input. With
  // `skip_empty`, empty lines are passed over (and counted), a run of them at a byte's cost each.
  virtual bool next(Line& line, bool skip_empty = false) = 0;
};

// The lines of a text held in memory.
class TextLines : public LineSource {
 public:
  TextLines(std::string_view text, std::size_t max_bytes) : rest_(text), max_(max_bytes) {}
  bool next(Line& line, bool skip_empty = false) override;

 private:
  std::string_view rest_;
  std::size_t max_;
  long number_ = 0;
};

// The lines of a file. It must be a regular file and is opened without waiting, so that a FIFO or
// a device is refused instead of blocking or never ending. Throws text::Error (a file error naming
// the path): when it is missing, not a regular file, cannot be opened or a read fails (with the
// system's reason).
class FileLines : public LineSource {
 public:
  FileLines(std::string path, std::size_t max_bytes);
  ~FileLines() override;
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;
  bool next(Line& line, bool skip_empty = false) override;

 private:
  bool fill();

  std::string path_;
  std::size_t max_;
  int fd_ = -1;
  std::string buf_;
  std::size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  std::string line_;
  long number_ = 0;
};

// Whether `path` exists (as any kind of file, a dangling symbolic link too).
bool exists(const std::string& path);

}  // namespace vrd::tool
