// Standard output as vrdtool writes it: a stream buffer over a file descriptor that keeps the
// reason of the first write that failed, so that lost output is reported and never taken for
// success.
#pragma once

#include <streambuf>
#include <string>

namespace vrd::tool {

class FdOutput : public std::streambuf {
 public:
  explicit FdOutput(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  ~FdOutput() override;
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  // Writes what is held and closes the descriptor; the reason of the first failure of a write
  // or of the close ("No space left on device"), or "" when every byte went out.
  std::string finish();

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  int error_ = 0;  // errno of the first failure
  char buf_[64 * 1024];
};

}  // namespace vrd::tool
