// The file slots 1..3 and the three ways of reading a database file: random access to 10-byte
// records, text lines, and a stream of 16-bit integers. Files are only ever opened read-only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/error.h"
#include "db/format.h"

namespace vrd::db {

inline constexpr int kSlots = 3;

class Files {
 public:
  // Files are looked for in `dir`; errors name the folder as `display_name` (by default `dir` as
  // given).
  // The viewer opens the current directory as "." and names it by its absolute path: opening by
  // that path would also need every folder above it to be open to the user.
  explicit Files(std::string dir = ".", std::string display_name = "");
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Each throws FatalFileError: kNotFound when the file is not there, kCannotRead (with the
  // reason) when it cannot be opened or is no regular file (a folder, FIFO or device). None of
  // them waits. Opening into a slot in use is a programming error (std::logic_error).
  void open_random(int slot, std::string_view name);
  void open_text(int slot, std::string_view name);
  void open_binary(int slot, std::string_view name);

  // Record n (1-based) of the random-access file in `slot`. n <= 0 throws kBadRecordNumber; a
  // record reaching past the end of the file throws kPastEnd.
  RecordBytes read_record(int slot, std::int32_t n);

  // The next line of the text file in `slot`: up to byte 13 (a following byte 10 is skipped),
  // bytes 0 dropped. Throws kPastEnd when the end (physical, or a byte 26) has been reached, and
  // kLineTooLong when the line's text is longer than `max_chars` characters (or takes more than
  // max_stored_bytes(max_chars) bytes, whatever it decodes to). The line is returned packed.
  std::string read_line(int slot, std::size_t max_chars = kMaxSourceLineChars);
  // The next line as read_line reads it, whatever its length: at most `max_bytes` of it kept in
  // `bytes`, its whole length (bytes 0 included, the line end not) in `stored`. Memory stays
  // within `max_bytes` however long the line is.
  struct CappedLine {
    std::string bytes;
    std::uintmax_t stored = 0;
  };
  CappedLine read_capped_line(int slot, std::size_t max_bytes);
  // True when nothing is left to read or the next byte is 26 (text) / nothing is left (binary).
  bool at_end(int slot);
  // The next 16-bit little-endian integer of the binary file in `slot`; bytes past the end read
  // as 0, and from then on at_end() is true.
  std::int16_t read_i16(int slot);

  // The size in bytes of the file in `slot`.
  std::uintmax_t size(int slot);
  // Throws FatalFileError(kind) naming the file in `slot`.
  [[noreturn]] void fail(int slot, FileErrorKind kind);

  void close(int slot);
  void close_all();
  const std::string& dir() const { return dir_; }
  const std::string& display_name() const { return display_name_; }

 private:
  enum class Mode { kRandom, kText, kBinary };
  struct Open;
  Open& slot_ref(int slot);
  void open(int slot, std::string_view name, Mode mode);

  std::string dir_;
  std::string display_name_;
  std::array<std::unique_ptr<Open>, kSlots + 1> slots_;
  int opens_ = 0;  // every open since construction, for the tests' inspector

  friend struct FilesInspector;  // tests/support/inspect.h
};

}  // namespace vrd::db
