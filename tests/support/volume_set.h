// A small database written as a volume set, each volume starting at a chosen record, so that a
// test can show the same records as one database and as a set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/raw.h"
#include "db/volumes.h"
#include "support/temp_dir.h"

namespace vrd::test {

class TestSet {
 public:
  // `whole` as TestDb::write() leaves it; the volumes start at record 1 and at each of `starts`
  // (ascending). Each volume holds the surnames owning its records (a surname with records on
  // both sides of a start is in both), the names they use, renumbered in the list's order, and
  // every source.
  TestSet(const db::RawDatabase& whole, const std::vector<int>& starts);

  const std::string& dir() const { return dir_.root(); }
  std::string path(std::string_view name) const { return dir_.path(name); }
  const std::vector<db::RawDatabase>& volumes() const { return volumes_; }
  std::vector<db::VolumeRow>& rows() { return rows_; }
  // Writes volumes.tsv from rows() again, after a test changed them.
  void write_table() const;

 private:
  TempDir dir_;
  std::vector<db::RawDatabase> volumes_;
  std::vector<db::VolumeRow> rows_;
};

}  // namespace vrd::test
