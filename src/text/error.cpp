#include "text/error.h"

#include <new>
#include <system_error>
#include <utility>

namespace vrd::text {

int exit_status(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kUsage:
      return 2;
    case ErrorKind::kData:
    case ErrorKind::kFile:
      return 1;
    case ErrorKind::kInternal:
      break;
  }
  return 70;
}

Error::Error(ErrorKind kind, std::string place, std::string message)
    : std::runtime_error(place.empty() ? message : place + ": " + message),
      kind_(kind),
      place_(std::move(place)),
      message_(std::move(message)) {}

Error as_error(const std::exception& e) {
  if (const auto* error = dynamic_cast<const Error*>(&e)) return *error;
  if (dynamic_cast<const std::bad_alloc*>(&e)) return Error(ErrorKind::kInternal, "out of memory");
  // A system call that failed (std::filesystem, streams) is a file the system refused.
  if (dynamic_cast<const std::system_error*>(&e)) return Error(ErrorKind::kFile, e.what());
  return Error(ErrorKind::kInternal, std::string("internal error: ") + e.what());
}

}  // namespace vrd::text
