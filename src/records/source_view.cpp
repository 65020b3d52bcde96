#include "records/source_view.h"

#include <string>

#include "console/screen.h"
#include "db/format.h"
#include "db/packed.h"

namespace vrd::records {
namespace {

constexpr int kAreaTop = 20;
constexpr char kSeparator = static_cast<char>(205);

// The source number cited by the highlighted record; 0 for none (or no such record).
int highlighted_source(Session& s) {
  const int n = s.pos.top + s.pos.cursor - 1;
  if (n < 1 || n > s.tables.dims.records) return 0;
  const db::EventRecord record = db::EventRecord::decode(s.files.read_record(kRecordSlot, n));
  const int number = db::split_event(record.event).source;
  return number > 0 ? number : 0;
}

}  // namespace

void show_source(Session& s) {
  console::Console& con = s.con;
  s.files.open_text(kSourceSlot, db::kSourceFile);
  const int number = highlighted_source(s);
  // A record without a source shows blank rows rather than the last source shown, which belongs to
  // another record. Groups before the wanted one are read over; a number beyond the file's groups
  // ends in a past-end error from the file layer.
  for (std::string& line : s.source_lines) line.clear();
  for (int group = 1; group <= number; ++group) {
    for (int i = 1; i <= db::kLinesPerSource; ++i)
      s.source_lines[i] = s.files.read_line(kSourceSlot);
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
  s.files.close(kSourceSlot);
}

}  // namespace vrd::records
