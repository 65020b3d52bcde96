#include "db/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "db/error.h"
#include "db/packed.h"
#include "text/ascii.h"

namespace vrd::db {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

void check_slot(int slot) {
  if (slot < 1 || slot > kSlots) {
    throw std::logic_error("file slot " + std::to_string(slot) + " is not one of 1.." +
                           std::to_string(kSlots));
  }
}

// Why a file that is there could not be opened, from open's errno.
std::string open_failure(int error) {
  if (error == EACCES || error == EPERM) return "permission denied";
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = text::ascii_lower(text[0]);
  return text;
}

}  // namespace

// One open file: its descriptor; for the sequential modes a read-ahead buffer, for random access
// the whole file once a record is read (a file the format can hold is at most 327670 bytes).
struct Files::Open {
  int fd = -1;
  Files::Mode mode = Files::Mode::kRandom;
  std::string name;
  std::string dir;
  std::vector<std::uint8_t> buf;
  std::size_t pos = 0;  // next unread byte of buf
  std::size_t len = 0;  // bytes held in buf
  bool eof = false;     // the physical end has been reached by a refill
  bool whole = false;   // random access: buf holds the whole file

  ~Open() {
    if (fd >= 0) ::close(fd);
  }

  [[noreturn]] void fail(FileErrorKind kind, std::string reason = "") const {
    throw FatalFileError(kind, name, dir, std::move(reason));
  }

  // Reads the whole of a random-access file that the format can hold into its buffer, so that
  // browsing costs no system call per record; false for a larger one, which is read per record.
  bool load_whole() {
    struct stat st {};
    constexpr off_t kMost = static_cast<off_t>(kMaxCount) * kRecordSize;
    if (::fstat(fd, &st) != 0 || st.st_size > kMost) return false;
    buf.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    while (have < buf.size()) {
      const ssize_t got =
          ::pread(fd, buf.data() + have, buf.size() - have, static_cast<off_t>(have));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // the file shrank: what was read is all there is
      have += static_cast<std::size_t>(got);
    }
    buf.resize(have);
    whole = true;
    return true;
  }

  // Makes at least one byte available; false at the physical end.
  bool fill() {
    if (pos < len) return true;
    if (eof) return false;
    buf.resize(kBufferSize);
    ssize_t got;
    do {
      got = ::read(fd, buf.data(), buf.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) fail(FileErrorKind::kPastEnd);  // an unreadable file yields no more input
    pos = 0;
    len = static_cast<std::size_t>(got);
    if (len == 0) eof = true;
    return len > 0;
  }
  // The next byte without taking it, or -1 at the physical end.
  int peek() { return fill() ? buf[pos] : -1; }
  int get() { return fill() ? buf[pos++] : -1; }
};

Files::Files(std::string dir, std::string display_name)
    : dir_(std::move(dir)), display_name_(display_name.empty() ? dir_ : std::move(display_name)) {}

Files::~Files() = default;

Files::Open& Files::slot_ref(int slot) {
  check_slot(slot);
  if (!slots_[slot]) throw std::logic_error("file slot " + std::to_string(slot) + " is not open");
  return *slots_[slot];
}

void Files::open(int slot, std::string_view name, Mode mode) {
  check_slot(slot);
  if (slots_[slot]) {
    throw std::logic_error("file slot " + std::to_string(slot) + " is already in use by " +
                           slots_[slot]->name);
  }
  auto f = std::make_unique<Open>();
  f->mode = mode;
  f->name = std::string(name);
  f->dir = display_name_;
  std::string path = (std::filesystem::path(dir_) / f->name).string();
  // O_NONBLOCK: opening a FIFO or a device must not wait for a writer or a carrier. Only a
  // regular file is read, and its reads never wait, so the flag is cleared again.
  f->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (f->fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) f->fail(FileErrorKind::kNotFound);
    f->fail(FileErrorKind::kCannotRead, open_failure(errno));
  }
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) f->fail(FileErrorKind::kCannotRead, open_failure(errno));
  if (!S_ISREG(st.st_mode)) f->fail(FileErrorKind::kCannotRead, "not a regular file");
  const int flags = ::fcntl(f->fd, F_GETFL);
  if (flags < 0 || ::fcntl(f->fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    f->fail(FileErrorKind::kCannotRead, open_failure(errno));
  }
  slots_[slot] = std::move(f);
  ++opens_;
}

void Files::open_random(int slot, std::string_view name) {
  open(slot, name, Mode::kRandom);
}
void Files::open_text(int slot, std::string_view name) {
  open(slot, name, Mode::kText);
}
void Files::open_binary(int slot, std::string_view name) {
  open(slot, name, Mode::kBinary);
}

RecordBytes Files::read_record(int slot, std::int32_t n) {
  Open& f = slot_ref(slot);
  if (f.mode != Mode::kRandom) throw std::logic_error(f.name + " is not open for random access");
  if (n <= 0) f.fail(FileErrorKind::kBadRecordNumber);
  RecordBytes rec{};
  const auto from = static_cast<std::size_t>(n - 1) * kRecordSize;
  if (f.whole || f.load_whole()) {
    if (from + rec.size() > f.buf.size()) f.fail(FileErrorKind::kPastEnd);
    std::copy_n(f.buf.begin() + static_cast<std::ptrdiff_t>(from), rec.size(), rec.begin());
    return rec;
  }
  off_t at = static_cast<off_t>(n - 1) * kRecordSize;
  std::size_t have = 0;
  while (have < rec.size()) {
    ssize_t got = ::pread(f.fd, rec.data() + have, rec.size() - have, at + have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) f.fail(FileErrorKind::kPastEnd);
    have += static_cast<std::size_t>(got);
  }
  return rec;
}

Files::CappedLine Files::read_capped_line(int slot, std::size_t max_bytes) {
  Open& f = slot_ref(slot);
  if (f.mode != Mode::kText) throw std::logic_error(f.name + " is not open as text");
  if (at_end(slot)) f.fail(FileErrorKind::kPastEnd);
  CappedLine line;
  // Keeps the bytes of [from, to), but no more than max_bytes in all; bytes 0 are dropped.
  auto keep = [&](const std::uint8_t* from, const std::uint8_t* to) {
    const auto n = static_cast<std::uintmax_t>(to - from);
    const std::uintmax_t room = line.stored < max_bytes ? max_bytes - line.stored : 0;
    line.stored += n;
    const auto k = static_cast<std::size_t>(std::min(n, room));
    if (k == 0) return;
    if (std::memchr(from, 0, k) == nullptr) {
      line.bytes.append(reinterpret_cast<const char*>(from), k);
    } else {
      std::remove_copy(from, from + k, std::back_inserter(line.bytes), 0);
    }
  };
  // The first byte 13 or 26 of [from, end), or end.
  auto line_stop = [](const std::uint8_t* from, const std::uint8_t* end) {
    const auto n = static_cast<std::size_t>(end - from);
    const void* cr = std::memchr(from, kLineEnd, n);
    const auto* stop = cr ? static_cast<const std::uint8_t*>(cr) : end;
    const void* eof = std::memchr(from, kFileEnd, static_cast<std::size_t>(stop - from));
    return eof ? static_cast<const std::uint8_t*>(eof) : stop;
  };
  bool after_lf = false;  // the previous byte taken into the line was a 10
  while (f.fill()) {
    const std::uint8_t* from = f.buf.data() + f.pos;
    const std::uint8_t* const end = f.buf.data() + f.len;
    const std::uint8_t* const stop = line_stop(from, end);
    if (stop != from) after_lf = stop[-1] == '\n';
    keep(from, stop);
    f.pos += static_cast<std::size_t>(stop - from);
    if (stop == end) continue;
    if (*stop == kFileEnd) break;  // left unread: it ends the file
    ++f.pos;
    if (after_lf) {  // a 13 right after a 10 of the line belongs to the line
      keep(stop, stop + 1);
      after_lf = false;
      continue;
    }
    if (f.peek() == '\n') f.get();
    break;
  }
  return line;
}

std::string Files::read_line(int slot, std::size_t max_chars) {
  CappedLine line = read_capped_line(slot, max_stored_bytes(max_chars));
  if (line.stored > max_stored_bytes(max_chars) || unpacked_size(line.bytes) > max_chars) {
    fail(slot, FileErrorKind::kLineTooLong);
  }
  return std::move(line.bytes);
}

bool Files::at_end(int slot) {
  Open& f = slot_ref(slot);
  if (f.mode == Mode::kRandom) throw std::logic_error(f.name + " is open for random access");
  int c = f.peek();
  return c < 0 || (f.mode == Mode::kText && c == kFileEnd);
}

std::int16_t Files::read_i16(int slot) {
  Open& f = slot_ref(slot);
  if (f.mode != Mode::kBinary) throw std::logic_error(f.name + " is not open for binary reading");
  int lo = f.get();
  int hi = f.get();
  std::uint8_t b[2] = {static_cast<std::uint8_t>(lo < 0 ? 0 : lo),
                       static_cast<std::uint8_t>(hi < 0 ? 0 : hi)};
  return read_le16(b);
}

std::uintmax_t Files::size(int slot) {
  Open& f = slot_ref(slot);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) f.fail(FileErrorKind::kPastEnd);
  return static_cast<std::uintmax_t>(st.st_size);
}

void Files::fail(int slot, FileErrorKind kind) {
  slot_ref(slot).fail(kind);
}

void Files::close(int slot) {
  check_slot(slot);
  slots_[slot].reset();
}

void Files::close_all() {
  for (auto& s : slots_) s.reset();
}

}  // namespace vrd::db
