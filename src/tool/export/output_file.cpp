#include "tool/export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/error.h"
#include "text/quote.h"
#include "tool/common/output_folder.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTmpTag = "tmp";

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string reason() {
  return std::strerror(errno);
}

}  // namespace

std::string display_path(const std::string& path) {
  const std::string q = text::quoted(path, path.size());
  return q.substr(1, q.size() - 2) == path ? path : q;
}

OutputFile::OutputFile(const std::string& file, bool force) : display_(display_path(file)) {
  if (file.empty() || file == "-") return;
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(file, ec);
  const fs::file_status st = fs::status(file, ec);
  if (fs::is_directory(st)) {
    throw text::Error(text::ErrorKind::kUsage, display_ + " is a folder; give the name of a file");
  }
  // A link to nothing is an existing FILE too: --force replaces the link itself, and its target
  // is never created.
  const bool dangling = fs::is_symlink(link) && !fs::exists(st);
  if (fs::is_regular_file(st) || dangling) {
    if (!force) {
      throw text::Error(
          text::ErrorKind::kUsage,
          display_ +
              (dangling ? " already exists (a symbolic link to nothing)" : " already exists") +
              "; use --force to replace it");
    }
    if (dangling) {
      path_ = file;
    } else {
      path_ = fs::canonical(file, ec);  // a link is replaced at its target
      if (ec) {
        throw text::Error(text::ErrorKind::kFile, "cannot read " + display_ + ": " + ec.message());
      }
      exists_ = true;
    }
    kind_ = Kind::kReplaced;
    need_parent_folder(path_);
    return;
  }
  if (fs::exists(st)) {
    path_ = file;
    kind_ = Kind::kDirect;
    return;
  }
  // Relative as given: a working folder too deep for an absolute path must not matter.
  path_ = fs::path(file).lexically_normal();
  need_parent_folder(path_);
  kind_ = Kind::kReplaced;
}

void OutputFile::write(std::string_view bytes, std::ostream& out) const {
  if (kind_ == Kind::kStandardOutput) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return;  // checked with the rest of standard output when the command ends
  }
  if (kind_ == Kind::kDirect) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
      throw text::Error(text::ErrorKind::kFile, "cannot open " + display_ + ": " + reason());
    std::string why;
    if (!write_all(fd, bytes)) why = reason();
    if (::close(fd) != 0 && why.empty()) why = reason();
    if (!why.empty())
      throw text::Error(text::ErrorKind::kFile, "cannot write " + display_ + ": " + why);
    return;
  }
  // A new name beside the file, so that the rename stays on its file system; temporary files of
  // ended runs beside it go first.
  const std::string name = path_.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(beside(path_, ""), ec), end; !ec && it != end; it.increment(ec)) {
    if (is_stale(it->path().filename().string(), name, {kTmpTag}) && it->is_regular_file(ec) &&
        !it->is_symlink(ec)) {
      fs::remove(it->path(), ec);
    }
  }
  const std::string stem =
      beside(path_, temporary_prefix(name, kTmpTag) + std::to_string(::getpid()) + "-").string();
  std::string tmp;
  int fd = -1;
  for (int n = 0; fd < 0; ++n) {
    tmp = stem + std::to_string(n);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      throw text::Error(text::ErrorKind::kFile,
                        "cannot create " + display_path(tmp) + ": " + reason());
    }
  }
  std::string why;  // the first failure
  if (!write_all(fd, bytes)) why = reason();
  struct stat old;
  if (why.empty() && exists_ && ::stat(path_.c_str(), &old) == 0 &&
      ::fchmod(fd, old.st_mode & 07777) != 0) {
    why = reason();
  }
  // On disk before it takes the name, and the name on disk after: a power loss leaves the old
  // file or the new one.
  if (why.empty() && ::fsync(fd) != 0) why = reason();
  if (::close(fd) != 0 && why.empty()) why = reason();
  if (why.empty() && ::rename(tmp.c_str(), path_.c_str()) == 0) {
    const int dir = ::open(beside(path_, "").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (!synced) why = reason();
    if (dir >= 0) ::close(dir);
    if (synced) return;
    throw text::Error(text::ErrorKind::kFile, "cannot sync the folder of " + display_ + ": " + why);
  }
  if (why.empty()) why = reason();
  ::unlink(tmp.c_str());
  throw text::Error(text::ErrorKind::kFile, "cannot write " + display_ + ": " + why);
}

}  // namespace vrd::tool
