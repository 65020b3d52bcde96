// The one error type for what a command or the viewer reports to the user: a kind, a place and a
// message. The exit status follows from the kind, here and nowhere else.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace vrd::text {

enum class ErrorKind {
  kUsage,     // the command line is wrong, or an output exists that may not be replaced
  kData,      // the input is bad
  kFile,      // a file cannot be read or written
  kInternal,  // a fault of the program itself
};

inline constexpr int kExitOk = 0;

// 2 for usage, 1 for data and files, 70 for an internal fault.
int exit_status(ErrorKind kind);

class Error : public std::runtime_error {
 public:
  // `place` names where the fault is ("events.tsv:12", a path) or is empty.
  Error(ErrorKind kind, std::string place, std::string message);
  Error(ErrorKind kind, std::string message) : Error(kind, "", std::move(message)) {}

  ErrorKind kind() const { return kind_; }
  const std::string& place() const { return place_; }
  const std::string& message() const { return message_; }

 private:
  ErrorKind kind_;
  std::string place_;
  std::string message_;
};

// Any exception as the error it reports: an Error as it is, a failed system call as a file error,
// std::logic_error (a bug) and anything else unexpected as an internal fault.
Error as_error(const std::exception& e);

}  // namespace vrd::text
