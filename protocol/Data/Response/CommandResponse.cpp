/*
 * Checks that a reply fits the command it is meant to answer. validate() runs the base class
 * checks first and then adds stricter ones by the level given at construction, while
 * refuseOtherCommand() compares the command whatever that level is and reports a mismatch with a
 * different error code.
 */
#include "CommandResponse.h"

#include "core/PelikoError.h"

namespace peliko {

CommandResponse::CommandResponse(const std::optional<Bytes>& data, const SID& currentSID, Validation validation)
    : Response(data), currentSID_(currentSID), validation_(validation) {}

void CommandResponse::validate() const {
    Response::validate();
    if (validation_ == Validation::base) {
        return;
    }
    if (sid() != currentSID_) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::PELIKO_INVALID_SID,
                          supplementaryErrorrResult::UNKNOWN);
    }
    // Demands an exact match, so a longer frame fails too; reachesReplyLength() only sets a
    // minimum.
    if (validation_ == Validation::commandAndLength && frameLength() != array().size()) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
}

bool CommandResponse::isOneOf(const SID& sid, std::initializer_list<SID> commands) {
    for (const SID& command : commands) {
        if (sid == command) {
            return true;
        }
    }
    return false;
}

void CommandResponse::refuseOtherCommand() const {
    if (sid() != currentSID_) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
}

} // namespace peliko
