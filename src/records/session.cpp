#include "records/session.h"

#include <cstddef>
#include <string_view>

#include "db/format.h"
#include "db/packed.h"
#include "db/record_text.h"

namespace vrd::records {

std::string read_surname(db::Files& files, int k) {
  return db::unpack_surname(files.read_record(kSurnameSlot, k));
}

void open_for_browser(db::Files& files) {
  files.open_random(kRecordSlot, db::kRecordFile);
  files.open_random(kSurnameSlot, db::kSurnameFile);
}

void open_for_browser(db::VolumeSet& set) {
  for (int v = 1; v <= set.volumes(); ++v) open_for_browser(set.files(v));
}

std::string Session::line(std::int32_t n) {
  const db::RecordPlace p = set.place(n);
  db::Files& f = set.files(p.volume);
  const db::EventRecord record = db::EventRecord::decode(f.read_record(kRecordSlot, p.record));
  return db::record_line(formatter.format(static_cast<std::int16_t>(p.record), record, f,
                                          set.tables(p.volume), p.volume));
}

}  // namespace vrd::records
