/*
 * Makes a uniquely named folder for one object's lifetime and deletes the whole tree in the
 * destructor.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vrd::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  std::string templ = (fs::path(base) / "vrd-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so templ holds the real path afterwards.
  if (::mkdtemp(templ.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder under " + base);
  }
  dir_ = templ;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string TempDir::path(std::string_view name) const {
  return name.empty() ? dir_ : (fs::path(dir_) / name).string();
}

}  // namespace vrd::test
