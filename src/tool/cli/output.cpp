/*
 * Collects output in a fixed buffer and sends it to the descriptor when the buffer fills, on a
 * flush and at finish. The first error sticks: from then on drain discards what it holds and
 * fails, so a later write cannot hide lost output.
 */
#include "tool/cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vrd::tool {

FdOutput::~FdOutput() {
  if (fd_ >= 0) finish();
}

bool FdOutput::drain() {
  const char* p = pbase();
  while (p < pptr() && error_ == 0) {
    const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    p += n;
  }
  setp(buf_, buf_ + sizeof buf_);  // what could not be written is dropped: the error stays
  return error_ == 0;
}

FdOutput::int_type FdOutput::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  // The drain has just emptied the buffer, so there is room for the character; eof means there is
  // none to store.
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int FdOutput::sync() {
  return drain() ? 0 : -1;
}

std::string FdOutput::finish() {
  if (fd_ >= 0) {
    drain();
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }
  return error_ == 0 ? "" : std::strerror(error_);
}

}  // namespace vrd::tool
