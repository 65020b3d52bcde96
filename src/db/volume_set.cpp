#include "db/volume_set.h"

#include <algorithm>
#include <filesystem>

#include "db/error.h"
#include "db/packed.h"

namespace vrd::db {
namespace {

constexpr int kSurnameSlot = 1;

[[noreturn]] void bad_table(const std::string& display, const VolumeFault& f) {
  const std::string where = f.line > 0 ? "line " + std::to_string(f.line) + ": " : "";
  throw FatalFileError(FileErrorKind::kBadVolumes, std::string(kVolumesFile), display,
                       where + f.message);
}

// What a loaded volume's files hold, as volumes.tsv counts it.
VolumeFacts facts_of(Files& files, const Tables& t) {
  VolumeFacts f;
  f.records = t.dims.records;
  f.surnames = t.dims.surnames;
  f.names = t.dims.names;
  f.sources = t.source_count;
  files.open_random(kSurnameSlot, kSurnameFile);
  f.first_surname = unpack_surname(files.read_record(kSurnameSlot, 1));
  f.last_surname = unpack_surname(files.read_record(kSurnameSlot, t.dims.surnames));
  files.close_all();
  return f;
}

}  // namespace

VolumeSet::VolumeSet(Files& files, const Tables& tables)
    : parts_{{&files, &tables, 0, false}}, records_(tables.dims.records) {}

std::unique_ptr<VolumeSet> VolumeSet::load(const std::string& dir, const std::string& display) {
  const std::string shown = display.empty() ? dir : display;
  const VolumeTable table = read_volume_table(dir);
  if (!table.faults.empty()) bad_table(shown, table.faults.front());
  std::unique_ptr<VolumeSet> set(new VolumeSet());
  set->set_ = true;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const VolumeRow& row = table.rows[i];
    Files& files =
        set->owned_files_.emplace_back((std::filesystem::path(dir) / row.folder).string(),
                                       (std::filesystem::path(shown) / row.folder).string());
    Tables& tables = set->owned_tables_.emplace_back(load_database(files));
    const std::vector<VolumeFault> faults =
        volume_faults(row, facts_of(files, tables), static_cast<int>(i) + 2);
    if (!faults.empty()) bad_table(shown, faults.front());
    set->parts_.push_back({&files, &tables, set->records_, continues_surname(table.rows, i)});
    set->records_ += tables.dims.records;
  }
  return set;
}

RecordPlace VolumeSet::place(long n) const {
  // The last volume whose records start at or before n.
  auto it = std::upper_bound(parts_.begin() + 1, parts_.end(), n,
                             [](long r, const Part& p) { return r <= p.before; });
  const auto v = static_cast<int>(it - parts_.begin());
  return {v, static_cast<std::int32_t>(n - parts_[static_cast<std::size_t>(v - 1)].before)};
}

long VolumeSet::letter_record(int l) const {
  if (!set_ || l == 0) return parts_.front().tables->letter_record[static_cast<std::size_t>(l)];
  for (const Part& p : parts_) {
    if (p.tables->letter_has_record[static_cast<std::size_t>(l)]) {
      return p.before + p.tables->letter_record[static_cast<std::size_t>(l)];
    }
  }
  return records_;
}

SurnamePlace VolumeSet::letter_surname(int l) const {
  const auto at = static_cast<std::size_t>(l);
  for (std::size_t v = 0; v < parts_.size(); ++v) {
    const Tables& t = *parts_[v].tables;
    if (parts_.size() == 1 || t.letter_has_surname[at]) {
      return {static_cast<int>(v) + 1, std::clamp<int>(t.letter_surname[at], 1, t.dims.surnames)};
    }
  }
  return {volumes(), parts_.back().tables->dims.surnames};
}

void VolumeSet::close_all() {
  for (const Part& p : parts_) p.files->close_all();
}

}  // namespace vrd::db
