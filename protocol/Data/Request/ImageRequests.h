#pragma once

#include "protocol/Data/Request/SequencedRequest.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// A print-image or firmware command, or a data packet of an image or firmware
// transfer: the packetiser gives it its length, sequence number and chunk.
class ImageRequest : public SequencedRequest {
public:
    explicit ImageRequest(const SID& sid) : SequencedRequest(sid) {}

    // Appends a packet's chunk to the payload, after its sequence number.
    void setImageParts(ByteView chunk);

    // The data chunk of a packet, a view into the payload; empty for a request without one.
    ByteView imgData() const { return ByteView(data).last(chunkLength_); }

    // Where the packet writer has got to when a packet goes out in pieces.
    int splitIndex = -1;

private:
    // The chunk is the payload's tail, so that its bytes are held once.
    std::size_t chunkLength_ = 0;
};

// A print-image command. PRINT_IMAGE_DOWNLOAD_START announces the picture;
// the other commands carry no payload and ignore the picture arguments.
class PrintImageRequest final : public ImageRequest {
public:
    PrintImageRequest(const SID& sid, std::uint32_t imageSize, PICTURE_TYPE pictureType, PICTURE_OPTION pictureOption);
};

} // namespace peliko
