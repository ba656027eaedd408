#pragma once

#include "JpegEncoder.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace peliko {

// The 30 compression factors of the size-limited search, best first: 1.0
// down to 0.25 by 0.05, to 0.12 by 0.02 and to about 0.02 by 0.01, each step
// taken from the running double, with the rounding that carries.
const std::vector<double>& compressionLadder();

struct LadderEncoding {
    double compressionQuality;
    QByteArray bytes;
};

// The encoding where trying the ladder from the best quality down stops: the
// first, in ladder order, of at most requiredSize bytes; nothing when none
// fits. The candidates are encoded on the calling thread and on idle threads
// of the global thread pool, taken in ladder order, and none is started after
// one that fits; the call returns once every candidate before that one has
// been seen not to fit. An encoder that throws for a candidate before the
// first that fits throws here.
std::optional<LadderEncoding> firstFittingEncoding(const JpegEncoder& encoder, std::int64_t requiredSize);

} // namespace peliko
