// vrdtool build and dump: the readable source into a database and back.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "db/format.h"
#include "db/raw.h"
#include "db/volumes.h"
#include "text/quote.h"
#include "tool/common/command.h"
#include "tool/common/findings.h"
#include "tool/common/lines.h"
#include "tool/common/output_folder.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"
#include "tool/source/volumes.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

// The files dump writes, the source trees of a set's volumes among them.
std::vector<std::string_view> source_files() {
  return {kEventsFile, kSourcesFile, kNamesFile, db::kVolumesFile, kVolumeFolders};
}

bool transliterating(const Args& a) {
  return std::any_of(a.options.begin(), a.options.end(),
                     [](const auto& o) { return o.first == "--transliterate"; });
}

// Parses the source tree in `dir`, line by line: memory stays within the line cap and what is
// kept, whatever the files.
Source read_source_tree(const std::string& dir, const Args& a, Findings& findings) {
  const SourceLabels labels = SourceLabels::in(dir);
  FileLines events(labels.events, kMaxLineBytes);
  FileLines sources(labels.sources, kMaxLineBytes);
  std::optional<FileLines> names;
  if (exists(labels.names)) names.emplace(labels.names, kMaxLineBytes);
  return parse_source(events, sources, names ? &*names : nullptr, labels, findings,
                      transliterating(a));
}

// The source of a volume set, as dump writes it: volumes.tsv and one source tree per volume.
// Each tree is built as it is; the set's table follows from what they hold.
int build_set_command(const Args& a, OutputFolder& folder, std::ostream& out, std::ostream& err) {
  const std::string& src = a.positional[0];
  const db::VolumeTable table = db::read_volume_table(src);
  if (!table.faults.empty()) {
    const db::VolumeFault& f = table.faults.front();
    throw Error(ErrorKind::kData,
                src + "/" + std::string(db::kVolumesFile) +
                    (f.line > 0 ? ":" + std::to_string(f.line) : ""),
                f.message);
  }
  Findings findings;
  std::vector<db::RawDatabase> volumes;
  for (const db::VolumeRow& row : table.rows) {
    const std::string dir = (fs::path(src) / row.folder).string();
    need_folder(dir);
    const Source source = read_source_tree(dir, a, findings);
    if (std::optional<db::RawDatabase> d = build_database(source, SourceLabels::in(dir), findings))
      volumes.push_back(std::move(*d));
  }
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (volumes.size() != table.rows.size() || findings.fail(a.strict)) {
    throw findings_failure(src, findings);
  }
  // The trees may have been edited since the dump: publishing checks their ranges again.
  publish_volume_set(volumes, src, a.positional[1], folder, out, err);
  return kExitOk;
}

int build_command(const Args& a, std::ostream& out, std::ostream& err) {
  const std::string& src = a.positional[0];
  need_folder(src);
  const VolumeLimits limits = volume_limits(a, "build");
  OutputFolder folder(a.positional[1], a.force, volume_set_files());
  if (db::is_volume_set(src)) return build_set_command(a, folder, out, err);
  const SourceLabels labels = SourceLabels::in(src);
  Findings findings;
  Source source = read_source_tree(src, a, findings);
  // A source with errors is reported as one database, whatever its size.
  if (findings.errors() == 0 && !fits_one_database(source, limits)) {
    return publish_split(split_source(std::move(source), limits), labels, a, src, folder, findings,
                         out, err);
  }
  std::optional<db::RawDatabase> d = build_database(source, labels, findings);
  findings.print(err);
  if (!findings.empty()) err << findings.summary() << '\n';
  if (!d || findings.fail(a.strict)) throw findings_failure(src, findings);
  publish_database(*d, a.positional[1], folder, out, err);
  return kExitOk;
}

int dump_command(const Args& a, std::ostream& out, std::ostream& err) {
  const bool to_folder = a.positional.size() > 1;
  if (a.force && !to_folder) usage_error("dump", "--force needs an output folder");
  const std::string& dir = a.positional[0];
  need_folder(dir);
  std::optional<OutputFolder> folder;
  if (to_folder) folder.emplace(a.positional[1], a.force, source_files());
  // A volume set: one source tree per volume ("" for a plain database) and its table.
  std::vector<std::pair<std::string, SourceTexts>> trees;
  std::optional<db::VolumeTable> table;
  if (db::is_volume_set(dir)) {
    table = db::read_volume_table(dir);
    if (!table->faults.empty()) {
      throw Error(ErrorKind::kData, dir + "/" + std::string(db::kVolumesFile),
                  table->faults.front().message + " (vrdtool check lists every fault)");
    }
    for (const db::VolumeRow& row : table->rows) trees.emplace_back(row.folder, SourceTexts());
  } else {
    trees.emplace_back("", SourceTexts());
  }
  for (auto& [sub, t] : trees) {
    const std::string from = sub.empty() ? dir : (fs::path(dir) / sub).string();
    if (!sub.empty()) need_folder(from);
    try {
      t = dump_database(db::read_files(from));
    } catch (const Error& e) {
      if (e.kind() != ErrorKind::kData) throw;
      throw Error(ErrorKind::kData, from + "/" + e.what());
    }
  }
  const auto name = [](const std::string& sub, std::string_view file) {
    return sub.empty() ? std::string(file) : sub + "/" + std::string(file);
  };
  if (!to_folder) {
    if (table)
      out << "==> " << db::kVolumesFile << " <==\n" << db::format_volume_table(table->rows);
    for (const auto& [sub, t] : trees) {
      out << "==> " << name(sub, kEventsFile) << " <==\n" << t.events;
      out << "==> " << name(sub, kSourcesFile) << " <==\n" << t.sources;
      if (!t.names.empty()) out << "==> " << name(sub, kNamesFile) << " <==\n" << t.names;
    }
    return kExitOk;
  }
  remove_stale(*folder, err);
  folder->publish([&](const std::string& out_dir) {
    if (table) {
      write_file((fs::path(out_dir) / db::kVolumesFile).string(),
                 db::format_volume_table(table->rows));
    }
    for (const auto& [sub, t] : trees) {
      const fs::path to = fs::path(out_dir) / sub;
      if (!sub.empty()) fs::create_directory(to);
      write_file((to / kEventsFile).string(), t.events);
      write_file((to / kSourcesFile).string(), t.sources);
      if (!t.names.empty()) write_file((to / kNamesFile).string(), t.names);
    }
  });
  out << "wrote " << text::sanitized(a.positional[1]) << '\n';
  return kExitOk;
}

}  // namespace

std::vector<std::string_view> database_files() {
  return {db::kRecordFile, db::kSurnameFile, db::kNameFile, db::kSourceFile, db::kIndexFile};
}

constexpr Option kBuildOptions[] = {{"--transliterate", false}, {kVolumeRecordsOption, true}};

const Command kBuildCommand{
    .name = "build",
    .summary = "build a database from a readable source folder",
    .usage = "SRC OUT [--force] [--strict] [--transliterate] [--volume-records N]",
    .help =
        "Reads SRC/events.tsv, SRC/sources.txt and, if present, SRC/names.txt and writes\n"
        "the five database files into the folder OUT. The format is in source-format.md\n"
        "(docs/ of the sources; installed, share/doc/vrdview/). A character outside code\n"
        "page 437 is an error naming its column and the nearest character code page 437\n"
        "has; with --transliterate that character is stored instead, with a warning for\n"
        "each kind of change.\n"
        "Every error and warning is printed as FILE:LINE: on standard error; nothing is\n"
        "written when there is an error (or, with --strict, a warning). OUT must not exist\n"
        "or be empty; --force replaces a folder that holds nothing but database files.\n"
        "More than one database holds (32767 records, surnames or names; with\n"
        "--volume-records N, N records) is written as a volume set: OUT/volumes.tsv and\n"
        "one database per volume (OUT/1, OUT/2, ...), each covering a range of surnames.\n"
        "SRC holding a volumes.tsv is the source of a set, as dump writes it.\n",
    .handler = build_command,
    .min_args = 2,
    .max_args = 2,
    .takes = {.force = true, .strict = true, .options = kBuildOptions},
};

const Command kDumpCommand{
    .name = "dump",
    .summary = "write a database back as its readable source",
    .usage = "DIR [OUT [--force]]",
    .help =
        "Writes the database in DIR as events.tsv, sources.txt and (for name list entries\n"
        "no record uses) names.txt: into the folder OUT, or to standard output, each file\n"
        "after a line \"==> NAME <==\". --force replaces a folder that holds nothing but\n"
        "those files. A database that check finds an error in is refused with the reason.\n"
        "A volume set gives volumes.tsv and one source tree per volume (OUT/1, ...),\n"
        "which build turns into the same set again.\n",
    .handler = dump_command,
    .min_args = 1,
    .max_args = 2,
    .takes = {.force = true},
};

}  // namespace vrd::tool
