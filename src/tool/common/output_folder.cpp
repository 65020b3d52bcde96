#include "tool/common/output_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/error.h"
#include "text/quote.h"

namespace vrd::tool {

using text::Error;
using text::ErrorKind;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTmpTag = "tmp";
constexpr std::string_view kOldTag = "old";

// A new, empty folder beside `out` named after it; never one that exists already.
fs::path make_beside(const fs::path& out, std::string_view tag) {
  const std::string stem =
      temporary_prefix(out.filename().string(), tag) + std::to_string(::getpid()) + "-";
  for (int n = 0;; ++n) {
    fs::path p = beside(out, stem + std::to_string(n));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p;
    if (ec) throw Error(ErrorKind::kFile, p.string(), ec.message());
  }
}

bool is_replaceable(const std::vector<std::string_view>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A folder of `dir` that `names` lets us replace: a volume folder ("1", "2", ...) when the names
// include kVolumeFolders.
bool is_our_folder(const std::vector<std::string_view>& names, const fs::directory_entry& e) {
  std::error_code ec;
  const std::string name = e.path().filename().string();
  return is_replaceable(names, std::string(kVolumeFolders)) && !name.empty() &&
         name.find_first_not_of("0123456789") == std::string::npos && !e.is_symlink(ec) &&
         e.is_directory(ec);
}

// The first entry of `dir` that is not a regular file named in `names` (nor one of our folders
// holding only such files), or "" when there is none.
std::string stranger_in(const fs::path& dir, const std::vector<std::string_view>& names) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (is_our_folder(names, *it)) {
      std::vector<std::string_view> files = names;
      std::erase(files, kVolumeFolders);
      if (const std::string inner = stranger_in(it->path(), files); !inner.empty()) {
        return name + "/" + inner;
      }
      continue;
    }
    if (!is_replaceable(names, name) || it->is_symlink(ec) || !it->is_regular_file(ec)) {
      return name;
    }
  }
  return ec ? dir.filename().string() : "";
}

// Removes the files named in `names` (and our folders of them) from `dir`, then `dir` itself if
// that leaves it empty.
void remove_ours(const fs::path& dir, const std::vector<std::string_view>& names) {
  std::error_code ec;
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (is_our_folder(names, *it)) folders.push_back(it->path());
  }
  std::vector<std::string_view> files = names;
  std::erase(files, kVolumeFolders);
  for (const fs::path& f : folders) remove_ours(f, files);
  for (std::string_view name : files) fs::remove(dir / std::string(name), ec);
  fs::remove(dir, ec);  // fails, and keeps it, when anything else is in it
}

void sync_path(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw Error(ErrorKind::kFile, p.string(),
                std::string("cannot open it to sync it: ") + std::strerror(errno));
  }
  const bool ok = ::fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  if (!ok)
    throw Error(ErrorKind::kFile, p.string(), std::string("sync failed: ") + std::strerror(e));
}

// Every file of `dir`, then `dir`, on disk: a power loss after the swap keeps the new database.
void sync_folder(const fs::path& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) sync_path(e.path());
    if (e.is_directory() && !e.is_symlink()) sync_folder(e.path());
  }
  sync_path(dir);
}

// Exchanges two folders in one step; false where the file system cannot.
bool exchange(const fs::path& a, const fs::path& b) {
#ifdef SYS_renameat2
  constexpr unsigned kExchange = 2;  // RENAME_EXCHANGE
  return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kExchange) == 0;
#else
  (void)a;
  (void)b;
  return false;
#endif
}

}  // namespace

std::string temporary_prefix(const std::string& name, std::string_view tag) {
  std::string prefix = "." + name + "." + std::string(tag) + "-";
  if (prefix.size() + kPidRoom <= kNameMax) return prefix;
  // Too long for a name of its own: a cut of the name, then a hash of the whole of it.
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  const std::string tail = std::string("~") + hex + "." + std::string(tag) + "-";
  return "." + name.substr(0, kNameMax - kPidRoom - tail.size() - 1) + tail;
}

bool is_stale(const std::string& entry, const std::string& name,
              std::initializer_list<std::string_view> tags) {
  for (std::string_view tag : tags) {
    for (const std::string& prefix :
         {"." + name + "." + std::string(tag) + "-", temporary_prefix(name, tag)}) {
      if (!entry.starts_with(prefix)) continue;
      // "PID-N" of a process that has ended.
      const std::string rest = entry.substr(prefix.size());
      const std::size_t dash = rest.find('-');
      if (dash == 0 || dash == std::string::npos || dash > 10 || dash + 1 == rest.size() ||
          rest.find_first_not_of("0123456789", dash + 1) != std::string::npos ||
          rest.find_first_not_of("0123456789") != dash) {
        continue;
      }
      const long pid = std::stol(rest.substr(0, dash));
      if (pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
      }
    }
  }
  return false;
}

fs::path beside(const fs::path& path, const std::string& name) {
  const fs::path parent = path.parent_path();
  if (name.empty()) return parent.empty() ? fs::path(".") : parent;
  return parent.empty() ? fs::path(name) : parent / name;
}

void need_parent_folder(const fs::path& path) {
  const fs::path parent = beside(path, "");
  std::error_code ec;
  const fs::file_status st = fs::status(parent, ec);
  if (fs::is_directory(st)) return;
  const std::string shown = text::sanitized(parent.string());
  if (st.type() == fs::file_type::not_found) {
    throw Error(ErrorKind::kFile, "folder " + shown + " does not exist");
  }
  if (ec) throw Error(ErrorKind::kFile, "cannot use folder " + shown + ": " + ec.message());
  throw Error(ErrorKind::kFile, shown + " is not a folder");
}

void OutputFolder::discard(const std::filesystem::path& tmp, bool swapped) const {
  std::error_code ec;
  if (swapped) {
    remove_ours(tmp, replaceable_);
  } else {
    fs::remove_all(tmp, ec);  // our own folder, holding only what fill wrote
  }
}

OutputFolder::OutputFolder(const std::string& out, bool force,
                           std::vector<std::string_view> replaceable)
    : display_(out), force_(force), replaceable_(std::move(replaceable)) {
  // Relative as given: a working folder too deep for an absolute path must not matter.
  out_ = fs::path(out).lexically_normal();
  if (out_.filename().empty()) out_ = out_.parent_path();  // "dir/" names dir
  need_parent_folder(out_);
  check_replaceable();
}

void OutputFolder::check_replaceable() {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(out_, ec);
  exists_ = fs::exists(st);
  if (!exists_) return;
  if (fs::is_symlink(st)) {
    throw Error(ErrorKind::kUsage, display_ +
                                       " is a symbolic link; not replacing it (give the folder "
                                       "it points to, or another name)");
  }
  if (!fs::is_directory(st)) {
    throw Error(ErrorKind::kUsage, display_ + " exists and is not a folder; not replacing it");
  }
  fs::directory_iterator it(out_, ec);
  if (ec) throw Error(ErrorKind::kFile, "cannot read " + display_ + ": " + ec.message());
  if (it == fs::directory_iterator()) return;
  if (!force_)
    throw Error(ErrorKind::kUsage, display_ + " already exists; use --force to replace it");
  if (const std::string name = stranger_in(out_, replaceable_); !name.empty()) {
    throw Error(ErrorKind::kUsage, display_ + " holds " + name +
                                       ", which this command did not write; not replacing it");
  }
}

std::vector<std::string> OutputFolder::remove_stale() const {
  std::vector<std::string> removed;
  std::error_code ec;
  const fs::path parent = beside(out_, "");
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!is_stale(p.filename().string(), out_.filename().string(), {kTmpTag, kOldTag}) ||
        !it->is_directory(ec) || it->is_symlink(ec) || !stranger_in(p, replaceable_).empty()) {
      continue;
    }
    remove_ours(p, replaceable_);
    removed.push_back(p.string());
  }
  return removed;
}

void OutputFolder::publish(const std::function<void(const std::string& dir)>& fill) {
  fs::path tmp;
  try {
    tmp = make_beside(out_, kTmpTag);
  } catch (const Error& e) {  // named as OUT, which the user knows, with the reason
    throw Error(ErrorKind::kFile, display_, "cannot write it: " + e.message());
  }
  bool swapped = false;  // from then on tmp holds the old folder, not only what fill wrote
  try {
    fill(tmp.string());
    sync_folder(tmp);
    // What OUT holds may have changed since the command started: look again just before.
    check_replaceable();
    if (!exists_) {
      fs::rename(tmp, out_);
    } else if (exchange(tmp, out_)) {
      swapped = true;
      remove_ours(tmp, replaceable_);  // tmp now holds the old files
    } else {
      // No exchange here: OUT is missing between the two renames, and put back if the second
      // fails.
      const fs::path old = make_beside(out_, kOldTag);
      fs::remove(old);
      fs::rename(out_, old);
      try {
        fs::rename(tmp, out_);
      } catch (...) {
        fs::rename(old, out_);
        throw;
      }
      remove_ours(old, replaceable_);
    }
    sync_path(beside(out_, ""));
  } catch (const fs::filesystem_error& e) {
    discard(tmp, swapped);
    throw Error(ErrorKind::kFile, "cannot write " + display_ + ": " + e.code().message());
  } catch (const Error& e) {
    discard(tmp, swapped);
    // A file of the temporary folder is named as the file of OUT it was to become, the folder
    // itself (and the one the old OUT is kept in) as OUT.
    if (e.kind() != ErrorKind::kFile) throw;
    const fs::path at = e.place();
    if (at.parent_path() == tmp) {
      throw Error(ErrorKind::kFile, display_ + "/" + at.filename().string(), e.message());
    }
    if (at == tmp ||
        at.filename().string().starts_with(temporary_prefix(out_.filename().string(), kOldTag))) {
      throw Error(ErrorKind::kFile, display_, "cannot write it: " + e.message());
    }
    throw;
  } catch (...) {
    discard(tmp, swapped);
    throw;
  }
}

}  // namespace vrd::tool
