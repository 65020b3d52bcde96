// A backend for tests: keys come from a list, the screen is read straight from the model.
// Running out of keys throws ScriptExhausted, so no test can hang.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backend.h"

namespace vrd::console {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("scripted console ran out of keys") {}
};

class ScriptedBackend : public Backend {
 public:
  ScriptedBackend() = default;
  explicit ScriptedBackend(std::vector<std::string> keys) : keys_(keys.begin(), keys.end()) {}

  // Queues more keys. An empty key text is handed out once by a non-waiting read_key (no key
  // waiting) and skipped by a waiting one.
  void push(std::string key) { keys_.push_back(std::move(key)); }
  void push_text(std::string_view text) {
    for (char c : text) keys_.push_back(std::string(1, c));
  }

  void present(const Screen& screen) override;
  std::string read_key(bool wait) override;
  void beep() override { ++beeps_; }
  int clock_seconds() override { return seconds_; }

  void set_clock_seconds(int s) { seconds_ = s; }
  int beeps() const { return beeps_; }
  std::size_t keys_left() const { return keys_.size(); }
  int presents() const { return presents_; }
  // The screen as presented at each blocking key wait, oldest first.
  const std::vector<std::string>& snapshots() const { return snapshots_; }

 private:
  std::deque<std::string> keys_;
  std::vector<std::string> snapshots_;
  const Screen* last_ = nullptr;
  int beeps_ = 0;
  int seconds_ = 0;
  int presents_ = 0;
};

}  // namespace vrd::console
