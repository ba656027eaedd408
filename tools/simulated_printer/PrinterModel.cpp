/*
 * Answers request frames as a printer or camera with the given settings would. answer() checks the
 * command and its length, then a prepared override may reply in the command's place; otherwise
 * dispatch() picks the handler. Handlers read and change the same settings, so a print lowers the
 * film count that the next status query tells. An image goes through downloadStart(),
 * downloadPacket() for each piece in sequence and downloadEnd(), and only then can print() use it.
 * Printing and firmware work both count as busy, by the scheduler's clock.
 */
#include "PrinterModel.h"

#include "tools/simulated_printer/ReplyFrame.h"

#include <algorithm>
#include <array>
#include <utility>

namespace peliko::simulator {
namespace {

constexpr std::size_t kPayloadStart = 6;
constexpr std::uint8_t kJpeg = 0x02;
constexpr std::uint8_t kNoFilm = 0x02;
constexpr std::uint8_t kPrinting = 0x7F;
constexpr std::size_t kLedReplyLength = 12;

Bytes textBytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

PrinterModel::PrinterModel(PrinterSettings settings, const Scheduler& clock)
    : settings_(std::move(settings)), clock_(clock) {}

void PrinterModel::answerNextWith(const SID& sid, std::optional<std::uint8_t> selector, PelikoResult result) {
    overrides_.push_back({sid, selector, result, std::nullopt});
}

// Bound to one sequence number, so the packets before it go through as usual, and the same packet
// sent again is handled normally.
void PrinterModel::answerPacketWith(std::uint32_t sequence, PelikoResult result) {
    overrides_.push_back({SID::PRINT_IMAGE_DOWNLOAD, std::nullopt, result, sequence});
}

void PrinterModel::busyOnce() { answerNextWith(SID::SUPPORT_FUNCTION_INFO, 2, PelikoResult::NOW_PRINTING_ERROR); }

// At the very end time the printer is already free. Firmware work counts too, so print() is
// refused during it.
bool PrinterModel::isPrinting() const { return (busyUntil_ && clock_.now() < *busyUntil_) || firmware_.isBusy(); }

// Levels are 0 up to 5 percent, 1 from 6 to 29, 2 from 30 to 79 and 3 from 80. Level 0 also makes
// print() refuse.
std::uint8_t PrinterModel::batteryLevel() const {
    if (settings_.batteryPercent <= 5) {
        return 0;
    }
    if (settings_.batteryPercent < 30) {
        return 1;
    }
    return settings_.batteryPercent < 80 ? 2 : 3;
}

// Echoes the command bytes as they came, without parsing them; the request needs at least six
// bytes.
Bytes PrinterModel::refuse(ByteView request) const {
    return replyFrame(request[4], request[5], PelikoResult::PARAMETER_ERROR);
}

std::optional<PelikoResult> PrinterModel::takeOverride(const SID& sid, ByteView payload) {
    // A request uses up at most one override, the earliest added that matches, so two for the same
    // command answer the next two such requests. An entry without a selector or packet number
    // matches any payload.
    const auto found = std::find_if(overrides_.begin(), overrides_.end(), [&](const Override& entry) {
        return entry.sid == sid && (!entry.selector || (!payload.empty() && payload[0] == *entry.selector)) &&
               (!entry.packet || (payload.size() >= 4 && getUInt32(payload, 0) == *entry.packet));
    });
    if (found == overrides_.end()) {
        return std::nullopt;
    }
    const PelikoResult result = found->result;
    overrides_.erase(found);
    return result;
}

// Expects a frame of at least seven bytes: below that the payload length, size minus 6 minus 1,
// would wrap around. At seven the payload is empty.
Bytes PrinterModel::answer(ByteView request) {
    const SID sid = SID::parse(request[4], request[5]);
    if (sid.isPlaceholder()) {
        return replyFrame(request[4], request[5], PelikoResult::PELIKO_INVALID_SID);
    }
    // A requestLength of 0 means the length is not checked here, and the handler has to judge the
    // payload itself, as downloadPacket() does. Handlers that read fixed offsets unchecked depend
    // on their command having a length.
    if (sid.requestLength != 0 && request.size() != sid.requestLength) {
        return replyFrame(sid, PelikoResult::PARAMETER_ERROR);
    }
    const ByteView payload = request.subspan(kPayloadStart, request.size() - kPayloadStart - 1);
    // The command's handler does not run at all. A packet overridden this way is not stored, and
    // its number stays the one expected next.
    if (const auto result = takeOverride(sid, payload)) {
        return replyFrame(sid, *result);
    }
    return dispatch(sid, payload);
}

Bytes PrinterModel::dispatch(const SID& sid, ByteView payload) {
    using Handler = Bytes (*)(PrinterModel&, ByteView);
    // The table is static and shared by all models, so the lambdas capture nothing and get the
    // model as an argument. The count is written out and has to grow with each entry added.
    static const std::array<std::pair<SID, Handler>, 14> kHandlers{{
        {SID::SUPPORT_FUNCTION_AND_VERSION_INFO, [](PrinterModel& m, ByteView) { return m.versions(); }},
        {SID::DEVICE_INFO_SERVICE, [](PrinterModel& m, ByteView p) { return m.deviceInformation(p); }},
        {SID::SUPPORT_FUNCTION_INFO, [](PrinterModel& m, ByteView p) { return m.supportInformation(p); }},
        {SID::AUTO_SLEEP_SETTINGS, [](PrinterModel& m, ByteView p) { return m.sleepSettings(p); }},
        {SID::BLE_CONNECT, [](PrinterModel&, ByteView) { return replyFrame(SID::BLE_CONNECT, PelikoResult::OK); }},
        {SID::PRINT_IMAGE_DOWNLOAD_START, [](PrinterModel& m, ByteView p) { return m.downloadStart(p); }},
        {SID::PRINT_IMAGE_DOWNLOAD, [](PrinterModel& m, ByteView p) { return m.downloadPacket(p); }},
        {SID::PRINT_IMAGE_DOWNLOAD_END, [](PrinterModel& m, ByteView) { return m.downloadEnd(); }},
        {SID::PRINT_IMAGE_DOWNLOAD_CANCEL,
         [](PrinterModel& m, ByteView) {
             // Only the download under way is lost; an image finished earlier stays held and can
             // still be printed.
             m.download_.reset();
             return replyFrame(SID::PRINT_IMAGE_DOWNLOAD_CANCEL, PelikoResult::OK);
         }},
        {SID::PRINT_IMAGE, [](PrinterModel& m, ByteView) { return m.print(); }},
        {SID::ADDITIONAL_PRINTER_INFO, [](PrinterModel& m, ByteView p) { return m.additionalInformation(p); }},
        {SID::POWER_ONOFF_LED_SETTING, [](PrinterModel& m, ByteView p) { return m.ledSetting(p); }},
        {SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, [](PrinterModel& m, ByteView) { return m.headLightInformation(); }},
        {SID::PRINTER_HEAD_LIGHT_CORRECT_SETTINGS, [](PrinterModel& m, ByteView p) { return m.headLightSettings(p); }},
    }};
    for (const auto& [handled, handler] : kHandlers) {
        if (handled == sid) {
            return handler(*this, payload);
        }
    }
    if (sid == SID::SHUT_DOWN && settings_.isCamera()) {
        return shutDown();
    }
    if (auto reply = firmware_.answer(sid, payload)) {
        return *reply;
    }
    if (settings_.isCamera()) {
        if (auto reply = cameraLogs_.answer(sid, payload)) {
            return *reply;
        }
        if (auto reply = uploads_.answer(sid, payload, settings_.uploadNumber)) {
            return *reply;
        }
    }
    // A command of the table that this printer does not have.
    return replyFrame(sid, PelikoResult::PELIKO_INVALID_SID);
}

// A camera told to shut down abandons its firmware update; it stays
// connected, so that the application's closing error can still be seen.
Bytes PrinterModel::shutDown() {
    firmware_.abandon();
    return replyFrame(SID::SHUT_DOWN, PelikoResult::OK);
}

Bytes PrinterModel::versions() const {
    Bytes payload{settings_.supportFunctionInfo};
    payload.insert(payload.end(), settings_.versions.begin(), settings_.versions.end());
    return replyFrame(SID::SUPPORT_FUNCTION_AND_VERSION_INFO, PelikoResult::OK, payload);
}

// The reply's length field is one byte, so the texts in the settings must stay within 255
// characters.
Bytes PrinterModel::deviceInformation(ByteView payload) const {
    if (payload.empty()) {
        return replyFrame(SID::DEVICE_INFO_SERVICE, PelikoResult::PARAMETER_ERROR);
    }
    Bytes text;
    switch (payload[0]) {
    case 1:
        text = textBytes(settings_.modelNumber);
        break;
    case 2:
        text = textBytes(settings_.serialNumber);
        break;
    case 3:
        text = textBytes(settings_.hardwareRevision);
        break;
    // These types are accepted but have no text: asking for 6 gives the payload 06 00, not an
    // error.
    case 6:
    case 7:
    case 8:
        break;
    default:
        return replyFrame(SID::DEVICE_INFO_SERVICE, PelikoResult::PARAMETER_ERROR);
    }
    // The type asked for, the text's length, the text.
    Bytes reply{payload[0], static_cast<std::uint8_t>(text.size())};
    reply.insert(reply.end(), text.begin(), text.end());
    return replyFrame(SID::DEVICE_INFO_SERVICE, PelikoResult::OK, reply);
}

Bytes PrinterModel::supportInformation(ByteView payload) const {
    // An empty payload turns into a selector no case handles, so it ends in the parameter error.
    const std::uint8_t selector = payload.empty() ? 0xFF : payload[0];
    Bytes reply{selector};
    switch (selector) {
    case 0:
        appendUInt16(reply, settings_.imageWidth);
        appendUInt16(reply, settings_.imageHeight);
        reply.push_back(kJpeg);
        reply.push_back(settings_.pictureOptions);
        appendUInt32(reply, settings_.largestJpeg);
        break;
    case 1:
        // The low bits hold the level and 0x08 means charging: 50 percent while charging gives 2 |
        // 8 = 0x0A.
        reply.push_back(static_cast<std::uint8_t>(batteryLevel() | (settings_.charging ? 0x08 : 0x00)));
        reply.push_back(static_cast<std::uint8_t>(std::clamp(settings_.batteryPercent, 0, 100)));
        reply.push_back(settings_.chargerType);
        reply.push_back(settings_.chargeState);
        break;
    case 2: {
        const bool printing = isPrinting();
        // Only the reported count is limited: 40 films are told as 15, while print() counts down
        // from 40.
        reply.push_back(static_cast<std::uint8_t>(std::clamp(settings_.filmCount, 0, 15)));
        reply.push_back(static_cast<std::uint8_t>((settings_.coverOpen ? 0x01 : 0x00) | (printing ? 0x02 : 0x00)));
        reply.push_back(printing ? kPrinting : lastPrintResult_);
        reply.push_back(settings_.printSeconds);
        break;
    }
    case 3:
        appendUInt32(reply, settings_.totalPrints);
        appendUInt32(reply, settings_.totalEjectedFilm);
        break;
    case 4:
        if (settings_.isCamera()) {
            Bytes camera{selector,
                         settings_.maxFrameNumber,
                         settings_.flashOption,
                         settings_.imageQuality,
                         settings_.uploadNumber,
                         0,
                         0,
                         0,
                         0};
            return replyFrame(SID::SUPPORT_FUNCTION_INFO, PelikoResult::OK, camera);
        }
        [[fallthrough]];
    // Selector 4 gets nine bytes, as many as the camera's reply above, and 5 gets six. Cameras
    // land here too for selector 5.
    case 5: {
        // A printer is no camera: no frames, automatic flash, no look-up,
        // nothing to upload, no shots.
        Bytes camera(selector == 4 ? 9 : 6, 0);
        camera[0] = selector;
        return replyFrame(SID::SUPPORT_FUNCTION_INFO, PelikoResult::OK, camera);
    }
    default:
        return replyFrame(SID::SUPPORT_FUNCTION_INFO, PelikoResult::PARAMETER_ERROR);
    }
    return replyFrame(SID::SUPPORT_FUNCTION_INFO, PelikoResult::OK, reply);
}

// The times are read before the selector is looked at, so even a plain query needs twelve payload
// bytes. Selector 4 stores new times and 5 new defaults; the others only read, apart from 3, which
// also counts an extension.
Bytes PrinterModel::sleepSettings(ByteView payload) {
    const std::array<std::uint16_t, 4> given{getUInt16(payload, 4), getUInt16(payload, 6), getUInt16(payload, 8),
                                             getUInt16(payload, 10)};
    // A pointer and not a copy, so that after selector 4 the reply tells the times just stored.
    const std::array<std::uint16_t, 4>* times = &settings_.sleepTimes;
    switch (payload[0]) {
    case 0:
    case 1:
        break;
    case 2:
        times = &settings_.defaultSleepTimes;
        break;
    case 3:
        ++sleepExtensions_;
        break;
    case 4:
        settings_.sleepTimes = given;
        break;
    case 5:
        settings_.defaultSleepTimes = given;
        times = &settings_.defaultSleepTimes;
        break;
    default:
        return replyFrame(SID::AUTO_SLEEP_SETTINGS, PelikoResult::PARAMETER_ERROR);
    }
    Bytes reply;
    for (const std::uint16_t time : *times) {
        appendUInt16(reply, time);
    }
    return replyFrame(SID::AUTO_SLEEP_SETTINGS, PelikoResult::OK, reply);
}

// An accepted start throws away a download under way; a refused one leaves it alone. The image
// already held stays printable until the new one is whole. A size of 0 passes here, but print()
// refuses the empty image.
Bytes PrinterModel::downloadStart(ByteView payload) {
    const std::uint32_t size = getUInt32(payload, 4);
    if (payload[0] != kJpeg || size > settings_.largestJpeg) {
        return replyFrame(SID::PRINT_IMAGE_DOWNLOAD_START, PelikoResult::PARAMETER_ERROR);
    }
    download_ = Download{size, 0, {}};
    Bytes reply;
    appendUInt32(reply, settings_.frameSize);
    return replyFrame(SID::PRINT_IMAGE_DOWNLOAD_START, PelikoResult::OK, reply);
}

Bytes PrinterModel::downloadPacket(ByteView payload) {
    if (payload.size() < 4) {
        return replyFrame(SID::PRINT_IMAGE_DOWNLOAD, PelikoResult::PARAMETER_ERROR);
    }
    const std::uint32_t sequence = getUInt32(payload, 0);
    // Numbers start at 0 and must follow without a gap, so a repeated packet fails as well as a
    // skipped one.
    if (!download_ || sequence != download_->nextSequence) {
        return replyFrame(SID::PRINT_IMAGE_DOWNLOAD, PelikoResult::SEQUENCE_ERROR);
    }
    const ByteView chunk = payload.subspan(4);
    // The sender pads the last packet to a whole frame, and no further.
    const std::uint64_t frame = std::max<std::uint32_t>(settings_.frameSize, 1);
    // Rounds the announced size up to whole frames: 1000 bytes in frames of 300 make 4 frames,
    // room for 1200. The 64-bit arithmetic keeps a size near the 32-bit limit from wrapping, and
    // the lower bound of 1 avoids dividing by zero.
    const std::uint64_t room = (download_->announcedSize + frame - 1) / frame * frame;
    if (chunk.size() > settings_.frameSize || download_->data.size() + chunk.size() > room) {
        return replyFrame(SID::PRINT_IMAGE_DOWNLOAD, PelikoResult::PARAMETER_ERROR);
    }
    download_->data.insert(download_->data.end(), chunk.begin(), chunk.end());
    ++download_->nextSequence;
    Bytes reply;
    appendUInt32(reply, sequence);
    return replyFrame(SID::PRINT_IMAGE_DOWNLOAD, PelikoResult::OK, reply);
}

Bytes PrinterModel::downloadEnd() {
    if (!download_) {
        return replyFrame(SID::PRINT_IMAGE_DOWNLOAD_END, PelikoResult::SEQUENCE_ERROR);
    }
    Download finished = std::move(*download_);
    // The download ends here whatever the outcome: one that is too short cannot be continued and
    // needs a new start.
    download_.reset();
    if (finished.data.size() < finished.announcedSize) {
        return replyFrame(SID::PRINT_IMAGE_DOWNLOAD_END, PelikoResult::NO_IMAGE_DATA);
    }
    // Cuts off the padding, for example 1200 bytes received down to the 1000 announced.
    finished.data.resize(finished.announcedSize);
    heldImage_ = finished.data;
    images_.push_back(finished.data);
    if (imageReceived_) {
        imageReceived_(finished.data);
    }
    return replyFrame(SID::PRINT_IMAGE_DOWNLOAD_END, PelikoResult::OK);
}

Bytes PrinterModel::print() {
    PelikoResult refusal = PelikoResult::OK;
    // The order decides which refusal is told when several apply: an open cover hides missing
    // film.
    if (isPrinting()) {
        refusal = PelikoResult::NOW_PRINTING_ERROR;
    } else if (settings_.coverOpen) {
        refusal = PelikoResult::DOOR_OPEN;
    } else if (batteryLevel() == 0) {
        refusal = PelikoResult::BATTERY_SHORTAGE;
    } else if (settings_.filmCount <= 0) {
        // Of the refusals only this one is recorded, and the status query tells it whenever the
        // printer is idle, until a print is accepted.
        lastPrintResult_ = kNoFilm;
        refusal = PelikoResult::NO_FILM_REMAINING;
    } else if (!heldImage_ || heldImage_->empty()) {
        refusal = PelikoResult::NO_IMAGE_DATA;
    }
    if (refusal != PelikoResult::OK) {
        return replyFrame(SID::PRINT_IMAGE, refusal);
    }
    // The image stays held, so another request prints it again without a download.
    --settings_.filmCount;
    ++settings_.totalPrints;
    ++settings_.totalEjectedFilm;
    lastPrintResult_ = 0;
    busyUntil_ = clock_.now() + settings_.busyTime;
    return replyFrame(SID::PRINT_IMAGE, PelikoResult::OK, Bytes{settings_.printSeconds});
}

Bytes PrinterModel::additionalInformation(ByteView payload) const {
    Bytes reply{payload[0]};
    if (payload[0] == 0) {
        appendUInt16(reply, settings_.batteryVoltage);
        appendUInt16(reply, settings_.temperature);
    } else if (payload[0] == 1) {
        appendUInt32(reply, settings_.totalPrints);
        reply.push_back(settings_.batteryType);
        reply.push_back(settings_.colorVariant);
        reply.push_back(settings_.filmPresenceSensor ? 1 : 0);
    } else {
        return replyFrame(SID::ADDITIONAL_PRINTER_INFO, PelikoResult::PARAMETER_ERROR);
    }
    return replyFrame(SID::ADDITIONAL_PRINTER_INFO, PelikoResult::OK, reply);
}

Bytes PrinterModel::ledSetting(ByteView payload) {
    // Selector 5 takes the pattern from the payload's fifth byte, 1 only queries; both get the
    // same twelve bytes, the pattern first and zeros after.
    if (payload[0] == 5) {
        settings_.ledPattern = payload[4];
    } else if (payload[0] != 1) {
        return replyFrame(SID::POWER_ONOFF_LED_SETTING, PelikoResult::PARAMETER_ERROR);
    }
    Bytes reply(kLedReplyLength, 0);
    reply[0] = settings_.ledPattern;
    return replyFrame(SID::POWER_ONOFF_LED_SETTING, PelikoResult::OK, reply);
}

Bytes PrinterModel::headLightInformation() const {
    Bytes reply{settings_.headType, settings_.headDateFlag, 0};
    appendUInt16(reply, settings_.headYear);
    reply.push_back(settings_.headMonth);
    reply.push_back(settings_.headDay);
    for (const std::uint16_t intensity : settings_.headIntensities) {
        appendUInt16(reply, intensity);
    }
    return replyFrame(SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, PelikoResult::OK, reply);
}

// Takes six payload bytes as three intensities, which headLightInformation() tells from then on.
Bytes PrinterModel::headLightSettings(ByteView payload) {
    settings_.headIntensities = {getUInt16(payload, 0), getUInt16(payload, 2), getUInt16(payload, 4)};
    return replyFrame(SID::PRINTER_HEAD_LIGHT_CORRECT_SETTINGS, PelikoResult::OK);
}

} // namespace peliko::simulator
