#pragma once

#include "protocol/Response.h"

#include <initializer_list>

namespace peliko {

// A reply to one command, `currentSID`, that the reply classes decode. How
// strictly validate() checks the frame is fixed by each class.
class CommandResponse : public Response {
public:
    enum class Validation {
        // Checksum, service code and result only.
        base,
        // Also: the reply carries currentSID (PELIKO_ERROR, PELIKO_INVALID_SID).
        command,
        // Also: the stated frame length is the byte count received (INVALID_RESPONSE).
        commandAndLength,
    };

    const SID& currentSID() const { return currentSID_; }

    void validate() const override;

protected:
    CommandResponse(const std::optional<Bytes>& data, const SID& currentSID, Validation validation);

    // For the classes that refuse another command while parsing: throws
    // PelikoError (INVALID_RESPONSE, UNKNOWN, UNKNOWN).
    void refuseOtherCommand() const;

    static bool isOneOf(const SID& sid, std::initializer_list<SID> commands);

    // Whether the stated frame length reaches the table's reply length of currentSID.
    bool reachesReplyLength() const { return frameLength() >= currentSID_.responseLength; }

private:
    SID currentSID_;
    Validation validation_;
};

} // namespace peliko
