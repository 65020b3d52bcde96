#include "tool/source/volumes.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "db/raw.h"
#include "text/quote.h"
#include "tool/common/command.h"
#include "tool/source/build.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

// Where a row sorts within its surname, as build orders records by given name number: no given
// name first, then the name list's texts in byte order, then numbers past the list.
std::tuple<int, const std::string&, int> given_key(const EventRow& r) {
  const int rank = r.given.present ? 1 : r.given.number > 0 ? 2 : 0;
  return {rank, r.given.text, r.given.number};
}

bool row_less(const EventRow* a, const EventRow* b) {
  if (a->surname != b->surname) return a->surname < b->surname;
  if (a->has_event != b->has_event) return !a->has_event;  // a bare surname line first
  return given_key(*a) < given_key(*b);
}

bool same_given(const EventRow* a, const EventRow* b) {
  return a->surname == b->surname && given_key(*a) == given_key(*b);
}

// The given name of a record as a range names it: the name list's text, "#N" for a number past
// the list, "" for none.
std::string given_text(const db::RawDatabase& d, const db::EventRecord& r) {
  if (r.given <= 0) return "";
  const auto at = static_cast<std::size_t>(r.given);
  return at <= d.names.size() ? d.names[at - 1] : "#" + std::to_string(r.given);
}

using Rows = std::vector<const EventRow*>;

// The volume being filled.
struct Filling {
  Rows rows;
  long records = 0;
  std::unordered_set<std::string> surnames, names;
  std::unordered_set<int> sources;
  bool empty() const { return rows.empty(); }
};

// What adding `unit` to `v` would give.
struct Counts {
  long records, surnames, names, sources;
};
Counts counts_with(const Filling& v, const Rows& unit) {
  Counts c{v.records, static_cast<long>(v.surnames.size()), static_cast<long>(v.names.size()),
           static_cast<long>(v.sources.size())};
  std::unordered_set<std::string> new_surnames, new_names;
  std::unordered_set<int> new_sources;
  for (const EventRow* r : unit) {
    if (!v.surnames.contains(r->surname)) new_surnames.insert(r->surname);
    if (!r->has_event) continue;
    ++c.records;
    for (const NameField* n : {&r->given, &r->second}) {
      if (n->present && !v.names.contains(n->text)) new_names.insert(n->text);
    }
    if (r->source > 0 && !v.sources.contains(r->source)) new_sources.insert(r->source);
  }
  c.surnames += static_cast<long>(new_surnames.size());
  c.names += static_cast<long>(new_names.size());
  c.sources += static_cast<long>(new_sources.size());
  return c;
}

void add(Filling& v, const Rows& unit) {
  for (const EventRow* r : unit) {
    v.rows.push_back(r);
    v.surnames.insert(r->surname);
    if (!r->has_event) continue;
    ++v.records;
    for (const NameField* n : {&r->given, &r->second}) {
      if (n->present) v.names.insert(n->text);
    }
    if (r->source > 0) v.sources.insert(r->source);
  }
}

class Splitter {
 public:
  Splitter(const Source& source, const VolumeLimits& limits) : source_(source), limits_(limits) {
    start();
  }

  // Surname groups in order, each with the bare surname lines before it.
  void run() {
    Rows sorted;
    sorted.reserve(source_.rows.size());
    for (const EventRow& r : source_.rows) sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(), row_less);
    Rows group;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      group.push_back(sorted[i]);
      const bool ends = i + 1 == sorted.size() ||
                        (sorted[i + 1]->surname != sorted[i]->surname && group_has_event(group));
      if (ends) {
        place_group(group);
        group.clear();
      }
    }
    if (!current_.empty() || volumes_.empty()) volumes_.push_back(std::move(current_));
  }

  std::vector<Filling>& volumes() { return volumes_; }

 private:
  static bool group_has_event(const Rows& g) {
    return std::any_of(g.begin(), g.end(), [](const EventRow* r) { return r->has_event; });
  }

  bool fits(const Counts& c) const {
    return c.records <= limits_.records && c.surnames <= limits_.surnames &&
           c.names <= limits_.names && c.sources <= limits_.sources;
  }

  // Whether the volume may close before `unit`: it holds kMinimumFill of the first limit that
  // adding the unit passes.
  bool full_enough(const Rows& unit) const {
    const Counts now = counts_with(current_, {});
    const Counts with = counts_with(current_, unit);
    const struct {
      long now, with, limit;
    } caps[] = {{now.records, with.records, limits_.records},
                {now.surnames, with.surnames, limits_.surnames},
                {now.names, with.names, limits_.names},
                {now.sources, with.sources, limits_.sources}};
    for (const auto& c : caps) {
      if (c.with > c.limit) return static_cast<double>(c.now) >= kMinimumFill * c.limit;
    }
    return false;
  }

  void close() {
    volumes_.push_back(std::move(current_));
    current_ = Filling();
    start();
  }
  // The names declared beside the records go to the first volume.
  void start() {
    if (!volumes_.empty()) return;
    for (const NameRow& n : source_.names) current_.names.insert(n.text);
  }

  // Adds `unit` whole when it fits, or after closing a volume full enough; false when it must
  // be split.
  bool place_whole(const Rows& unit) {
    if (fits(counts_with(current_, unit))) {
      add(current_, unit);
      return true;
    }
    if (current_.records == 0 || !full_enough(unit)) return false;
    close();
    if (!fits(counts_with(current_, unit))) return false;
    add(current_, unit);
    return true;
  }

  // Splits `rows` into units: each ends at an event row, after which `cut` says a new one starts.
  template <class Cut>
  static std::vector<Rows> units(const Rows& rows, Cut cut) {
    std::vector<Rows> out(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      out.back().push_back(rows[i]);
      if (i + 1 < rows.size() && rows[i]->has_event && cut(rows[i], rows[i + 1]))
        out.emplace_back();
    }
    return out;
  }

  void place_group(const Rows& group) {
    if (place_whole(group)) return;
    for (const Rows& given : units(group, [](auto*a, auto*b) { return !same_given(a, b); })) {
      if (place_whole(given)) continue;
      for (const Rows& row : units(given, [](auto*, auto*) { return true; })) {
        if (!fits(counts_with(current_, row)) && current_.records > 0) close();
        add(current_, row);
      }
    }
  }

  const Source& source_;
  VolumeLimits limits_;
  Filling current_;
  std::vector<Filling> volumes_;
};

// The volume's source: its rows with their sources numbered by how many of its records cite
// them.
Source volume_source(const Filling& v, Source& input, bool first) {
  Source out;
  std::map<int, long> cites;
  for (const EventRow* r : v.rows) {
    if (r->has_event && r->source > 0) ++cites[r->source];
  }
  std::vector<std::pair<int, long>> order(cites.begin(), cites.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::map<int, int> number;
  for (const auto& [source, n] : order) {
    const auto at = static_cast<std::size_t>(source - 1);
    if (at < input.sources.size()) out.sources.push_back(input.sources[at]);
    number[source] = static_cast<int>(number.size()) + 1;
  }
  if (out.sources.empty() && !input.sources.empty()) {
    out.sources.push_back(input.sources.front());
  }
  for (const EventRow* r : v.rows) {
    EventRow row = std::move(input.rows[static_cast<std::size_t>(r - input.rows.data())]);
    if (row.source > 0) row.source = number.at(row.source);
    out.rows.push_back(std::move(row));
  }
  if (first) out.names = input.names;
  return out;
}

}  // namespace

VolumeLimits volume_limits(const Args& a, std::string_view command) {
  VolumeLimits limits;
  for (const auto& [name, value] : a.options) {
    if (name != kVolumeRecordsOption) continue;
    const bool digits = !value.empty() && value.size() <= 5 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const long n = digits ? std::stol(value) : 0;
    if (n < 1 || n > db::kMaxCount) {
      usage_error(command, std::string(kVolumeRecordsOption) + " needs a number of records 1.." +
                               std::to_string(db::kMaxCount) + ", not " + text::quoted(value));
    }
    limits.records = n;
  }
  return limits;
}

bool fits_one_database(const Source& source, const VolumeLimits& limits) {
  Filling all;
  for (const NameRow& n : source.names) all.names.insert(n.text);
  Rows rows;
  rows.reserve(source.rows.size());
  for (const EventRow& r : source.rows) rows.push_back(&r);
  const Counts c = counts_with(all, rows);
  return c.records <= limits.records && c.surnames <= limits.surnames && c.names <= limits.names;
}

SplitSource split_source(Source source, const VolumeLimits& limits) {
  Splitter splitter(source, limits);
  splitter.run();
  SplitSource out;
  std::set<int> cited;
  for (std::size_t i = 0; i < splitter.volumes().size(); ++i) {
    const Filling& v = splitter.volumes()[i];
    cited.insert(v.sources.begin(), v.sources.end());
    out.volumes.push_back(volume_source(v, source, i == 0));
  }
  out.uncited_sources = static_cast<long>(source.sources.size()) -
                        static_cast<long>(std::count_if(cited.begin(), cited.end(), [&](int s) {
                          return s >= 1 && static_cast<std::size_t>(s) <= source.sources.size();
                        }));
  return out;
}

SplitSource split_by_volume(Source source, const std::vector<int>& row_volume,
                            const std::vector<int>& source_volume) {
  SplitSource out;
  const int volumes =
      std::max(row_volume.empty() ? 0 : *std::max_element(row_volume.begin(), row_volume.end()), 1);
  out.volumes.resize(static_cast<std::size_t>(volumes));
  for (std::size_t i = 0; i < source.rows.size(); ++i) {
    const int v = i < row_volume.size() ? std::max(row_volume[i], 1) : 1;
    out.volumes[static_cast<std::size_t>(v - 1)].rows.push_back(std::move(source.rows[i]));
  }
  for (std::size_t s = 0; s < source.sources.size(); ++s) {
    const int v = s < source_volume.size() ? std::clamp(source_volume[s], 1, volumes) : 1;
    out.volumes[static_cast<std::size_t>(v - 1)].sources.push_back(source.sources[s]);
  }
  out.volumes.front().names = source.names;
  std::erase_if(out.volumes, [](const Source& v) { return v.rows.empty(); });
  for (Source& v : out.volumes) {
    for (EventRow& r : v.rows) {
      if (r.source > static_cast<int>(v.sources.size())) {
        r.source = 0;
        ++out.lost_citations;
      }
    }
  }
  return out;
}

std::vector<db::VolumeRow> volume_rows(const std::vector<db::RawDatabase>& volumes) {
  std::vector<db::VolumeRow> rows;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const db::RawDatabase& d = volumes[i];
    db::VolumeRow row;
    row.folder = std::to_string(i + 1);
    if (!d.surnames.empty()) {
      row.first_surname = d.surnames.front();
      row.last_surname = d.surnames.back();
    }
    const bool split_before = i > 0 && !volumes[i - 1].surnames.empty() &&
                              volumes[i - 1].surnames.back() == row.first_surname;
    const bool split_after = i + 1 < volumes.size() && !volumes[i + 1].surnames.empty() &&
                             volumes[i + 1].surnames.front() == row.last_surname;
    if (split_before && !d.records.empty()) row.first_given = given_text(d, d.records.front());
    if (split_after && !d.records.empty()) row.last_given = given_text(d, d.records.back());
    row.records = static_cast<long>(d.records.size());
    row.surnames = static_cast<long>(d.surnames.size());
    row.names = static_cast<long>(d.names.size());
    row.sources = static_cast<long>(d.sources.size());
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::vector<db::RawDatabase>> build_volumes(SplitSource& split,
                                                          const SourceLabels& labels,
                                                          Findings& findings) {
  std::vector<db::RawDatabase> out;
  bool ok = true;
  for (Source& v : split.volumes) {
    std::optional<db::RawDatabase> d = build_database(v, labels, findings);
    v = Source();  // built: its rows are not needed again
    if (!d) {
      ok = false;
      continue;
    }
    out.push_back(std::move(*d));
  }
  if (!ok) return std::nullopt;
  return out;
}

std::vector<std::string_view> volume_set_files() {
  std::vector<std::string_view> names = database_files();
  names.push_back(db::kVolumesFile);
  names.push_back(kVolumeFolders);
  return names;
}

int publish_split(SplitSource split, const SourceLabels& labels, const Args& a,
                  const std::string& input, OutputFolder& folder, Findings& findings,
                  std::ostream& out, std::ostream& err) {
  std::optional<std::vector<db::RawDatabase>> volumes = build_volumes(split, labels, findings);
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (!volumes || findings.fail(a.strict)) throw findings_failure(input, findings);
  if (split.uncited_sources > 0) {
    err << input << ": " << split.uncited_sources
        << " sources cited by no record are in no volume\n";
  }
  if (split.lost_citations > 0) {
    err << input << ": " << split.lost_citations
        << " citations of a source their volume does not hold are left out\n";
  }
  publish_volume_set(*volumes, input, a.positional[1], folder, out, err);
  return kExitOk;
}

std::string volume_line(const db::VolumeRow& row) {
  auto end = [](const std::string& surname, const std::string& given) {
    return text::quoted_cp437(surname) + (given.empty() ? "" : " " + text::quoted_cp437(given));
  };
  return "volume " + row.folder + ": " + end(row.first_surname, row.first_given) + " .. " +
         end(row.last_surname, row.last_given) + ": " +
         dimensions(row.surnames, row.names, row.records, row.sources);
}

void publish_volume_set(const std::vector<db::RawDatabase>& volumes, const std::string& input,
                        const std::string& out_dir, OutputFolder& folder, std::ostream& out,
                        std::ostream& err) {
  const std::vector<db::VolumeRow> rows = volume_rows(volumes);
  // Volumes given by the input (a set's source trees, our export of a set) may break the order.
  for (const db::VolumeFault& f : db::volume_table_faults(rows)) {
    throw Error(ErrorKind::kData, input, "volume " + std::to_string(f.line - 1) + ": " + f.message);
  }
  remove_stale(folder, err);
  folder.publish([&](const std::string& dir) {
    write_file((fs::path(dir) / db::kVolumesFile).string(), db::format_volume_table(rows));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      const fs::path sub = fs::path(dir) / rows[i].folder;
      fs::create_directory(sub);
      db::write_database(volumes[i], sub.string());
    }
  });
  out << "wrote " << text::sanitized(out_dir) << ": " << volumes.size() << " volumes\n";
  for (const db::VolumeRow& row : rows) out << "  " << volume_line(row) << '\n';
}

}  // namespace vrd::tool
