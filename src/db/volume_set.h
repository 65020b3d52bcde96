// The databases the viewer shows as one: a volume set's volumes in order, or a plain database as
// a set of one volume. Record numbers of the whole set run on through the volumes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "db/files.h"
#include "db/tables.h"
#include "db/volumes.h"

namespace vrd::db {

// Record `record` of volume `volume` (both 1-based).
struct RecordPlace {
  int volume = 1;
  std::int32_t record = 1;
  friend bool operator==(const RecordPlace&, const RecordPlace&) = default;
};

// Surname `surname` of volume `volume` (both 1-based).
struct SurnamePlace {
  int volume = 1;
  int surname = 1;
  friend bool operator==(const SurnamePlace&, const SurnamePlace&) = default;
};

class VolumeSet {
 public:
  // A plain database over files and tables its caller owns.
  VolumeSet(Files& files, const Tables& tables);

  // Reads the volume set in `dir`, naming it `display` in errors ("" = `dir`): volumes.tsv and
  // the size of every volume's record and surname files against it, then, for a set of one
  // volume, its tables. A volume's tables are otherwise read when first asked for (tables()), so
  // that start-up does not grow with the set. Throws FatalFileError: for a volume's file as for one
  // database, naming the volume's folder; kBadVolumes naming volumes.tsv and its first fault.
  static std::unique_ptr<VolumeSet> load(const std::string& dir, const std::string& display = "");

  int volumes() const { return static_cast<int>(parts_.size()); }
  bool is_set() const { return set_; }
  long records() const { return records_; }
  Files& files(int v) const { return *parts_.at(static_cast<std::size_t>(v - 1)).files; }
  // Volume v's tables, read as load_database reads one database's (through files of its own, so
  // the slots of files(v) are left as they are) and checked against its row of volumes.tsv the
  // first time; throws FatalFileError as load() does.
  const Tables& tables(int v) const;
  // Records of the volumes before volume v.
  long before(int v) const { return parts_.at(static_cast<std::size_t>(v - 1)).before; }
  // Whether volume v's first surname is the last surname of volume v - 1, split between them.
  bool continues(int v) const { return parts_.at(static_cast<std::size_t>(v - 1)).continues; }

  // Where record n (1..records()) of the whole set is; n outside that range gives the nearest
  // volume's own number for it, so the file layer reports it as for one database.
  RecordPlace place(long n) const;
  long number(const RecordPlace& p) const { return before(p.volume) + p.record; }

  // The first record of the set whose surname begins with letter l (1 = "A" .. 26 = "Z"): that of
  // the first volume whose letter record table has one; the last record when none has. Entry 0 of
  // the first volume's table as it is.
  long letter_record(int l) const;
  // Where the name search starts for letter l: the letter surname table's entry (kept to a
  // surname of its volume) of the first volume that has surnames of the letter, else the last
  // surname of the set.
  SurnamePlace letter_surname(int l) const;
  // The set's first record of surname `k` (its own volume's first-record entry).
  long first_record(const SurnamePlace& k) const {
    return before(k.volume) + tables(k.volume).first_record[static_cast<std::size_t>(k.surname)];
  }

  void close_all();

 private:
  struct Part {
    Files* files = nullptr;
    mutable const Tables* tables = nullptr;  // until a volume's tables are read: none
    long before = 0;
    bool continues = false;
    VolumeRow row;  // of a set
  };
  VolumeSet() = default;
  const Tables& read_tables(const Part& p, int v) const;
  // Whether volume v's range may hold surnames of letter l (it does not when both its ends begin
  // with letters and l lies outside them), so that the letters need not read every volume.
  bool may_hold(int v, int l) const;

  std::vector<Part> parts_;
  long records_ = 0;
  bool set_ = false;
  std::string display_;  // the set's folder as errors name it
  std::deque<Files> owned_files_;
  mutable std::deque<Tables> owned_tables_;
};

}  // namespace vrd::db
