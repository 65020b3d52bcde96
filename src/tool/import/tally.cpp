#include "tool/import/tally.h"

namespace vrd::tool {

void Tallies::add(const std::string& kind, const std::string& example, long n) {
  auto [it, fresh] = index_.try_emplace(kind, entries_.size());
  if (fresh) entries_.push_back({kind, 0, example});
  entries_[it->second].count += n;
}

long Tallies::count(const std::string& kind) const {
  auto it = index_.find(kind);
  return it == index_.end() ? 0 : entries_[it->second].count;
}

}  // namespace vrd::tool
