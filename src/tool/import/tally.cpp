#include "tool/import/tally.h"

namespace vrd::tool {

void Tallies::add(const std::string& kind, const std::string& example, long n) {
  auto it = index_.find(kind);
  if (it == index_.end()) {
    if (index_.size() == kMaxKinds) {
      if (entries_.size() == kMaxKinds) {
        entries_.push_back({std::string(kFurtherKinds), 0, kind + ": " + example});
      }
      entries_.back().count += n;
      return;
    }
    it = index_.emplace(kind, entries_.size()).first;
    entries_.push_back({kind, 0, example});
  }
  entries_[it->second].count += n;
}

long Tallies::count(const std::string& kind) const {
  auto it = index_.find(kind);
  return it == index_.end() ? 0 : entries_[it->second].count;
}

}  // namespace vrd::tool
