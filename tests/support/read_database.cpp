/*
 * Loads the database through db::read_files and then refuses it unless the files fit together.
 * Presence is checked before any size, so a missing file is reported as missing and not as a wrong
 * length. The index check comes last because its expected size is worked out from the number of
 * surnames read.
 */
#include "support/read_database.h"

#include <utility>

#include "db/error.h"
#include "text/error.h"

namespace vrd::test {

db::RawDatabase read_database(const std::string& dir) {
  db::DatabaseRead r = db::read_files(dir);
  // The pairs point into r, so r has to stay in place until the checks are done.
  const std::pair<std::string_view, const db::FileFound*> files[] = {
      {db::kRecordFile, &r.records},
      {db::kSurnameFile, &r.surnames},
      {db::kNameFile, &r.names},
      {db::kSourceFile, &r.sources},
      {db::kIndexFile, &r.index}};
  for (const auto& [name, found] : files) {
    if (!found->present)
      throw db::FatalFileError(db::FileErrorKind::kNotFound, std::string(name), dir);
  }
  for (const auto& [name, found] : {files[0], files[1]}) {
    // An empty file passes both tests, as zero whole records.
    if (found->size % db::kRecordSize != 0 || found->size / db::kRecordSize > db::kMaxCount) {
      throw text::Error(text::ErrorKind::kData,
                        std::string(name) + " is " + std::to_string(found->size) +
                            " bytes, not up to " + std::to_string(db::kMaxCount) + " whole " +
                            std::to_string(db::kRecordSize) + "-byte records");
    }
  }
  if (r.source_lines % db::kLinesPerSource != 0) {
    throw text::Error(text::ErrorKind::kData,
                      std::string(db::kSourceFile) + " ends inside source " +
                          std::to_string(r.db.sources.size() + 1) + ", which needs four lines");
  }
  const auto expected =
      static_cast<std::uintmax_t>(db::index_file_size(static_cast<long>(r.db.surnames.size())));
  if (r.index.size != expected) {
    throw text::Error(text::ErrorKind::kData, std::string(db::kIndexFile) + " is " +
                                                  std::to_string(r.index.size) + " bytes; " +
                                                  std::to_string(r.db.surnames.size()) +
                                                  " surnames need " + std::to_string(expected));
  }
  // r.db is a member, which a plain return would copy; the move hands its contents over.
  return std::move(r.db);
}

}  // namespace vrd::test
