#include "records/session.h"

#include <cstddef>
#include <string_view>

#include "db/format.h"
#include "db/packed.h"

namespace vrd::records {

std::string read_surname(db::Files& files, int k) {
  return db::unpack_surname(files.read_record(kSurnameSlot, k));
}

void open_for_browser(db::Files& files) {
  files.open_random(kRecordSlot, db::kRecordFile);
  files.open_random(kSurnameSlot, db::kSurnameFile);
}

}  // namespace vrd::records
