#include "console/key_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "console/keymap.h"
#include "console/keys.h"

namespace vrd::console {

namespace {

constexpr int kEscapeDelayMs = 25;

struct Alternate {
  const char* bytes;
  std::uint8_t scan;
};
// The keys as terminals send them whatever TERM says: cursor keys in both cursor modes (some
// terminals ignore the keypad-transmit request), Home and End as tmux, screen, the Linux console
// and rxvt send them, and the editing keys.
constexpr Alternate kAlternateKeys[] = {
    {"\033[A", key::kUp},    {"\033[B", key::kDown},    {"\033[C", key::kRight},
    {"\033[D", key::kLeft},  {"\033OA", key::kUp},      {"\033OB", key::kDown},
    {"\033OC", key::kRight}, {"\033OD", key::kLeft},    {"\033[1~", key::kHome},
    {"\033[7~", key::kHome}, {"\033[H", key::kHome},    {"\033OH", key::kHome},
    {"\033[4~", key::kEnd},  {"\033[8~", key::kEnd},    {"\033[F", key::kEnd},
    {"\033OF", key::kEnd},   {"\033[2~", key::kInsert}, {"\033[3~", key::kDelete},
    {"\033[5~", key::kPgUp}, {"\033[6~", key::kPgDn},
};

}  // namespace

int escape_delay_from(const char* value) {
  if (value == nullptr || *value == '\0') return kEscapeDelayMs;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  return end != value && ms >= 0 && ms < 60000 ? static_cast<int>(ms) : kEscapeDelayMs;
}

KeyDecoder::KeyDecoder(const Caps& caps, int escape_delay_ms) : delay_(escape_delay_ms) {
  auto add = [this](const std::string& bytes, const std::string& text) {
    if (bytes.empty()) return;
    for (const auto& [b, t] : sequences_) {
      if (b == bytes) return;
    }
    sequences_.emplace_back(bytes, text);
  };
  // The entry's keys in the order of key_capabilities, whatever order `caps` lists them in.
  for (const KeyCapability& k : key_capabilities()) {
    for (const auto& [name, bytes] : caps.keys) {
      if (name == k.name) add(bytes, k.text);
    }
  }
  for (const Alternate& a : kAlternateKeys) add(a.bytes, key::ext(a.scan));
  std::sort(sequences_.begin(), sequences_.end());
  for (const auto& [bytes, text] : sequences_) longest_ = std::max(longest_, bytes.size());
}

void KeyDecoder::push(std::string_view bytes, std::int64_t now) {
  if (bytes.empty()) return;
  input_.append(bytes);
  last_ = now;
}

std::string KeyDecoder::next(std::int64_t now) {
  if (input_.empty()) return "";
  bool need_more = false;
  std::string key = decode(need_more, false);
  if (need_more && now >= deadline()) key = decode(need_more, true);
  return key;
}

// The key text the bytes at the front of the input make, taken off it; empty when they are only
// the start of a key (`need_more` set). With `final`, no more are coming: a lone Escape is the
// Escape key, a cut-off sequence or character a key without a meaning.
std::string KeyDecoder::decode(bool& need_more, bool final) {
  need_more = false;
  const std::string_view in(input_);
  // The sequences are sorted: those that go on from the input follow where it would go, and the
  // longest one the input starts with is found by trying each length.
  auto at = [&](std::string_view bytes) {
    return std::lower_bound(sequences_.begin(), sequences_.end(), bytes,
                            [](const auto& e, std::string_view b) { return e.first < b; });
  };
  auto from = at(in);
  if (from != sequences_.end() && from->first == in) ++from;
  const bool prefix = from != sequences_.end() && from->first.size() > in.size() &&
                      std::string_view(from->first).substr(0, in.size()) == in;
  std::size_t matched = 0;
  const std::string* text = nullptr;
  for (std::size_t n = std::min(longest_, in.size()); n > 0 && matched == 0; --n) {
    auto e = at(in.substr(0, n));
    if (e != sequences_.end() && e->first == in.substr(0, n)) matched = n, text = &e->second;
  }
  if (prefix && !final) {
    need_more = true;
    return "";
  }
  if (matched > 0) {
    std::string key = *text;
    input_.erase(0, matched);
    return key;
  }
  // One character, in the locale's encoding. A byte that makes no character is an unknown key.
  auto character = [&](std::size_t from, std::size_t& used) -> std::optional<char32_t> {
    CharDecoder decoder;
    for (std::size_t i = from;; ++i) {
      if (i >= in.size()) {
        if (!final) need_more = true;
        used = i - from;
        return std::nullopt;
      }
      switch (decoder.push(static_cast<std::uint8_t>(in[i]))) {
        case CharDecoder::Step::kChar:
          used = i + 1 - from;
          return decoder.ch();
        case CharDecoder::Step::kBad:
          used = i + 1 - from;
          return std::nullopt;
        case CharDecoder::Step::kBadBefore:
          used = i - from;
          return std::nullopt;
        case CharDecoder::Step::kMore:
          break;
      }
    }
  };
  std::size_t used = 0;
  if (in[0] != '\033') {
    std::optional<char32_t> ch = character(0, used);
    if (need_more) return "";
    input_.erase(0, std::max<std::size_t>(used, 1));
    return ch ? character_key_text(*ch) : key::ext(key::kUnknown);
  }
  // Escape: alone, the Escape key; before a key, Alt and that key; before a sequence no key
  // has, one unknown key for the sequence whole.
  if (in.size() == 1) {
    if (!final) {
      need_more = true;
      return "";
    }
    input_.erase(0, 1);
    return key::chr(key::kEscape);
  }
  if (in[1] == '[' || in[1] == 'O') {
    if (in.size() == 2) {
      if (!final) {
        need_more = true;
        return "";
      }
      const char after = in[1];
      input_.erase(0, 2);
      return alt_key_text(static_cast<unsigned char>(after));  // Alt+[, Alt+O
    }
    std::size_t end = 2;
    if (in[1] == '[') {
      while (end < in.size() && !(in[end] >= 0x40 && in[end] <= 0x7e)) ++end;
      if (end == in.size() && !final) {
        need_more = true;
        return "";
      }
    }
    input_.erase(0, std::min(end + 1, in.size()));
    return key::ext(key::kUnknown);
  }
  std::optional<char32_t> ch = character(1, used);
  if (need_more) return "";
  input_.erase(0, 1 + std::max<std::size_t>(used, 1));
  return ch ? alt_key_text(*ch) : key::ext(key::kUnknown);
}

}  // namespace vrd::console
