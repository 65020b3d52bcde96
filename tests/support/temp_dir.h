// A fresh empty folder under $TMPDIR (or /tmp), removed with everything in it at the end.
#pragma once

#include <string>
#include <string_view>

namespace vrd::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder, or `name` inside it.
  std::string path(std::string_view name = "") const;
  const std::string& root() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace vrd::test
