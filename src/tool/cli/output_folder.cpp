/*
 * Checks that a folder may be written or replaced, then puts a new one there by renaming. The
 * constructor does the refusing and records in exists_ whether the folder is there; publish uses
 * that to choose between a single rename and a swap. The temporary folders sit in the same parent
 * because rename cannot move a folder across file systems.
 */
#include "tool/cli/output_folder.h"

#include <unistd.h>

#include <algorithm>

#include "tool/common/failure.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

// A new, empty folder beside `out` named after it; never one that exists already.
fs::path make_beside(const fs::path& out, std::string_view tag) {
  const std::string stem = "." + out.filename().string() + "." + std::string(tag) + "-" +
                           std::to_string(::getpid()) + "-";
  for (int n = 0;; ++n) {
    fs::path p = out.parent_path() / (stem + std::to_string(n));
    std::error_code ec;
    // For a folder that exists already, create_directory returns false and leaves ec clear, so the
    // loop goes on to the next number.
    if (fs::create_directory(p, ec)) return p;
    if (ec) throw Failure("cannot create " + p.string() + ": " + ec.message());
  }
}

}  // namespace

OutputFolder::OutputFolder(const std::string& out, bool force,
                           std::vector<std::string_view> replaceable)
    : shown_(out) {
  out_ = fs::absolute(out).lexically_normal();
  if (out_.filename().empty()) out_ = out_.parent_path();  // "dir/" names dir
  std::error_code ec;
  if (!fs::is_directory(out_.parent_path(), ec)) {
    throw Failure("folder " + out_.parent_path().string() + " does not exist");
  }
  // symlink_status does not follow links: a link to a folder counts as existing but not as a
  // folder, and is refused below.
  fs::file_status st = fs::symlink_status(out_, ec);
  if (!fs::exists(st)) return;
  exists_ = true;
  if (!fs::is_directory(st))
    throw Failure(shown_ + " exists and is not a folder; not replacing it");
  fs::directory_iterator it(out_, ec), end;
  if (ec) throw Failure("cannot read " + shown_ + ": " + ec.message());
  if (it == end) return;
  if (!force) throw Failure(shown_ + " already exists; use --force to replace it");
  for (; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool known = std::find(replaceable.begin(), replaceable.end(), name) != replaceable.end();
    // is_regular_file follows links, so a link to a regular file would pass without the separate
    // test for links.
    if (!known || !it->is_regular_file(ec) || it->is_symlink(ec)) {
      throw Failure(shown_ + " holds " + name +
                    ", which this command did not write; not replacing it");
    }
  }
}

void OutputFolder::publish(const std::function<void(const std::string& dir)>& fill) {
  // Made outside the try block: if this throws, there is no temporary folder to remove yet.
  const fs::path tmp = make_beside(out_, "tmp");
  try {
    fill(tmp.string());
    if (!exists_) {
      fs::rename(tmp, out_);
      return;
    }
    // Swap in the new folder; the old one is put back if the second rename fails.
    const fs::path old = make_beside(out_, "old");
    // make_beside claimed the name by creating an empty folder; it goes again so that the old
    // folder can take the name.
    fs::remove(old);
    fs::rename(out_, old);
    try {
      fs::rename(tmp, out_);
    } catch (...) {
      fs::rename(old, out_);
      throw;
    }
    // The new folder is in place by now, so failing to delete the old one does not fail the
    // command.
    std::error_code ec;
    fs::remove_all(old, ec);
  } catch (const fs::filesystem_error& e) {
    std::error_code ec;
    fs::remove_all(tmp, ec);
    throw Failure("cannot write " + shown_ + ": " + e.code().message());
  } catch (...) {
    std::error_code ec;
    fs::remove_all(tmp, ec);
    throw;
  }
}

}  // namespace vrd::tool
