// Packed text: the byte code every text of the database is stored in, with two dictionaries.
#pragma once

#include <string>
#include <string_view>

#include "db/format.h"

namespace vrd::db {

// The 32-character first dictionary (eight 3-character entries behind "~").
std::string_view first_dictionary();
// The 456-character second dictionary (152 2-character entries behind "~").
std::string_view second_dictionary();

// Decodes packed text. Pure, total: every byte string gives some text.
std::string unpack(std::string_view packed);

// unpack(packed).size(), without making the text.
std::size_t unpacked_size(std::string_view packed);

// A surname record decoded: its trailing blanks removed, then unpacked.
std::string unpack_surname(const RecordBytes& record);

// Where packed text is to be stored decides which bytes it may not hold.
enum class PackTarget {
  kSurname,  // a surname record: at most 10 bytes, never ending in byte 32
  kLine,     // a text file line: no byte 0
};

struct PackResult {
  bool ok = false;
  std::string bytes;  // the packed text when ok
  std::string error;  // why the text cannot be stored, when not ok
};

// Encodes text, preferring the longer dictionary entries. Never emits bytes 13 or 26.
// unpack(pack(t).bytes) == t whenever ok.
PackResult pack(std::string_view text, PackTarget target);

// For a surname too long for its record, how much of it fits: ": its first 9 characters fit,
// \"Wolfeschl\"" ("" when none does). Kept out of pack(), which callers probe in loops.
std::string surname_fit(std::string_view surname);

// Why the text cannot be stored as `target`, or "" when it can: the one rule build and check
// share. Byte 0 has no form in the readable source, and some characters cannot be packed.
std::string why_unstorable(std::string_view text, PackTarget target);

// The one wording of that finding: `surname "Smith " cannot be stored: WHY`, naming the text as
// `what` ("surname", "source line 2"); "" when the text can be stored.
std::string unstorable(std::string_view what, std::string_view text, PackTarget target);

}  // namespace vrd::db
