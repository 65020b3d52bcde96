#include "db/events.h"

namespace vrd::db {

std::string event_legend() {
  // Births first, as a life reads; then the rest in code order.
  static constexpr int kOrder[] = {kEventBorn, kEventMarried, kEventDied, kEventLived,
                                   kEventParented};
  std::string out;
  for (int code : kOrder) {
    const EventKind& e = kEvents[static_cast<std::size_t>(code)];
    if (!out.empty()) out += "; ";
    out += std::string(e.letter) + " = " + std::string(e.words);
  }
  return out;
}

}  // namespace vrd::db
