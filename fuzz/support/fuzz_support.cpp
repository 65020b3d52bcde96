/*
 * Gives the fuzz targets their input pieces, their files on disk and their way of failing. An
 * input is cut into views, which are written to a named folder under a temporary root; root and
 * folders are made at first use and kept for the process, so later inputs reuse them. A failed
 * check or write ends in fail, which aborts.
 */
#include "support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "db/format.h"

namespace vrd::fuzz {
namespace fs = std::filesystem;

namespace {

class ScratchRoot {
 public:
  ScratchRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ =
        (fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "vrd-fuzz-XXXXXX");
    if (::mkdtemp(templ.data()) == nullptr) fail("mkdtemp", templ);
    root_ = templ;
  }
  ~ScratchRoot() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& folder(const std::string& name) {
    // A map never moves its elements, so references returned earlier stay valid as more folders
    // are added.
    auto [it, added] = folders_.try_emplace(name, (fs::path(root_) / name).string());
    if (added) fs::create_directories(it->second);
    return it->second;
  }

 private:
  std::string root_;
  std::map<std::string, std::string> folders_;
};

}  // namespace

// The pieces are views into the caller's bytes and must not outlive them. There is always at least
// one, so an empty input gives one empty piece.
std::vector<std::string_view> cut(std::string_view input, std::size_t pieces) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < pieces) {
    const std::size_t at = input.find(kCut);
    if (at == std::string_view::npos) break;
    out.push_back(input.substr(0, at));
    input.remove_prefix(at + kCut.size());
  }
  out.push_back(input);
  return out;
}

const std::string& scratch(const std::string& name) {
  static ScratchRoot root;  // destroyed, and so removed, when the process exits
  return root.folder(name);
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test so that a failure while flushing the last bytes is seen too.
  out.close();
  if (!out) fail("write_file", path);
}

void write_database_files(const std::string& dir, const std::vector<std::string_view>& pieces) {
  const std::string_view files[] = {db::kRecordFile, db::kSurnameFile, db::kNameFile,
                                    db::kSourceFile, db::kIndexFile};
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const std::string path = (fs::path(dir) / std::string(files[i])).string();
    if (i < pieces.size()) {
      write_file(path, pieces[i]);
    } else {
      std::error_code ec;
      fs::remove(path, ec);
    }
  }
}

std::string printable(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
  // No destructors run on abort, so the scratch folder stays behind with the files of the failing
  // input.
  std::abort();
}

}  // namespace vrd::fuzz
