// The unpacker and the packer. Every byte string unpacks; every text the packer accepts unpacks
// back to itself, keeps to the bytes its file may hold and reads back whole through the text-line
// reader; what it refuses holds a character no file can store; and no stored form of a text is
// shorter than the packer's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/files.h"
#include "db/format.h"
#include "db/packed.h"
#include "support/fuzz_support.h"

namespace {

using vrd::db::PackTarget;
using vrd::fuzz::printable;

// What neither text file nor surname record can hold: byte 26, and a 13 without a 10 after it. A
// text line also cannot hold byte 0 (the reader drops it) or end in a line feed of its own.
bool storable(std::string_view t, PackTarget target) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == 26) return false;
    if (t[i] == 13 && (i + 1 == t.size() || t[i + 1] != 10)) return false;
    if (target == PackTarget::kLine && t[i] == 0) return false;
  }
  if (target == PackTarget::kLine && !t.empty() && t.back() == 10) {
    return t.size() >= 2 && t[t.size() - 2] == 13;
  }
  return true;
}

// Whether `p` could be stored as it is: no byte 13 or 26; a surname fits its record and does not
// end in the padding blank; a line has no byte 0 and does not end in byte 10, which would take the
// line end's 13 into the line.
bool valid_stored_form(std::string_view p, PackTarget target) {
  if (p.find_first_of(std::string_view("\x0D\x1A", 2)) != std::string_view::npos) return false;
  if (target == PackTarget::kSurname) {
    return p.size() <= vrd::db::kSurnameSize && (p.empty() || p.back() != vrd::db::kSurnamePad);
  }
  return p.find('\0') == std::string_view::npos && (p.empty() || p.back() != 10);
}

// The packed line written twice as a text file and read back with the text-line reader.
void expect_line_reads_back(const std::string& packed) {
  static const std::string path = vrd::fuzz::scratch("packed") + "/line";
  vrd::fuzz::write_file(path, packed + "\r\n" + packed + "\r\n");
  vrd::db::Files files(vrd::fuzz::scratch("packed"));
  files.open_text(1, "line");
  for (int i = 0; i < 2; ++i) {
    FUZZ_CHECK(!files.at_end(1), "line " + std::to_string(i + 1) + " missing");
    // Whatever its length: the caps of the name list and the source file are the loader's.
    const std::string line = files.read_capped_line(1, packed.size()).bytes;
    FUZZ_CHECK(line == packed, "read back \"" + printable(line) + "\"");
  }
  FUZZ_CHECK(files.at_end(1), "more than two lines");
}

void round_trip(std::string_view text, PackTarget target) {
  const char* what = target == PackTarget::kLine ? "line" : "surname";
  const vrd::db::PackResult r = vrd::db::pack(text, target);
  const std::string shown = std::string(what) + " \"" + printable(text) + "\"";
  if (!r.ok) {
    FUZZ_CHECK(!r.error.empty(), shown);
    // A storable text is refused only as a surname too long for its record.
    FUZZ_CHECK(!storable(text, target) ||
                   (target == PackTarget::kSurname && r.error.starts_with("packs to ")),
               shown + " refused: " + r.error);
    return;
  }
  FUZZ_CHECK(storable(text, target), shown + " accepted");
  FUZZ_CHECK(vrd::db::unpack(r.bytes) == text, shown + " packs to \"" + printable(r.bytes) + "\"");
  FUZZ_CHECK(valid_stored_form(r.bytes, target),
             shown + " packs to \"" + printable(r.bytes) + "\"");
  if (target == PackTarget::kSurname) {
    vrd::db::RecordBytes record;
    record.fill(vrd::db::kSurnamePad);
    std::copy(r.bytes.begin(), r.bytes.end(), record.begin());
    FUZZ_CHECK(vrd::db::unpack_surname(record) == text, shown + " as a padded record");
  } else {
    expect_line_reads_back(r.bytes);
  }
}

// `p` read as a stored form: the packer stores its text in as few bytes or fewer.
void no_shorter_form(std::string_view p, PackTarget target) {
  if (!valid_stored_form(p, target)) return;
  const std::string text = vrd::db::unpack(p);
  if (!storable(text, target)) return;
  const vrd::db::PackResult r = vrd::db::pack(text, target);
  FUZZ_CHECK(r.ok && r.bytes.size() <= p.size(),
             "\"" + printable(p) + "\" stores \"" + printable(text) + "\"; the packer gives " +
                 (r.ok ? "\"" + printable(r.bytes) + "\"" : "an error: " + r.error));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string text = vrd::db::unpack(input);
  FUZZ_CHECK(text.size() <= 3 * input.size(), "unpacked to " + std::to_string(text.size()));
  FUZZ_CHECK(vrd::db::unpacked_size(input) == text.size(),
             "unpacked_size " + std::to_string(vrd::db::unpacked_size(input)));
  for (PackTarget target : {PackTarget::kSurname, PackTarget::kLine}) {
    round_trip(input, target);
    round_trip(text, target);
    no_shorter_form(input, target);
  }
  return 0;
}
