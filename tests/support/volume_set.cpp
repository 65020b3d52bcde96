#include "support/volume_set.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "db/record_text.h"
#include "search/soundalike/soundalike.h"

namespace vrd::test {

TestSet::TestSet(const db::RawDatabase& whole, const std::vector<int>& starts) {
  std::vector<long> bounds = {1};
  for (int s : starts) bounds.push_back(s);
  bounds.push_back(static_cast<long>(whole.records.size()) + 1);
  db::SurnameScan scan;
  const auto& first = whole.first_record;
  auto owner = [&](long r) {
    return scan.owner(r, static_cast<int>(first.size()), [&](int k) { return first[k - 1]; });
  };
  for (std::size_t v = 0; v + 1 < bounds.size(); ++v) {
    db::RawDatabase d;
    d.sources = whole.sources;
    std::map<int, std::int16_t> name_no;  // whole list's number -> the volume's
    for (long r = bounds[v]; r < bounds[v + 1]; ++r) {
      const db::EventRecord& rec = whole.records[static_cast<std::size_t>(r - 1)];
      for (int n : {rec.given, rec.second}) {
        if (n > 0) name_no.emplace(n, 0);
      }
    }
    for (auto& [n, mine] : name_no) {
      d.names.push_back(whole.names[static_cast<std::size_t>(n - 1)]);
      mine = static_cast<std::int16_t>(d.names.size());
    }
    int last_owner = 0;
    for (long r = bounds[v]; r < bounds[v + 1]; ++r) {
      db::EventRecord rec = whole.records[static_cast<std::size_t>(r - 1)];
      if (rec.given > 0) rec.given = name_no.at(rec.given);
      if (rec.second > 0) rec.second = name_no.at(rec.second);
      const int k = owner(r);
      if (k != last_owner) {
        d.surnames.push_back(whole.surnames[static_cast<std::size_t>(k - 1)]);
        d.first_record.push_back(static_cast<std::int16_t>(d.records.size() + 1));
        d.soundalike.push_back(search::soundalike_code(d.surnames.back()));
        last_owner = k;
      }
      d.records.push_back(rec);
    }
    const db::LetterTables letters =
        db::letter_tables(d.surnames, d.first_record, static_cast<long>(d.records.size()));
    d.letter_record = letters.record;
    d.letter_surname = letters.surname;
    volumes_.push_back(std::move(d));
  }
  for (std::size_t v = 0; v < volumes_.size(); ++v) {
    const db::RawDatabase& d = volumes_[v];
    db::VolumeRow row;
    row.folder = std::to_string(v + 1);
    row.first_surname = d.surnames.front();
    row.last_surname = d.surnames.back();
    auto given = [&](const db::EventRecord& r) {
      return r.given > 0 ? d.names[static_cast<std::size_t>(r.given - 1)] : std::string();
    };
    if (v > 0 && volumes_[v - 1].surnames.back() == row.first_surname) {
      row.first_given = given(d.records.front());
    }
    if (v + 1 < volumes_.size() && volumes_[v + 1].surnames.front() == row.last_surname) {
      row.last_given = given(d.records.back());
    }
    row.records = static_cast<long>(d.records.size());
    row.surnames = static_cast<long>(d.surnames.size());
    row.names = static_cast<long>(d.names.size());
    row.sources = static_cast<long>(d.sources.size());
    rows_.push_back(row);
    std::filesystem::create_directory(dir_.path(row.folder));
    db::write_database(d, dir_.path(row.folder));
  }
  write_table();
}

void TestSet::write_table() const {
  std::ofstream(dir_.path(db::kVolumesFile), std::ios::binary) << db::format_volume_table(rows_);
}

}  // namespace vrd::test
