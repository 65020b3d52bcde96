#include "records/session.h"

#include <cstddef>
#include <string_view>

#include "db/format.h"
#include "db/packed.h"

namespace vrd::records {

std::string read_surname(db::Files& files, int k) {
  const db::RecordBytes b = files.read_record(kSurnameSlot, k);
  std::size_t n = b.size();
  while (n > 0 && b[n - 1] == db::kSurnamePad) --n;
  return db::unpack(std::string_view(reinterpret_cast<const char*>(b.data()), n));
}

void open_for_browser(db::Files& files) {
  files.open_random(kRecordSlot, db::kRecordFile);
  files.open_random(kSurnameSlot, db::kSurnameFile);
}

}  // namespace vrd::records
