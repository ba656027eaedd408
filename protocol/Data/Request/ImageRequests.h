#pragma once

#include "protocol/Data/Request/SequencedRequest.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// A print-image or firmware command, or a data packet of an image or firmware
// transfer: the packetiser gives it its length, sequence number and chunk.
class ImageRequest : public SequencedRequest {
public:
    explicit ImageRequest(const SID& sid) : SequencedRequest(sid) {}

    // Declared for handing over a chunk; the packetiser stores it in imgData itself.
    void setImageParts(const Bytes&) {}

    // The data chunk of a packet.
    std::optional<Bytes> imgData;
    // Where the packet writer has got to when a packet goes out in pieces.
    int splitIndex = -1;
};

// A print-image command. PRINT_IMAGE_DOWNLOAD_START announces the picture;
// the other commands carry no payload and ignore the picture arguments.
class PrintImageRequest final : public ImageRequest {
public:
    PrintImageRequest(const SID& sid, std::uint32_t imageSize, PICTURE_TYPE pictureType, PICTURE_OPTION pictureOption);
};

} // namespace peliko
