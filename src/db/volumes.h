// A volume set: a folder holding volumes.tsv and one database folder per volume ("1", "2", ...),
// each covering a range of surnames. The one reader and writer of volumes.tsv and the rules a set
// keeps, shared by the viewer and vrdtool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vrd::db {

inline constexpr std::string_view kVolumesFile = "volumes.tsv";
inline constexpr std::string_view kVolumesHeader =
    "folder\tfirst_surname\tfirst_given\tlast_surname\tlast_given\trecords\tsurnames\tnames\t"
    "sources";
// volumes.tsv is a short table; a longer file is no volume table.
inline constexpr std::size_t kMaxVolumesFileBytes = 1 << 20;

// One line of volumes.tsv. Texts are code page 437 in memory, UTF-8 in the file. The given names
// are empty unless the range's surname is split over two volumes: then they name the given names
// at which the volume starts or ends within it.
struct VolumeRow {
  std::string folder;
  std::string first_surname, first_given, last_surname, last_given;
  long records = 0, surnames = 0, names = 0, sources = 0;
  friend bool operator==(const VolumeRow&, const VolumeRow&) = default;
};

// A fault of the table or of the set, with the 1-based line of volumes.tsv it concerns (0: the
// file as a whole).
struct VolumeFault {
  int line = 0;
  std::string message;
};

struct VolumeTable {
  std::vector<VolumeRow> rows;
  std::vector<VolumeFault> faults;  // empty when every line reads and the ranges keep the rules
};

// Whether `dir` holds a volumes.tsv (then it is a volume set, whatever else it holds).
bool is_volume_set(const std::string& dir);

// The table of a volumes.tsv text: the header line, then one row per volume. A line that does not
// read is a fault and is left out; then the table rules are checked (volume_table_faults).
VolumeTable parse_volume_table(std::string_view text);
// Reads `dir`/volumes.tsv; a file that is missing, unreadable or too large is a fault of line 0.
VolumeTable read_volume_table(const std::string& dir);
// The text of volumes.tsv for `rows`, LF ended.
std::string format_volume_table(const std::vector<VolumeRow>& rows);

// The rules of the table alone: at least one volume, folders "1", "2", ... in order, each range's
// first surname not after its last, the ranges in surname order without overlap (one volume's
// last surname equals the next one's first only when that surname is split, and then both name
// their given names, in order), given names only where a surname is split.
std::vector<VolumeFault> volume_table_faults(const std::vector<VolumeRow>& rows);

// What one volume's files hold, as the set's rules compare it with its row.
struct VolumeFacts {
  long records = 0, surnames = 0, names = 0, sources = 0;
  std::string first_surname, last_surname;  // code page 437
};
// The faults of volume row `row` (at `line` of volumes.tsv) against its files: the counts differ,
// or a surname lies outside the range.
std::vector<VolumeFault> volume_faults(const VolumeRow& row, const VolumeFacts& facts, int line);

// Whether volume i (0-based) starts inside the last surname of volume i - 1.
bool continues_surname(const std::vector<VolumeRow>& rows, std::size_t i);

}  // namespace vrd::db
