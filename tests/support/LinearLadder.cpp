/*
 * Encodes at falling qualities until one result fits; a failed encoding counts as one that is too
 * large.
 */
#include "LinearLadder.h"

namespace peliko::test {

std::optional<LadderEncoding> linearLadder(const JpegEncoder& encoder, std::int64_t requiredSize) {
    for (double quality = 1.0; quality >= 0.01;) {
        auto data = encoder.encode(quality);
        if (data && data->size() <= requiredSize) {
            return LadderEncoding{quality, *data};
        }
        // Steps shrink as quality falls: 1.0 leads to 0.95, 0.15 to about 0.13.
        if (quality > 0.2) {
            quality -= 0.05;
        } else if (quality > 0.1) {
            quality -= 0.02;
        } else {
            quality -= 0.01;
        }
    }
    return std::nullopt;
}

} // namespace peliko::test
