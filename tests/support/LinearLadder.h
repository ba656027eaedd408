#pragma once

#include "imaging/JpegEncoder.h"
#include "imaging/ParallelLadder.h"

#include <cstdint>
#include <optional>

namespace peliko::test {

// The size-limited search tried one quality after the other, from 1.0 down,
// stopping at the first encoding of at most requiredSize bytes: what the
// parallel search must answer, and what it is measured against.
std::optional<LadderEncoding> linearLadder(const JpegEncoder& encoder, std::int64_t requiredSize);

} // namespace peliko::test
