/*
 * Reads text line by line, from memory or from a file, with a cap on the length of a line.
 * TextLines cuts lines off a view; FileLines reads through a buffer that fill renews once it is
 * used up, and gathers in line_ a line that may span several fills. Both hand the result to
 * finish, so they treat "\r", the cap and line numbers alike.
 */
#include "tool/common/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/error.h"

namespace vrd::tool {
namespace {

using text::Error;
using text::ErrorKind;

constexpr std::size_t kBufferSize = 64 * 1024;

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw Error(ErrorKind::kFile, path, why);
}

// Fills `line` from the bytes of one line (without "\n"): `length` in all, of which `kept` were
// kept (at most the cap and one byte more), the last of them "\r" when `ends_cr`.
void finish(Line& line, std::string_view kept, std::uintmax_t length, bool ends_cr, std::size_t max,
            long n) {
  // The "\r" belongs to the line ending and does not count towards the cap: with a cap of 4,
  // "abcd\r" has length 5, becomes 4 and fits, and the kept bytes are cut to "abcd" below.
  if (ends_cr) --length;
  if (kept.size() > length) kept = kept.substr(0, static_cast<std::size_t>(length));
  line.length = length;
  line.too_long = length > max;
  // A line over the cap gives no text at all rather than a part of it, but still its full length
  // and number.
  line.text = line.too_long ? std::string_view() : kept;
  line.number = n;
}

}  // namespace

bool TextLines::next(Line& line, bool skip_empty) {
  if (skip_empty) {
    // When only line feeds are left, the search gives npos and min turns it into the size of the
    // rest. Skipped lines still count in number_.
    const std::size_t text = std::min(rest_.find_first_not_of('\n'), rest_.size());
    number_ += static_cast<long>(text);
    rest_.remove_prefix(text);
  }
  // Nothing after the last "\n" means no further line: "a\n" is one line, not two.
  if (rest_.empty()) return false;
  const std::size_t end = rest_.find('\n');
  std::string_view text = rest_.substr(0, end);
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  finish(line, text, text.size(), text.ends_with('\r'), max_, ++number_);
  return true;
}

FileLines::FileLines(std::string path, std::size_t max_bytes)
    : path_(std::move(path)), max_(max_bytes) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, which the
  // file type test below then refuses.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) {
    if (errno == ENOENT) fail(path_, "no such file or folder");
    fail(path_, std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // Saved first, as close may change errno. The constructor is about to throw, so the destructor
    // will not run and the descriptor must be closed here.
    const int e = errno;
    ::close(fd_);
    fail(path_, std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    fail(path_, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  }
}

FileLines::~FileLines() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileLines::fill() {
  // Returns true only with an unread byte at pos_, and overwrites the buffer only when all of it
  // is used. After the end of the file it does not read again.
  if (pos_ < len_) return true;
  if (eof_) return false;
  buf_.resize(kBufferSize);
  ssize_t got;
  do {
    got = ::read(fd_, buf_.data(), buf_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) fail(path_, std::string("cannot read: ") + std::strerror(errno));
  pos_ = 0;
  len_ = static_cast<std::size_t>(got);
  eof_ = len_ == 0;
  return len_ > 0;
}

bool FileLines::next(Line& line, bool skip_empty) {
  // Loops because a run of empty lines may go on into the next buffer.
  while (skip_empty && fill() && buf_[pos_] == '\n') {
    const char* from = buf_.data() + pos_;
    const char* end = buf_.data() + len_;
    const char* text = from;
    while (text != end && *text == '\n') ++text;
    number_ += text - from;
    pos_ += static_cast<std::size_t>(text - from);
  }
  line_.clear();
  std::uintmax_t length = 0;
  bool any = false;
  bool ends_cr = false;
  const std::size_t keep = max_ + 1;  // room for the "\r" of a line of max_ bytes
  while (fill()) {
    any = true;
    const char* from = buf_.data() + pos_;
    const auto n = len_ - pos_;
    const void* nl = std::memchr(from, '\n', n);
    const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - from) : n;
    // Only the first keep bytes are stored, so a huge line takes little memory, while length goes
    // on counting all of it.
    if (line_.size() < keep) line_.append(from, std::min(take, keep - line_.size()));
    length += take;
    // When the "\n" is the first byte of a new buffer, take is 0 and the "\r" seen at the end of
    // the previous one must still count.
    if (take > 0) ends_cr = from[take - 1] == '\r';
    pos_ += take;
    if (nl) {
      ++pos_;
      break;
    }
  }
  // An empty line sets any too, since its "\n" was there to read; only the end of the file leaves
  // it false.
  if (!any) return false;
  finish(line, line_, length, ends_cr, max_, ++number_);
  return true;
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a link whose target is gone still exists.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace vrd::tool
