/*
 * Answers the commands that read and clear a camera's usage logs and read its favourite settings.
 * The command picks the handler, and for date and filter logs a type byte then picks the buffer. A
 * start command tells the sizes, data commands fetch slices by number, and a clear command empties
 * the buffer. No read position is kept between commands, so slices can be asked for in any order
 * and more than once.
 */
#include "CameraLogs.h"

#include "tools/simulated_printer/ReplyFrame.h"

#include <algorithm>

namespace peliko::simulator {
namespace {

// Every settings reply has the length of the favourites reply.
constexpr std::size_t kSettingsPayload = 9;

bool isOneOf(const SID& sid, std::initializer_list<SID> commands) {
    return std::find(commands.begin(), commands.end(), sid) != commands.end();
}

} // namespace

// Date and filter logs share one path: the type byte is first turned into a buffer, or into null
// for an unknown type, which typedLog refuses.
std::optional<Bytes> CameraLogs::answer(const SID& sid, ByteView payload) {
    if (sid == SID::CAMERA_SETTINGS_GET) {
        return settings(payload);
    }
    if (isOneOf(sid, {SID::CAMERA_LOG_SUBTOTAL_START, SID::CAMERA_LOG_SUBTOTAL_DATA, SID::CAMERA_LOG_SUBTOTAL_CLEAR})) {
        return subTotal(sid, payload);
    }
    if (isOneOf(sid, {SID::CAMERA_LOG_DATE_START, SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_DATE_CLEAR,
                      SID::CAMERA_LOG_FILTER_START, SID::CAMERA_LOG_FILTER_DATA, SID::CAMERA_LOG_FILTER_CLEAR})) {
        return typedLog(sid, payload, logOfType(sid, payload[0]));
    }
    return std::nullopt;
}

Bytes CameraLogs::settings(ByteView payload) const {
    // The reply echoes the setting type asked for; an unknown type drops it and sends the error
    // alone.
    Bytes reply{payload[0]};
    if (payload[0] == rawValue(CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES)) {
        reply.push_back(isFavoriteExperienceEvenOnce ? 1 : 0);
    } else if (payload[0] == rawValue(CameraSettingsGetType::FAVORITE_SETTING)) {
        reply.insert(reply.end(), favorites.begin(), favorites.end());
    } else {
        return replyFrame(SID::CAMERA_SETTINGS_GET, PelikoResult::PARAMETER_ERROR);
    }
    // Pads with zeros to nine bytes: the favourites fill 1 + 6 = 7 of them, the experience flag 1
    // + 1 = 2.
    reply.resize(kSettingsPayload, 0);
    return replyFrame(SID::CAMERA_SETTINGS_GET, PelikoResult::OK, reply);
}

Bytes CameraLogs::subTotal(const SID& sid, ByteView payload) {
    Bytes reply;
    if (sid == SID::CAMERA_LOG_SUBTOTAL_START) {
        appendUInt32(reply, static_cast<std::uint32_t>(subTotalLog.size()));
        appendUInt32(reply, frameSize);
        appendUInt32(reply, profileInfo);
    } else if (sid == SID::CAMERA_LOG_SUBTOTAL_DATA) {
        // No type byte here, so the slice number starts at byte 0; in typedLog it starts at byte
        // 1.
        const std::uint32_t sequenceNumber = getUInt32(payload, 0);
        const auto part = slice(subTotalLog, sequenceNumber);
        if (!part) {
            return replyFrame(sid, PelikoResult::PARAMETER_ERROR);
        }
        appendUInt32(reply, sequenceNumber);
        reply.insert(reply.end(), part->begin(), part->end());
    } else {
        subTotalLog.clear();
    }
    return replyFrame(sid, PelikoResult::OK, reply);
}

Bytes* CameraLogs::logOfType(const SID& sid, std::uint8_t type) {
    const bool isDate = isOneOf(sid, {SID::CAMERA_LOG_DATE_START, SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_DATE_CLEAR});
    if (isDate) {
        const auto date = fromRawValue<CAMERA_LOG_DATE_TYPE>(type);
        return date ? &dateLog(*date) : nullptr;
    }
    const auto filter = fromRawValue<CAMERA_LOG_FILTER_TYPE>(type);
    // Refused here because filterLog would hand out the shooting log for it.
    if (!filter || *filter == CAMERA_LOG_FILTER_TYPE::UNDEFINED) {
        return nullptr;
    }
    return &filterLog(*filter);
}

Bytes CameraLogs::typedLog(const SID& sid, ByteView payload, Bytes* log) {
    if (log == nullptr) {
        return replyFrame(sid, PelikoResult::PARAMETER_ERROR);
    }
    Bytes reply{payload[0]};
    if (isOneOf(sid, {SID::CAMERA_LOG_DATE_START, SID::CAMERA_LOG_FILTER_START})) {
        const auto size = static_cast<std::uint32_t>(log->size());
        appendUInt32(reply, size);
        appendUInt32(reply, frameSize);
        // The number of slices, rounded up: 130 bytes in frames of 64 give (130 + 63) / 64 = 3. A
        // frame size of zero tells 0 instead of dividing by it.
        appendUInt32(reply, frameSize == 0 ? 0 : (size + frameSize - 1) / frameSize);
    } else if (isOneOf(sid, {SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_FILTER_DATA})) {
        const std::uint32_t sequenceNumber = getUInt32(payload, 1);
        const auto part = slice(*log, sequenceNumber);
        if (!part) {
            return replyFrame(sid, PelikoResult::PARAMETER_ERROR);
        }
        appendUInt32(reply, sequenceNumber);
        reply.insert(reply.end(), part->begin(), part->end());
    } else {
        // Only the clear commands are left here; the pointer leads to the camera's own buffer, so
        // this empties the log itself.
        log->clear();
    }
    return replyFrame(sid, PelikoResult::OK, reply);
}

std::optional<Bytes> CameraLogs::slice(const Bytes& log, std::uint32_t sequenceNumber) const {
    // In 64 bits, as slice 67,108,864 of 64 bytes would wrap to 0 in 32 bits and return the log's
    // beginning.
    const std::uint64_t start = std::uint64_t{sequenceNumber} * frameSize;
    // An empty log has no slice at all, not even number 0.
    if (frameSize == 0 || start >= log.size()) {
        return std::nullopt;
    }
    // The last slice may be short: of 130 bytes in frames of 64, slice 2 runs from 128 to 130.
    const std::uint64_t end = std::min<std::uint64_t>(start + frameSize, log.size());
    return Bytes(log.begin() + static_cast<std::ptrdiff_t>(start), log.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace peliko::simulator
