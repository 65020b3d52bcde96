/*
 * Replays queued keys, dumping the last presented screen as waiting reads return.
 */
#include "console/scripted.h"

namespace vrd::console {

void ScriptedBackend::present(const Screen& screen) {
  // Kept by address: the screen must outlive later waiting reads.
  last_ = &screen;
  ++presents_;
}

std::string ScriptedBackend::read_key(bool wait) {
  while (!keys_.empty()) {
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    if (!k.empty() || !wait) {
      if (wait && last_) snapshots_.push_back(last_->dump());
      return k;
    }
  }
  throw ScriptExhausted();
}

}  // namespace vrd::console
