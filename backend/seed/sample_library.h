#pragma once
#include "repo/guide_repository.h"

#include <vector>

namespace torv::backend {

// The verified sample library compiled into the server (sample data written for this project).
std::vector<TeardownRecord> sampleLibrary();

// A large generated library for benchmarks and load tests only: plausible titles over many brands
// and models, each with a complete guide. Deterministic for a given count.
std::vector<TeardownRecord> syntheticLibrary(int count, std::int64_t firstId);
// Guides from..from+count-1 of the same library, ids firstId+from on: made in parts, so that a
// large library never sits in memory whole.
std::vector<TeardownRecord> syntheticLibraryPart(int from, int count, std::int64_t firstId);

} // namespace torv::backend
