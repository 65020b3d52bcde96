// Key decoding in process, on the terminfo entries of the six terminal types: every key the
// transcripts type, every key capability of each entry, keys split over reads, bytes that make
// no character, and a lone Escape before and after the escape delay.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "console/caps.h"
#include "console/keys.h"
#include "pty/viewer.h"

namespace vrd::console {
namespace {

constexpr int kDelay = 25;

class EveryTerm : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string error;
    ASSERT_TRUE(load_caps(GetParam().c_str(), caps, error)) << error;
    type = test::load_term_type(GetParam());
  }
  Caps caps;
  test::TermType type;
};

// The keys a burst makes at time `now`, nothing left waiting.
std::vector<std::string> keys_of(KeyDecoder& d, const std::string& bytes, std::int64_t now) {
  d.push(bytes, now);
  std::vector<std::string> keys;
  for (std::string k; !(k = d.next(now)).empty();) keys.push_back(k);
  return keys;
}

TEST_P(EveryTerm, TheKeysTheScreensUse) {
  std::vector<std::string> wanted = {
      key::ext(key::kUp),     key::ext(key::kDown),     key::ext(key::kLeft),
      key::ext(key::kRight),  key::ext(key::kHome),     key::ext(key::kEnd),
      key::ext(key::kPgUp),   key::ext(key::kPgDn),     key::ext(key::kInsert),
      key::ext(key::kDelete), key::chr(key::kBackspace)};
  for (int f = 0; f < 10; ++f) wanted.push_back(key::ext(static_cast<std::uint8_t>(key::kF1 + f)));
  for (const std::string& k : wanted) {
    const std::string bytes = type.bytes_of(k);
    if (bytes.empty()) continue;  // the entry lacks the key
    KeyDecoder whole(caps, kDelay);
    EXPECT_EQ(keys_of(whole, bytes, 0), std::vector<std::string>{k})
        << "scan code " << static_cast<int>(static_cast<unsigned char>(k.back()));
    // The same bytes a read at a time, each within the delay of the one before.
    KeyDecoder split(caps, kDelay);
    std::vector<std::string> got;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto more = keys_of(split, bytes.substr(i, 1), static_cast<std::int64_t>(i) * 20);
      got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_EQ(got, std::vector<std::string>{k})
        << "split, scan code " << static_cast<int>(static_cast<unsigned char>(k.back()));
  }
}

// Each key capability of the entry makes exactly one key, whatever else the entry sends: no
// sequence is cut short by a shorter one or left half read.
TEST_P(EveryTerm, EveryKeyCapabilityIsOneKey) {
  ASSERT_FALSE(caps.keys.empty());
  for (const auto& [name, bytes] : caps.keys) {
    KeyDecoder d(caps, kDelay);
    const auto keys = keys_of(d, bytes, 0);
    EXPECT_EQ(keys.size(), 1u) << name;
    EXPECT_FALSE(d.pending()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, EveryTerm, ::testing::ValuesIn(test::tested_terms()),
                         test::term_test_name);

class Decoding : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string error;
    ASSERT_TRUE(load_caps("xterm-256color", caps, error)) << error;
  }
  Caps caps;
};

TEST_F(Decoding, BurstsOfKeys) {
  const std::string unknown = key::ext(key::kUnknown);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"Enter", "\r", {"\r"}},
      {"Ctrl+S", "\x13", {"\x13"}},
      {"Alt+x", "\x1bx", {key::ext(45)}},
      {"Alt+O, the start of other keys' sequences", "\x1bO", {key::ext(24)}},
      {"Alt+comma", "\x1b,", {unknown}},
      {"Shift+F1", "\x1b[1;2P", {key::ext(84)}},
      {"Ctrl+Left", "\x1b[1;5D", {key::ext(115)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {key::ext(118)}},
      {"Shift+Left, decoded but not a DOS key", "\x1b[1;2D", {unknown}},
      {"an unknown sequence dropped whole", "\x1b[99~a", {unknown, "a"}},
      {"cursor keys in the other cursor mode", "\x1b[A\x1bOB", {key::ext(72), key::ext(80)}},
      {"e acute", "\xc3\xa9", {"\x82"}},
      {"Alt+e acute", "\x1b\xc3\xa9", {unknown}},
      {"a byte that makes no character",
       "Ab\xff"
       "cd\xe2\x82\x1b[A",
       {"A", "b", unknown, "c", "d", unknown, key::ext(72)}},
      {"two Escapes", "\x1b\x1b", {unknown}},
  };
  for (const Case& c : cases) {
    KeyDecoder d(caps, kDelay);
    std::vector<std::string> keys = keys_of(d, c.bytes, 0);
    // What was left only as the start of a key is taken once the delay has passed.
    for (std::string k; !(k = d.next(kDelay)).empty();) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_FALSE(d.pending()) << c.name;
  }
}

TEST_F(Decoding, WhatMayGoOnWaitsForTheDelay) {
  const std::string unknown = key::ext(key::kUnknown);
  struct Case {
    const char* name;
    std::string first;
    std::int64_t gap;  // from the first bytes to the second
    std::string second;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"a lone Escape", "\x1b", 0, "", {"\x1b"}},
      {"Escape and a key within the delay", "\x1b", kDelay - 1, "x", {key::ext(45)}},
      {"Escape and a key after it", "\x1b", kDelay, "x", {"\x1b", "x"}},
      {"a sequence split within the delay", "\x1b[", kDelay - 1, "B", {key::ext(80)}},
      {"the start of a sequence alone: Alt+[", "\x1b[", 0, "", {unknown}},
      {"a sequence cut off", "\x1b[1;", 0, "", {unknown}},
      {"half a character", "\xc3", 0, "", {unknown}},
      {"a character split within the delay", "\xc3", kDelay - 1, "\xa9", {"\x82"}},
  };
  for (const Case& c : cases) {
    KeyDecoder d(caps, kDelay);
    std::vector<std::string> keys = keys_of(d, c.first, 0);
    EXPECT_TRUE(keys.empty()) << c.name << ": taken before the delay";
    EXPECT_TRUE(d.pending()) << c.name;
    EXPECT_EQ(d.deadline(), kDelay) << c.name;
    EXPECT_EQ(d.next(kDelay - 1), "") << c.name;
    if (!c.second.empty()) {
      // Bytes arriving at the deadline come too late: what waited is taken first.
      if (c.gap >= kDelay) {
        for (std::string k; !(k = d.next(c.gap)).empty();) keys.push_back(k);
      }
      const auto more = keys_of(d, c.second, c.gap);
      keys.insert(keys.end(), more.begin(), more.end());
    }
    for (std::string k; !(k = d.next(c.gap + kDelay)).empty();) keys.push_back(k);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_FALSE(d.pending()) << c.name;
  }
}

TEST(EscapeDelay, FromTheEnvironment) {
  const struct {
    const char* value;
    int ms;
  } cases[] = {{nullptr, 25}, {"", 25},   {"0", 0},    {"300", 300}, {"59999", 59999},
               {"60000", 25}, {"-5", 25}, {"abc", 25}, {"40ms", 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(escape_delay_from(c.value), c.ms) << (c.value ? c.value : "unset");
  }
}

}  // namespace
}  // namespace vrd::console
