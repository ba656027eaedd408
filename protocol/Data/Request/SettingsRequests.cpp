/*
 * Builds the payloads of five short commands entirely in their constructors: each hands its SID to
 * Request, then fills the payload.
 */
#include "SettingsRequests.h"

namespace peliko {
namespace {

constexpr std::uint8_t kLedWrite = 5;
constexpr std::uint8_t kLedRead = 1;
constexpr std::size_t kLedTrailingZeros = 11;

} // namespace

AbortRequest::AbortRequest(std::uint8_t pattern) : Request(SID::SHUT_DOWN) { data = {pattern}; }

AutoSleepSettingsRequest::AutoSleepSettingsRequest(const AutoSleepInfo& info) : Request(SID::AUTO_SLEEP_SETTINGS) {
    // The mode byte and three zeros come first, so the four 16-bit times start at payload offset 4
    // and the payload ends at 12 bytes.
    data = {rawValue(info.mode()), 0x00, 0x00, 0x00};
    appendUInt16(data, info.autoSleepTime1);
    appendUInt16(data, info.autoSleepTime2);
    appendUInt16(data, info.autoSleepTime3);
    appendUInt16(data, info.autoSleepTime4);
}

PowerOnOffLedSettingRequest::PowerOnOffLedSettingRequest(bool isWriteValue, std::uint8_t value)
    : Request(SID::POWER_ONOFF_LED_SETTING) {
    data = {isWriteValue ? kLedWrite : kLedRead, 0x00, 0x00, 0x00, value};
    // Five leading bytes plus 11 zeros make 16; a read has the same length as a write and still
    // carries the value byte.
    data.resize(data.size() + kLedTrailingZeros, 0x00);
}

AdditionalPrinterInfoRequest::AdditionalPrinterInfoRequest(AdditionalPrinterInfoType type)
    : Request(SID::ADDITIONAL_PRINTER_INFO) {
    data = {rawValue(type)};
}

CameraSettingsGetRequest::CameraSettingsGetRequest(CameraSettingsGetType type) : Request(SID::CAMERA_SETTINGS_GET) {
    data = {rawValue(type)};
}

} // namespace peliko
