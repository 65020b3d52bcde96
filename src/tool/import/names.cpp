#include "tool/import/names.h"

#include "db/format.h"
#include "text/cp437.h"
#include "text/quote.h"
#include "tool/import/imported.h"

namespace vrd::tool {
namespace {

bool ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string became(std::string_view written, const std::string& cp437) {
  return text::quoted(written) + " stored as " + text::quoted_cp437(cp437);
}

}  // namespace

std::string ImportNames::text(std::string_view utf8) {
  if (as_written_) return text::to_cp437(utf8, &tally_);
  return romanizer_.to_cp437(utf8, &tally_);
}

std::string ImportNames::given(std::string_view utf8, const Place& at) {
  if (as_written_) return text::to_cp437(utf8, &tally_);
  const std::string written = trimmed(utf8);
  const text::Romanizer::Result r = romanizer_.convert(written, text::NameRole::kGiven, &tally_);
  std::string out = trimmed(r.cp437);
  if (r.cased == text::NameCase::kCapitals && cased_givens_.insert(written).second) {
    report_.add(ReportKind::kCapitals, at, became(written, out), "given names");
  }
  return out;
}

std::string ImportNames::surname(std::string_view utf8, const Place& at) {
  const std::string written = as_written_ ? std::string(utf8) : trimmed(utf8);
  if (written.empty()) return "";
  if (auto it = stored_.find(written); it != stored_.end()) {
    // Worked out before: its characters are counted again, as each use of them is.
    if (!ascii(written)) {
      if (as_written_) {
        text::to_cp437(written, &tally_);
      } else {
        romanizer_.convert(written, text::NameRole::kSurname, &tally_);
      }
    }
    return it->second;
  }
  std::string cp437;
  if (as_written_) {
    cp437 = text::to_cp437(written, &tally_);
  } else {
    const text::Romanizer::Result r =
        romanizer_.convert(written, text::NameRole::kSurname, &tally_);
    cp437 = trimmed(r.cp437);
    if (r.cased == text::NameCase::kCapitals) {
      report_.add(ReportKind::kCapitals, at, became(written, cp437), "surnames");
    } else if (r.cased == text::NameCase::kRaised) {
      report_.add(ReportKind::kRaised, at, became(written, cp437));
    }
  }
  // Fitted to the surname record later, with the rest of its row (RowFitter).
  const std::string stored = cp437.empty() ? std::string(kNoSurname) : cp437;
  auto [seen, fresh] = first_of_.try_emplace(stored, written);
  if (fresh && db::letter_number(stored) == 0 && stored != kNoSurname) {
    report_.add(
        ReportKind::kAccentedInitial, at,
        text::cp437_to_utf8(stored) == written ? text::quoted(written) : became(written, stored));
  } else if (!fresh && seen->second != written) {
    report_.add(ReportKind::kSameStored, at,
                text::quoted(seen->second) + " and " + text::quoted(written) + " both stored as " +
                    text::quoted_cp437(stored));
  }
  stored_.emplace(written, stored);
  return stored;
}

std::string ImportNames::written_of(const std::string& stored) const {
  auto it = first_of_.find(stored);
  return it == first_of_.end() ? std::string() : it->second;
}

}  // namespace vrd::tool
