/*
 * Adds the optional database index to an upload request's payload.
 */
#include "URLUploadRequest.h"

namespace peliko {

void URLUploadRequest::setDBIndex(std::optional<std::uint32_t> dbIndex) {
    dbIndex_ = dbIndex;
    // Tests presence, not value: an index of 0 is still appended.
    if (dbIndex) {
        appendUInt32(data, *dbIndex);
    }
}

} // namespace peliko
