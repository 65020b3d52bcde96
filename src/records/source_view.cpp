#include "records/source_view.h"

#include <string>

#include "console/screen.h"
#include "db/format.h"
#include "db/packed.h"

namespace vrd::records {
namespace {

constexpr int kAreaTop = 20;
constexpr char kSeparator = static_cast<char>(205);

// The source number cited by the highlighted record at `at`; 0 for none (or no such record).
int highlighted_source(Session& s, const db::RecordPlace& at) {
  const long n = s.pos.top + s.pos.cursor - 1;
  if (n < 1 || n > s.set.records()) return 0;
  const db::EventRecord record =
      db::EventRecord::decode(s.set.files(at.volume).read_record(kRecordSlot, at.record));
  const int number = db::split_event(record.event).source;
  return number > 0 ? number : 0;
}

}  // namespace

void show_source(Session& s) {
  console::Console& con = s.con;
  // The highlighted record's own volume holds the source it cites.
  const db::RecordPlace at = s.set.place(s.pos.top + s.pos.cursor - 1);
  db::Files& files = s.set.files(at.volume);
  files.open_text(kSourceSlot, db::kSourceFile);
  const int number = highlighted_source(s, at);
  // A record without a source shows blank rows rather than the last source shown, which belongs to
  // another record. Groups before the wanted one are read over; a number beyond the file's groups
  // ends in a past-end error from the file layer.
  for (std::string& line : s.source_lines) line.clear();
  for (int group = 1; group <= number; ++group) {
    for (int i = 1; i <= db::kLinesPerSource; ++i) s.source_lines[i] = files.read_line(kSourceSlot);
  }

  con.set_window(kAreaTop, console::kRows);
  con.place_cursor(kAreaTop, 1);
  con.write(std::string(console::kCols, kSeparator), true);
  for (int i = 1; i <= db::kLinesPerSource; ++i) {
    std::string text = db::unpack(s.source_lines[i]);
    // Shorter lines are padded so they cover an earlier, longer one; longer lines wrap whole.
    if (text.size() < static_cast<std::size_t>(console::kCols)) text.resize(console::kCols, ' ');
    con.write(text, true);
  }

  con.set_window(kListTop, kListBottom);
  con.place_cursor(s.pos.cursor + kListTop - 1, 1);
  files.close(kSourceSlot);
}

}  // namespace vrd::records
