// Independent jobs run on the machine's cores: the volumes of a set are read and checked at once.
#pragma once

#include <cstddef>
#include <functional>

namespace vrd::tool {

// Calls job(0) .. job(n - 1), each once, on up to as many threads as the machine has cores, and
// returns when all have ended. Jobs must not share what they write. The first exception a job
// throws (by index) is thrown again here, after every job has ended.
void for_each_parallel(std::size_t n, const std::function<void(std::size_t)>& job);

}  // namespace vrd::tool
