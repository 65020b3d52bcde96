// The one error of vrdtool: a message for standard error and the exit status it ends with.
#pragma once

#include <stdexcept>
#include <string>

namespace vrd::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadData = 1;
inline constexpr int kExitUsage = 2;

class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message, int status = kExitBadData)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// "FILE:LINE: what", or "FILE: what" when line is 0.
inline std::string at(const std::string& file, int line, const std::string& what) {
  return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
}

}  // namespace vrd::tool
