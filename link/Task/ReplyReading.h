#pragma once

#include "core/PelikoError.h"
#include "protocol/Response.h"
#include "protocol/SID.h"

#include <optional>
#include <utility>

namespace peliko {

// What a step does with a reply it cannot use.
enum class Refusal {
    // A closing task error carrying the failure.
    endTask,
    // The step waits on for the right reply, under the watchdog.
    awaitAnotherReply,
    // The command's own failure ends the task; any other reply is waited past.
    awaitUnlessOwnFailure,
};

// Why a reply cannot be used.
struct ReplyFailure {
    PelikoError error;
    // An intact reply of the command asked for, carrying a result other than
    // OK: the device's own answer, not a damaged, stale or foreign frame.
    bool isOwnFailure = false;
};

// A notification read as the reply to one command: parsed by its reply
// class, validated, and checked to answer that command. Reading never throws:
// what the peer sent ends up as a reply or as a failure, never as an
// exception past the task.
template <typename Reply>
class ReplyReading {
public:
    // `parse` makes the reply from the notification (a reply object, or a
    // pointer to one; a null pointer counts as no reply). Without `command`,
    // a reply of any command is taken as its class validates it.
    template <typename Parse>
    ReplyReading(const std::optional<SID>& command, Parse&& parse) {
        try {
            reply_.emplace(std::forward<Parse>(parse)());
        } catch (const PelikoError& error) {
            reply_.reset();
            failure_ = ReplyFailure{error};
            return;
        }
        if (!hasFrame()) {
            reply_.reset();
            failure_ = ReplyFailure{PelikoError(PelikoErrorCode::INVALID_RESPONSE)};
            return;
        }
        const Response& frame = this->frame();
        try {
            frame.validate();
            if (command && frame.sid() != *command) {
                throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::PELIKO_INVALID_SID,
                                  supplementaryErrorrResult::UNKNOWN);
            }
        } catch (const PelikoError& error) {
            // validate() checks the checksum first, so a failure that carries
            // the reply's own result comes from an intact reply.
            const bool isOwn = error.errorCode() == PelikoErrorCode::PELIKO_ERROR &&
                               frame.resultCode() != PelikoResult::OK && error.resultCode() == frame.resultCode() &&
                               (!command || frame.sid() == *command);
            failure_ = ReplyFailure{error, isOwn};
        }
    }

    bool isUsable() const { return reply_.has_value() && !failure_; }
    // The reply whenever the bytes parse, also when it cannot be used.
    const std::optional<Reply>& reply() const { return reply_; }
    std::optional<Reply>& reply() { return reply_; }
    // Nothing when the reply can be used.
    const std::optional<ReplyFailure>& failure() const { return failure_; }

    // The parsed reply's frame; only while there is a reply.
    const Response& frame() const {
        if constexpr (requires(const Reply& r) { *r; }) {
            return **reply_;
        } else {
            return *reply_;
        }
    }

private:
    bool hasFrame() const {
        if constexpr (requires(const Reply& r) { static_cast<bool>(r); }) {
            return static_cast<bool>(*reply_);
        } else {
            return true;
        }
    }

    std::optional<Reply> reply_;
    std::optional<ReplyFailure> failure_;
};

} // namespace peliko
