// The fatal error of the database layer: what went wrong and with which file, a file error of
// the one error type whose message is the report on one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/error.h"

namespace vrd::db {

// kCannotRead: the file exists but cannot be opened for reading, or is not a regular file.
// kBadLength: a record or surname file that is empty, not whole records or too large, or a name
// list of too many lines. kLineTooLong: a line of a text file longer than its texts may be.
// kBadVolumes: a volume set's volumes.tsv that does not read or disagrees with its volumes.
enum class FileErrorKind {
  kNotFound,
  kCannotRead,
  kBadRecordNumber,
  kPastEnd,
  kBadLength,
  kLineTooLong,
  kBadVolumes
};

// "File not found", "File cannot be read", "Bad record number", "Input past end of file",
// "Bad file length", "Line too long", "Bad volume table".
std::string_view message_of(FileErrorKind kind);

class FatalFileError;

// The report of a fatal file error, one line each: what failed, "File: NAME", "Looked for in: DIR".
// The viewer shows these lines; vrdtool prints them on one line, joined by "; ".
std::vector<std::string> report_lines(const FatalFileError& e);

class FatalFileError : public text::Error {
 public:
  // `file` is the file's name, `dir` the folder it was looked for in, `reason` why it cannot be
  // read ("permission denied"), or empty.
  FatalFileError(FileErrorKind kind, std::string file, std::string dir, std::string reason = "");
  FileErrorKind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  const std::string& dir() const { return dir_; }
  const std::string& reason() const { return reason_; }

 private:
  FileErrorKind kind_;
  std::string file_;
  std::string dir_;
  std::string reason_;
};

}  // namespace vrd::db
