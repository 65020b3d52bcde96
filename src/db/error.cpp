#include "db/error.h"

#include <utility>

namespace vrd::db {

std::string_view message_of(FileErrorKind kind) {
  switch (kind) {
    case FileErrorKind::kNotFound:
      return "File not found";
    case FileErrorKind::kCannotRead:
      return "File cannot be read";
    case FileErrorKind::kBadRecordNumber:
      return "Bad record number";
    case FileErrorKind::kPastEnd:
      return "Input past end of file";
    case FileErrorKind::kBadLength:
      return "Bad file length";
    case FileErrorKind::kLineTooLong:
      return "Line too long";
    case FileErrorKind::kBadVolumes:
      return "Bad volume table";
  }
  return "File error";
}

std::vector<std::string> report_lines(const FatalFileError& e) {
  const std::string reason = e.reason().empty() ? "" : " (" + e.reason() + ")";
  return {std::string(message_of(e.kind())), "File: " + e.file() + reason,
          "Looked for in: " + e.dir()};
}

FatalFileError::FatalFileError(FileErrorKind kind, std::string file, std::string dir,
                               std::string reason)
    : text::Error(text::ErrorKind::kFile, std::string(message_of(kind)) + "; File: " + file +
                                              (reason.empty() ? "" : " (" + reason + ")") +
                                              "; Looked for in: " + dir),
      kind_(kind),
      file_(std::move(file)),
      dir_(std::move(dir)),
      reason_(std::move(reason)) {}

}  // namespace vrd::db
