#include "text/romanize/romanize.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ures.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "text/ascii.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace vrd::text {
namespace {

bool printable_ascii(std::string_view s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Characters that carry no letter of a name: the soft hyphen, zero-width characters, the
// bidirectional marks and embeddings, the byte order mark.
bool removed(char32_t c) {
  return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// The modifier letters of transliterated names (prime, double prime, turned comma, apostrophe,
// reversed comma) as the ASCII marks they stand for.
char modifier_mark(char32_t c) {
  switch (c) {
    case 0x02B9:
    case 0x02BB:
    case 0x02BC:
    case 0x02BD:
      return '\'';
    case 0x02BA:
      return '"';
    default:
      return 0;
  }
}

// A script whose words are romanized as a whole: neither Latin nor shared by every script.
bool foreign(UScriptCode s) {
  return s != USCRIPT_LATIN && s != USCRIPT_COMMON && s != USCRIPT_INHERITED &&
         s != USCRIPT_UNKNOWN;
}

UScriptCode script_of(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode s = uscript_getScript(c, &status);
  return U_SUCCESS(status) ? s : USCRIPT_UNKNOWN;
}

std::string utf8_of(const icu::UnicodeString& u) {
  std::string s;
  u.toUTF8String(s);
  return s;
}

std::vector<char32_t> code_points(std::string_view utf8) {
  std::vector<char32_t> out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> c = next_utf8(utf8, i);
    if (!c) {
      ++i;
      c = 0xFFFD;
    }
    out.push_back(*c);
  }
  return out;
}

// Where a new word of a name starts, for name case: after blanks, hyphens, apostrophes and the
// full stops of initials (J.R. stays J.R.).
bool is_word_break(char32_t c) {
  return c == ' ' || c == '-' || c == '\'' || c == '\t' || c == '.';
}

// Each word of a romanized text with its first letter raised.
void capitalize_words(std::string& s) {
  bool start = true;
  for (char& c : s) {
    if (start) c = ascii_upper(c);
    start = c == ' ' || c == '-';
  }
}

// One code point of a transliteration rule at `i`: a \uXXXX escape, a backslash and the
// character it quotes, or the character itself.
UChar32 rule_char(const icu::UnicodeString& r, int32_t& i) {
  if (r.charAt(i) == u'\\' && i + 1 < r.length()) {
    if (r.charAt(i + 1) == u'u' && i + 5 < r.length()) {
      UChar32 c = 0;
      for (int32_t k = i + 2; k < i + 6; ++k) c = c * 16 + u_digit(r.charAt(k), 16);
      i += 6;
      return c;
    }
    const UChar32 c = r.char32At(i + 1);
    i = r.moveIndex32(i + 1, 1);
    return c;
  }
  const UChar32 c = r.char32At(i);
  i = r.moveIndex32(i, 1);
  return c;
}

// The rule text of one of ICU's transliterators, from ICU's data ("" when it has none).
icu::UnicodeString rule_text(const char* id) {
  icu::UnicodeString out;
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* root = ures_openDirect(U_ICUDATA_NAME "-translit", "root", &status);
  UResourceBundle* ids = ures_getByKey(root, "RuleBasedTransliteratorIDs", nullptr, &status);
  UResourceBundle* entry = ures_getByKey(ids, id, nullptr, &status);
  UResourceBundle* file = ures_getByKey(entry, "file", nullptr, &status);
  int32_t length = 0;
  const UChar* text = ures_getStringByKey(file, "resource", &length, &status);
  if (U_SUCCESS(status)) out.setTo(text, length);
  ures_close(file);
  ures_close(entry);
  ures_close(ids);
  ures_close(root);
  return out;
}

// The one-character rules of ICU's Latin-ASCII ("Ł → L ;", "Œ → OE ;"), read from its rule text
// in ICU's data: the transliterator itself, which takes milliseconds to make (ICU builds its
// registry of every transliterator first), is made only when a character needs more than these
// rules and the removal of combining marks after a decomposition, which is what it does first.
std::unordered_map<char32_t, std::string> latin_ascii_rules() {
  std::unordered_map<char32_t, std::string> out;
  const icu::UnicodeString r = rule_text("Latin-ASCII");
  {
    int32_t i = 0;
    const int32_t n = r.length();
    auto skip_blanks = [&] {
      while (i < n && u_isWhitespace(r.char32At(i))) i = r.moveIndex32(i, 1);
    };
    auto skip_rule = [&] {
      bool quoted = false;
      while (i < n && (quoted || r.charAt(i) != u';')) {
        if (r.charAt(i) == u'\\') ++i;
        if (i < n && r.charAt(i) == u'\'') quoted = !quoted;
        ++i;
      }
      ++i;
    };
    while (i < n) {
      skip_blanks();
      if (i >= n) break;
      const UChar first = r.charAt(i);
      if (first == u':' || first == u'[' || first == u'#' || first == u'$') {
        skip_rule();
        continue;
      }
      const UChar32 from = rule_char(r, i);
      skip_blanks();
      if (i >= n || (r.char32At(i) != 0x2192 && r.charAt(i) != u'>')) {
        skip_rule();
        continue;
      }
      i = r.moveIndex32(i, 1);
      std::string to;
      bool quoted = false;
      while (i < n) {
        const UChar c = r.charAt(i);
        if (c == u'\'') {
          if (i + 1 < n && r.charAt(i + 1) == u'\'') {
            to += '\'';
            i += 2;
            continue;
          }
          quoted = !quoted;
          ++i;
          continue;
        }
        if (!quoted && c == u';') break;
        if (!quoted && u_isWhitespace(c)) {
          ++i;
          continue;
        }
        append_utf8(to, static_cast<char32_t>(quoted ? r.char32At(i) : rule_char(r, i)));
        if (quoted) i = r.moveIndex32(i, 1);
      }
      ++i;
      out.emplace(static_cast<char32_t>(from), to);
    }
  }
  return out;
}

// The readings of ICU's Han-Latin (Hani-Latn), read from its rules ("[安庵鞍]→ān;"): a Han
// word is the readings of its characters, one syllable each with a blank between them, as
// Han-Latin writes them. Making Han-Latin takes some 70 ms (tens of thousands of rules); it is
// made only for a word with a character these rules do not read alone (a reading that depends
// on the character after it, or none).
struct HanReadings {
  std::vector<std::string> syllables;
  // Each character with its syllable, sorted by character; the first rule of a character wins.
  std::vector<std::pair<char32_t, std::uint32_t>> reading;
  std::vector<char32_t> in_context;  // characters a rule reads by what follows, sorted

  HanReadings() {
    const icu::UnicodeString r = rule_text("Hani-Latn");
    const int32_t n = r.length();
    reading.reserve(static_cast<std::size_t>(n));
    int32_t start = 0;
    while (start < n) {
      int32_t end = r.indexOf(u';', start);
      if (end < 0) end = n;
      icu::UnicodeString rule(r, start, end - start);
      start = end + 1;
      rule.trim();
      if (rule.startsWith(u"::") || rule.isEmpty()) continue;
      const int32_t arrow = rule.indexOf(static_cast<UChar>(0x2192));
      if (arrow < 0) continue;
      if (rule.indexOf(u'}') >= 0 || rule.indexOf(u'{') >= 0) {
        in_context.push_back(static_cast<char32_t>(rule.char32At(0)));
        continue;
      }
      icu::UnicodeString to(rule, arrow + 1);
      to.trim();
      const auto syllable = static_cast<std::uint32_t>(syllables.size());
      syllables.push_back(utf8_of(to));
      icu::UnicodeString from(rule, 0, arrow);
      from.trim();
      if (from.startsWith(u"[") && from.endsWith(u"]")) {
        from = icu::UnicodeString(from, 1, from.length() - 2);
      }
      UChar32 previous = -1;
      for (int32_t i = 0; i < from.length(); i = from.moveIndex32(i, 1)) {
        const UChar32 c = from.char32At(i);
        if (c == u'-' && previous >= 0 && i + 1 < from.length()) {  // a range
          const UChar32 last = from.char32At(i + 1);
          for (UChar32 k = previous + 1; k <= last; ++k) {
            reading.emplace_back(static_cast<char32_t>(k), syllable);
          }
          i = from.moveIndex32(i, 1);
          previous = -1;
          continue;
        }
        reading.emplace_back(static_cast<char32_t>(c), syllable);
        previous = c;
      }
    }
    std::stable_sort(reading.begin(), reading.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(in_context.begin(), in_context.end());
  }

  // The syllable of `c`, or nullptr when it has none of its own.
  const std::string* of(char32_t c) const {
    if (std::binary_search(in_context.begin(), in_context.end(), c)) return nullptr;
    auto it = std::lower_bound(reading.begin(), reading.end(), c,
                               [](const auto& e, char32_t k) { return e.first < k; });
    return it == reading.end() || it->first != c ? nullptr : &syllables[it->second];
  }
};

}  // namespace

Cased name_cased(std::string_view utf8, NameRole role) {
  if (role == NameRole::kText) return {std::string(utf8), NameCase::kKept};
  const std::vector<char32_t> cps = code_points(utf8);
  bool upper = false, lower = false;
  for (char32_t c : cps) {
    upper = upper || u_isupper(static_cast<UChar32>(c));
    lower = lower || u_islower(static_cast<UChar32>(c));
  }
  Cased out;
  if (upper && !lower) {
    bool start = true;
    for (char32_t c : cps) {
      const auto u = static_cast<UChar32>(c);
      if (is_word_break(c)) {
        start = true;
        append_utf8(out.text, c);
        continue;
      }
      const bool cased = u_isupper(u) || u_islower(u) || u_istitle(u);
      append_utf8(out.text, static_cast<char32_t>(start && cased ? u_totitle(u) : u_tolower(u)));
      if (cased || u_isalpha(u)) start = false;
    }
    out.change = out.text == utf8 ? NameCase::kKept : NameCase::kCapitals;
    return out;
  }
  out.text = std::string(utf8);
  if (role == NameRole::kSurname) {
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const auto u = static_cast<UChar32>(cps[i]);
      if (!u_isalpha(u)) continue;
      if (u_islower(u)) {
        std::string raised;
        for (std::size_t k = 0; k < cps.size(); ++k) {
          append_utf8(raised, k == i ? static_cast<char32_t>(u_totitle(u)) : cps[k]);
        }
        out = {raised, NameCase::kRaised};
      }
      break;
    }
  }
  return out;
}

struct Romanizer::State {
  struct Record {
    Change change;
    char32_t from = 0;
    std::string word, to;
  };
  struct Worked {
    std::string cp437;
    NameCase cased = NameCase::kKept;
    std::vector<Record> changes;
  };

  // The transliterators, each made when a text first needs it; nullptr when ICU has none.
  std::unique_ptr<icu::Transliterator> russian, greek, any, latin_ascii;
  bool made_russian = false, made_greek = false, made_any = false, made_latin_ascii = false;
  std::unordered_map<std::string, Worked> texts;    // by role and text
  std::unordered_map<char32_t, std::string> latin;  // Latin-ASCII of one character
  // Read from ICU's data once per process, when first needed, and never changed after.
  const std::unordered_map<char32_t, std::string>* rules = nullptr;  // Latin-ASCII's
  const HanReadings* han = nullptr;

  icu::Transliterator* get(std::unique_ptr<icu::Transliterator>& t, bool& made, const char* id) {
    if (!made) {
      made = true;
      UErrorCode status = U_ZERO_ERROR;
      t.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD,
                                                  status));
      if (U_FAILURE(status)) t.reset();
    }
    return t.get();
  }

  icu::Transliterator* for_script(UScriptCode s) {
    if (s == USCRIPT_CYRILLIC) return get(russian, made_russian, "Russian-Latin/BGN");
    if (s == USCRIPT_GREEK) return get(greek, made_greek, "Greek-Latin/UNGEGN");
    return get(any, made_any, "Any-Latin");
  }

  // A Han word by the readings of its characters; "" when one of them needs Han-Latin itself.
  std::string han_word(const icu::UnicodeString& word) {
    if (han == nullptr) {
      static const HanReadings readings;
      han = &readings;
    }
    std::string out;
    for (int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
      const std::string* syllable = han->of(static_cast<char32_t>(word.char32At(i)));
      if (syllable == nullptr) return "";
      out += (out.empty() ? "" : " ") + *syllable;
    }
    return out;
  }

  // A word of another script in plain ASCII; "" when no transliterator writes it.
  std::string romanize_word(const icu::UnicodeString& word, UScriptCode script) {
    std::string latin = script == USCRIPT_HAN ? han_word(word) : "";
    if (latin.empty()) {
      icu::Transliterator* t = for_script(script);
      if (t == nullptr) return "";
      icu::UnicodeString u = word;
      t->transliterate(u);
      latin = utf8_of(u);
    }
    // Then Latin-ASCII, as for Latin text: what it cannot write becomes "?".
    std::string s;
    for (char32_t c : code_points(latin)) {
      if (u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK) continue;  // tone marks
      s += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : latin_of(c);
    }
    // Bytes of a character no step could write became several "?": one stands for it.
    std::string out;
    for (char c : s) {
      if (c == '?' && !out.empty() && out.back() == '?') continue;
      out += c;
    }
    // A word without capitals (Han, Arabic, Thai have none; Georgian's are used for headings)
    // is written with its first letter raised, as a name is in Latin letters.
    bool capital = false;
    for (int32_t i = 0; i < word.length(); i = word.moveIndex32(i, 1)) {
      capital = capital || u_isupper(word.char32At(i)) || u_istitle(word.char32At(i));
    }
    if (!capital) capitalize_words(out);
    return out;
  }

  // Latin-ASCII of one character; "?" when neither it nor the C library gives printable ASCII.
  // As Latin-ASCII does: the character decomposed, its combining marks removed, its rule
  // applied; the transliterator itself for what that leaves outside ASCII.
  std::string latin_of(char32_t c) {
    if (auto it = latin.find(c); it != latin.end()) return it->second;
    if (rules == nullptr) {
      static const std::unordered_map<char32_t, std::string> read = latin_ascii_rules();
      rules = &read;
    }
    std::string out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString d;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || !nfd->getDecomposition(static_cast<UChar32>(c), d)) {
      d = icu::UnicodeString(static_cast<UChar32>(c));
    }
    for (int32_t i = 0; i < d.length(); i = d.moveIndex32(i, 1)) {
      const UChar32 k = d.char32At(i);
      if (i > 0 && u_charType(k) == U_NON_SPACING_MARK) continue;
      if (auto r = rules->find(static_cast<char32_t>(k)); r != rules->end()) {
        out += r->second;
      } else {
        append_utf8(out, static_cast<char32_t>(k));
      }
    }
    if (!printable_ascii(out)) {
      out = "?";
      if (icu::Transliterator* a = get(latin_ascii, made_latin_ascii, "Latin-ASCII")) {
        icu::UnicodeString u(static_cast<UChar32>(c));
        a->transliterate(u);
        const std::string s = utf8_of(u);
        if (printable_ascii(s)) out = s;
      }
    }
    // Last, the C library's transliteration, which writes a few symbols Latin-ASCII leaves
    // (€ as EUR).
    if (out == "?") out = to_ascii(c);
    latin.emplace(c, out);
    return out;
  }

  std::string romanized(std::string_view utf8, std::vector<Record>& changes) {
    // Malformed bytes first, one "?" each, so that ICU sees only characters.
    std::string clean;
    clean.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
      const std::size_t at = i;
      if (next_utf8(utf8, i)) {
        clean.append(utf8.substr(at, i - at));
      } else {
        i = at + 1;
        clean += '?';
        changes.push_back({Change::kMalformed, 0xFFFD, "", "?"});
      }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(clean);
    if (const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status); U_SUCCESS(status)) {
      icu::UnicodeString n = nfc->normalize(u, status);
      if (U_SUCCESS(status)) u = n;
    }
    std::string out;
    out.reserve(clean.size());
    const int32_t n = u.length();
    for (int32_t i = 0; i < n;) {
      const UChar32 c = u.char32At(i);
      const UScriptCode script = script_of(c);
      if (foreign(script)) {
        int32_t end = u.moveIndex32(i, 1);
        while (end < n) {
          const UScriptCode s = script_of(u.char32At(end));
          if (s != script && s != USCRIPT_INHERITED) break;
          end = u.moveIndex32(end, 1);
        }
        icu::UnicodeString word(u, i, end - i);
        std::string latin_word = romanize_word(word, script);
        if (latin_word.empty()) latin_word = "?";
        changes.push_back({latin_word == "?" ? Change::kUnknown : Change::kRomanized,
                           static_cast<char32_t>(c), utf8_of(word), latin_word});
        out += latin_word;
        i = end;
        continue;
      }
      i = u.moveIndex32(i, 1);
      if (removed(static_cast<char32_t>(c))) {
        changes.push_back({Change::kDropped, static_cast<char32_t>(c), "", ""});
      } else if (const char m = modifier_mark(static_cast<char32_t>(c))) {
        changes.push_back({Change::kNearest, static_cast<char32_t>(c), "", std::string(1, m)});
        out += m;
      } else {
        append_utf8(out, static_cast<char32_t>(c));
      }
    }
    return out;
  }

  std::string cp437(std::string_view utf8, std::vector<Record>& changes) {
    const std::vector<char32_t> cps = code_points(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const char32_t c = cps[i];
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        continue;
      }
      if (is_control(c) || glyph_byte(c)) {
        Converted k = text::to_cp437(c);
        if (k.change) changes.push_back({*k.change, c, "", k.bytes});
        out += k.bytes;
        continue;
      }
      // A combining mark that NFC could not join to its letter is removed, as Latin-ASCII does.
      std::string t =
          u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK ? std::string() : latin_of(c);
      if (t.empty()) {
        changes.push_back({Change::kDropped, c, "", ""});
        continue;
      }
      if (t == "?") {
        changes.push_back({Change::kUnknown, c, "", "?"});
        out += t;
        continue;
      }
      // A capital written as two letters (Þ, Œ) before a lower-case letter is in name case.
      if (t.size() > 1 && u_isupper(static_cast<UChar32>(c)) && i + 1 < cps.size() &&
          u_islower(static_cast<UChar32>(cps[i + 1]))) {
        for (std::size_t k = 1; k < t.size(); ++k) {
          t[k] = ascii_lower(t[k]);
        }
      }
      changes.push_back({t.size() == 1 ? Change::kNearest : Change::kSeveral, c, "", t});
      out += t;
    }
    return out;
  }
};

Romanizer::Romanizer(bool keep_case) : state_(std::make_unique<State>()), keep_case_(keep_case) {}
Romanizer::~Romanizer() = default;

Romanizer::Result Romanizer::convert(std::string_view utf8, NameRole role, Tally* tally) {
  if (keep_case_) role = NameRole::kText;
  if (printable_ascii(utf8)) {
    if (role == NameRole::kText) return {std::string(utf8), NameCase::kKept};
    Cased c = name_cased(utf8, role);
    return {std::move(c.text), c.change};
  }
  std::string key(1, static_cast<char>('0' + static_cast<int>(role)));
  key += utf8;
  auto [it, fresh] = state_->texts.try_emplace(std::move(key));
  State::Worked& w = it->second;
  if (fresh) {
    Cased c = name_cased(state_->romanized(utf8, w.changes), role);
    w.cased = c.change;
    w.cp437 = state_->cp437(c.text, w.changes);
  }
  if (tally) {
    for (const State::Record& r : w.changes) {
      if (r.word.empty()) {
        tally->add(r.change, r.from, r.to);
      } else {
        tally->add_word(r.change, r.word, r.to);
      }
    }
  }
  return {w.cp437, w.cased};
}

}  // namespace vrd::text
