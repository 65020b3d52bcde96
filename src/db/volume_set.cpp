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

// The line of volumes.tsv that volume v (1-based) is on.
int line_of(int v) {
  return v + 1;
}

VolumeSet::VolumeSet(Files& files, const Tables& tables)
    : parts_{{&files, &tables, 0, false, {}}}, records_(tables.dims.records) {}

const Tables& VolumeSet::tables(int v) const {
  const Part& p = parts_.at(static_cast<std::size_t>(v - 1));
  if (p.tables == nullptr) p.tables = &read_tables(p, v);
  return *p.tables;
}

const Tables& VolumeSet::read_tables(const Part& p, int v) const {
  Files loader(p.files->dir(), p.files->display_name());
  const Tables& t = owned_tables_.emplace_back(load_database(loader));
  const std::vector<VolumeFault> faults = volume_faults(p.row, facts_of(loader, t), line_of(v));
  if (!faults.empty()) bad_table(display_, faults.front());
  return t;
}

std::unique_ptr<VolumeSet> VolumeSet::load(const std::string& dir, const std::string& display) {
  const std::string shown = display.empty() ? dir : display;
  const VolumeTable table = read_volume_table(dir);
  if (!table.faults.empty()) bad_table(shown, table.faults.front());
  std::unique_ptr<VolumeSet> set(new VolumeSet());
  set->set_ = true;
  set->display_ = shown;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const VolumeRow& row = table.rows[i];
    Files& files =
        set->owned_files_.emplace_back((std::filesystem::path(dir) / row.folder).string(),
                                       (std::filesystem::path(shown) / row.folder).string());
    // The record numbers of the whole set follow from the record files: they must agree with
    // the table before any is shown. The rest of each row is checked with the volume's tables.
    VolumeFacts sizes{count_records(files, kRecordFile),
                      count_records(files, kSurnameFile),
                      row.names,
                      row.sources,
                      row.first_surname,
                      row.last_surname};
    const std::vector<VolumeFault> faults =
        volume_faults(row, sizes, line_of(static_cast<int>(i) + 1));
    if (!faults.empty()) bad_table(shown, faults.front());
    set->parts_.push_back({&files, nullptr, set->records_, continues_surname(table.rows, i), row});
    set->records_ += sizes.records;
  }
  // A set of one volume loads as the database it is.
  if (set->volumes() == 1) set->tables(1);
  return set;
}

RecordPlace VolumeSet::place(long n) const {
  // The last volume whose records start at or before n.
  auto it = std::upper_bound(parts_.begin() + 1, parts_.end(), n,
                             [](long r, const Part& p) { return r <= p.before; });
  const auto v = static_cast<int>(it - parts_.begin());
  return {v, static_cast<std::int32_t>(n - parts_[static_cast<std::size_t>(v - 1)].before)};
}

bool VolumeSet::may_hold(int v, int l) const {
  const VolumeRow& row = parts_[static_cast<std::size_t>(v - 1)].row;
  const int first = letter_number(row.first_surname), last = letter_number(row.last_surname);
  return first == 0 || last == 0 || (first <= l && l <= last);
}

long VolumeSet::letter_record(int l) const {
  const auto at = static_cast<std::size_t>(l);
  if (!set_ || l == 0) return tables(1).letter_record[at];
  for (int v = 1; v <= volumes(); ++v) {
    if (may_hold(v, l) && tables(v).letter_has_record[at])
      return before(v) + tables(v).letter_record[at];
  }
  return records_;
}

SurnamePlace VolumeSet::letter_surname(int l) const {
  const auto at = static_cast<std::size_t>(l);
  for (int v = 1; v <= volumes(); ++v) {
    if (set_ && !may_hold(v, l)) continue;
    const Tables& t = tables(v);
    if (!set_ || t.letter_has_surname[at]) {
      return {v, std::clamp<int>(t.letter_surname[at], 1, t.dims.surnames)};
    }
  }
  return {volumes(), tables(volumes()).dims.surnames};
}

void VolumeSet::close_all() {
  for (const Part& p : parts_) p.files->close_all();
}

}  // namespace vrd::db
