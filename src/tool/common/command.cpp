/*
 * Gives the commands one way to write files and folders and to word their results and errors. The
 * helpers throw an Error made of a kind, the command or path concerned and a reason, while
 * findings_failure returns its Error instead. publish_database sets the order on the output side:
 * stale folders go first, then the new folder is written, then its sizes are reported.
 */
#include "tool/common/command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "db/raw.h"
#include "text/quote.h"
#include "tool/common/findings.h"
#include "tool/common/output_folder.h"

namespace vrd::tool {

namespace fs = std::filesystem;

void usage_error(std::string_view command, const std::string& message) {
  throw Error(ErrorKind::kUsage, std::string(command), message);
}

void write_file(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int error = fd < 0 ? errno : 0;
  // One write may take only part of the bytes, so the view shrinks by what went out: after 4 of
  // 10, the next call gets the remaining 6. Empty input skips the loop and leaves an empty file.
  while (error == 0 && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno; it counts as an I/O error, or the loop would not end.
    if (n <= 0) error = n < 0 ? errno : EIO;
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // The descriptor is closed after a failed write too, and the earlier error is kept over that of
  // the close.
  if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    throw Error(ErrorKind::kFile, path, std::string("cannot write: ") + std::strerror(error));
  }
}

void need_folder(const std::string& dir) {
  std::error_code ec;
  // With an error_code, a path that cannot be examined gives false instead of a filesystem_error.
  if (!fs::is_directory(dir, ec)) throw Error(ErrorKind::kFile, dir, "no such file or folder");
}

std::string dimensions(long surnames, long names, long records, long sources) {
  return "surnames " + std::to_string(surnames) + ", names " + std::to_string(names) +
         ", records " + std::to_string(records) + ", sources " + std::to_string(sources);
}

std::string dimensions(const db::RawDatabase& d) {
  return dimensions(static_cast<long>(d.surnames.size()), static_cast<long>(d.names.size()),
                    static_cast<long>(d.records.size()), static_cast<long>(d.sources.size()));
}

void remove_stale(const OutputFolder& folder, std::ostream& err) {
  for (const std::string& p : folder.remove_stale()) {
    err << "vrdtool: removed the temporary folder " << text::sanitized(p)
        << " that an interrupted run left\n";
  }
}

void publish_database(const db::RawDatabase& d, const std::string& out_dir, OutputFolder& folder,
                      std::ostream& out, std::ostream& err) {
  remove_stale(folder, err);
  folder.publish([&](const std::string& dir) { db::write_database(d, dir); });
  // Reached only when publish returned, so a failed write never reports success.
  out << "wrote " << text::sanitized(out_dir) << ": " << dimensions(d) << '\n';
}

// Without errors only warnings can have failed the command, which takes --strict, so the message
// says so: "0 errors, 2 warnings (--strict)".
Error findings_failure(const std::string& dir, const Findings& f) {
  return Error(ErrorKind::kData, dir,
               std::to_string(f.errors()) + (f.errors() == 1 ? " error, " : " errors, ") +
                   std::to_string(f.warnings()) + (f.warnings() == 1 ? " warning" : " warnings") +
                   (f.errors() == 0 ? " (--strict)" : ""));
}

}  // namespace vrd::tool
