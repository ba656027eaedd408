#pragma once

#include "protocol/Data/Request/SequencedRequest.h"

namespace peliko {

// A camera upload command; the upload task appends the database index or the
// frame sequence number its command needs.
class URLUploadRequest : public SequencedRequest {
public:
    explicit URLUploadRequest(const SID& sid) : SequencedRequest(sid) {}

    std::optional<std::uint32_t> dbIndex() const { return dbIndex_; }

    // Stores the index; a given index is appended as four big-endian bytes,
    // an empty one appends nothing.
    void setDBIndex(std::optional<std::uint32_t> dbIndex);

private:
    std::optional<std::uint32_t> dbIndex_;
};

// Declared for the live-view commands; nothing builds it.
class LiveViewRequest final : public URLUploadRequest {
public:
    using URLUploadRequest::URLUploadRequest;
};

} // namespace peliko
