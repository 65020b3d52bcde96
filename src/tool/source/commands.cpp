// vrdtool build and dump: the readable source into a database and back.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "db/format.h"
#include "db/raw.h"
#include "text/quote.h"
#include "tool/common/command.h"
#include "tool/common/findings.h"
#include "tool/common/lines.h"
#include "tool/common/output_folder.h"
#include "tool/source/build.h"
#include "tool/source/dump.h"

namespace vrd::tool {
namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> source_files() {
  return {kEventsFile, kSourcesFile, kNamesFile};
}

int build_command(const Args& a, std::ostream& out, std::ostream& err) {
  const std::string& src = a.positional[0];
  need_folder(src);
  OutputFolder folder(a.positional[1], a.force, database_files());
  const SourceLabels labels = SourceLabels::in(src);
  // Read line by line: memory stays within the line cap and what is kept, whatever the files.
  FileLines events(labels.events, kMaxLineBytes);
  FileLines sources(labels.sources, kMaxLineBytes);
  std::optional<FileLines> names;
  if (exists(labels.names)) names.emplace(labels.names, kMaxLineBytes);
  Findings findings;
  const bool transliterate = std::any_of(a.options.begin(), a.options.end(), [](const auto& o) {
    return o.first == "--transliterate";
  });
  std::optional<db::RawDatabase> d = build_database(
      parse_source(events, sources, names ? &*names : nullptr, labels, findings, transliterate),
      labels, findings);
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
  SourceTexts t;
  try {
    t = dump_database(db::read_files(dir));
  } catch (const Error& e) {
    if (e.kind() != ErrorKind::kData) throw;
    throw Error(ErrorKind::kData, dir + "/" + e.what());
  }
  if (!to_folder) {
    out << "==> " << kEventsFile << " <==\n" << t.events;
    out << "==> " << kSourcesFile << " <==\n" << t.sources;
    if (!t.names.empty()) out << "==> " << kNamesFile << " <==\n" << t.names;
    return kExitOk;
  }
  remove_stale(*folder, err);
  folder->publish([&](const std::string& out_dir) {
    write_file((fs::path(out_dir) / kEventsFile).string(), t.events);
    write_file((fs::path(out_dir) / kSourcesFile).string(), t.sources);
    if (!t.names.empty()) write_file((fs::path(out_dir) / kNamesFile).string(), t.names);
  });
  out << "wrote " << text::sanitized(a.positional[1]) << '\n';
  return kExitOk;
}

}  // namespace

std::vector<std::string_view> database_files() {
  return {db::kRecordFile, db::kSurnameFile, db::kNameFile, db::kSourceFile, db::kIndexFile};
}

constexpr Option kBuildOptions[] = {{"--transliterate", false}};

const Command kBuildCommand{
    .name = "build",
    .summary = "build a database from a readable source folder",
    .usage = "SRC OUT [--force] [--strict] [--transliterate]",
    .help =
        "Reads SRC/events.tsv, SRC/sources.txt and, if present, SRC/names.txt and writes\n"
        "the five database files into the folder OUT. The format is in source-format.md\n"
        "(docs/ of the sources; installed, share/doc/vrdview/). A character outside code\n"
        "page 437 is an error naming its column and the nearest character code page 437\n"
        "has; with --transliterate that character is stored instead, with a warning for\n"
        "each kind of change.\n"
        "Every error and warning is printed as FILE:LINE: on standard error; nothing is\n"
        "written when there is an error (or, with --strict, a warning). OUT must not exist\n"
        "or be empty; --force replaces a folder that holds nothing but database files.\n",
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
        "those files. A database that check finds an error in is refused with the reason.\n",
    .handler = dump_command,
    .min_args = 1,
    .max_args = 2,
    .takes = {.force = true},
};

}  // namespace vrd::tool
