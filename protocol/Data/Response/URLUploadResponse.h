#pragma once

#include "protocol/Data/Response/CommandResponse.h"

#include <string>

namespace peliko {

// The answer to a camera upload or post-view command: what the camera holds
// for the user, the sizes of one upload, or one numbered slice of it. Decoded
// only when the stated length reaches the table's reply length.
class URLUploadResponse : public CommandResponse {
public:
    URLUploadResponse(const SID& sid, const std::optional<Bytes>& data);

    std::uint8_t uploadFileInformation() const { return uploadFileInformation_; }
    // The 20 name bytes as UTF-8, NUL padding included; empty when they are no valid UTF-8.
    const std::string& fileName() const { return fileName_; }
    std::uint32_t dbIndex() const { return dbIndex_; }
    const Bytes& data() const { return data_; }
    std::uint32_t frameSize() const { return frameSize_; }
    std::uint32_t totalSize() const { return totalSize_; }
    std::uint32_t sequenceNumber() const { return sequenceNumber_; }

    // Declared for collecting slices in the reply; the upload task collects them itself.
    void appendData(const Bytes&) {}

private:
    std::uint8_t uploadFileInformation_ = 0;
    std::string fileName_;
    std::uint32_t dbIndex_ = 0;
    Bytes data_;
    std::uint32_t frameSize_ = 0;
    std::uint32_t totalSize_ = 0;
    std::uint32_t sequenceNumber_ = 0;
};

// Declared for the live-view frames; nothing makes it.
class LiveViewResponse final : public URLUploadResponse {
public:
    using URLUploadResponse::URLUploadResponse;
};

} // namespace peliko
