/*
 * Fills image request payloads, with either an eight-byte picture announcement or a packet's
 * chunk.
 */
#include "ImageRequests.h"

namespace peliko {

void ImageRequest::setImageParts(ByteView chunk) {
    data.insert(data.end(), chunk.begin(), chunk.end());
    // imgData() counts this length back from the payload's end, so nothing may be appended after
    // the chunk.
    chunkLength_ = chunk.size();
}

PrintImageRequest::PrintImageRequest(const SID& sid, std::uint32_t imageSize, PICTURE_TYPE pictureType,
                                     PICTURE_OPTION pictureOption)
    : ImageRequest(sid) {
    if (sid.typeCode != 0x00) {
        return;
    }
    data = {rawValue(pictureType), rawValue(pictureOption), 0x00, 0x00};
    appendUInt32(data, imageSize);
}

} // namespace peliko
