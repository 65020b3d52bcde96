// A source too large for one database split into the sources of a volume set, and the set
// written and read back as the source trees of its volumes.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "db/format.h"
#include "db/raw.h"
#include "db/volumes.h"
#include "tool/common/command.h"
#include "tool/common/findings.h"
#include "tool/common/output_folder.h"
#include "tool/source/source.h"

namespace vrd::tool {

// What one volume may hold: every count of the format, or fewer records (--volume-records).
struct VolumeLimits {
  long records = db::kMaxCount;
  long surnames = db::kMaxCount;
  long names = db::kMaxCount;
  long sources = db::kMaxCitedSource;  // sources its records cite
};

// --volume-records N: at most N records a volume, N in 1..32767.
inline constexpr std::string_view kVolumeRecordsOption = "--volume-records";
// The limits the arguments of `command` give; a usage error for a bad N.
VolumeLimits volume_limits(const Args& a, std::string_view command);

// A volume that closes holds at least this share of the limit that closed it.
inline constexpr double kMinimumFill = 0.95;

// The records, surnames and names of `source` (as build counts them) fit `limits`; the sources
// are not counted, as one database numbers them itself.
bool fits_one_database(const Source& source, const VolumeLimits& limits);

struct SplitSource {
  std::vector<Source> volumes;
  long uncited_sources = 0;  // sources of the input no record cites, in no volume
  long lost_citations = 0;   // split_by_volume: citations of a source the row's volume lacks
};

// Splits at surname boundaries into as few volumes as the limits allow, in surname order: a
// volume closes when the next surname does not fit, unless that leaves it below kMinimumFill of
// the limit the surname passes; then the surname is split, by given name (by record within one
// given name only when a given name alone passes the limit). Surnames without records go with
// the next surname that has some. Each volume's sources are those its records cite, numbered by
// how many of its records cite them (ties in the input's order); a volume citing none gets the
// input's first source. The names of source.names go to the first volume.
SplitSource split_source(Source source, const VolumeLimits& limits);

// The rows of volumes.tsv for the volumes of a set, in order.
std::vector<db::VolumeRow> volume_rows(const std::vector<db::RawDatabase>& volumes);

// The volumes a source already names: row i goes to volume row_volume[i], source s (1-based)
// is source s of volume source_volume[s - 1] and the rows' source numbers count within their
// volume (our export of a set, imported). Volumes are numbered 1.. in order.
SplitSource split_by_volume(Source source, const std::vector<int>& row_volume,
                            const std::vector<int>& source_volume);

// Builds every volume, emptying its source as it goes; nothing (findings say why) when one has
// an error. Findings keep the source's places.
std::optional<std::vector<db::RawDatabase>> build_volumes(SplitSource& split,
                                                          const SourceLabels& labels,
                                                          Findings& findings);

// The names a set's output folder may replace: the database files, volumes.tsv, the volume
// folders.
std::vector<std::string_view> volume_set_files();

// Writes the set (volumes.tsv, then folders 1, 2, ...) into the output folder and says, on
// `out`, "wrote OUT: N volumes", then each volume's range and counts. Volumes whose ranges break
// the set's rules are a data error naming `input`, and nothing is written.
void publish_volume_set(const std::vector<db::RawDatabase>& volumes, const std::string& input,
                        const std::string& out_dir, OutputFolder& folder, std::ostream& out,
                        std::ostream& err);

// Builds the volumes of `split` (read from `input`, which findings and messages name) and
// publishes the set as build and import publish a database; `findings` holds those of reading.
int publish_split(SplitSource split, const SourceLabels& labels, const Args& a,
                  const std::string& input, OutputFolder& folder, Findings& findings,
                  std::ostream& out, std::ostream& err);

// The summary line of one volume: "volume 2: Brown .. Cole (Ann), records 5000, ...".
std::string volume_line(const db::VolumeRow& row);

}  // namespace vrd::tool
