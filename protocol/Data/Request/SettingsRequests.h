#pragma once

#include "protocol/AutoSleepInfo.h"
#include "protocol/ProtocolEnums.h"
#include "protocol/Request.h"

namespace peliko {

// SHUT_DOWN with a pattern byte.
class AbortRequest final : public Request {
public:
    explicit AbortRequest(std::uint8_t pattern);
};

// AUTO_SLEEP_SETTINGS: reads, extends or sets the sleep times by the record's mode.
class AutoSleepSettingsRequest final : public Request {
public:
    explicit AutoSleepSettingsRequest(const AutoSleepInfo& info);
};

// POWER_ONOFF_LED_SETTING: reads the LED pattern, or writes one.
class PowerOnOffLedSettingRequest final : public Request {
public:
    PowerOnOffLedSettingRequest(bool isWriteValue, std::uint8_t value);
};

// ADDITIONAL_PRINTER_INFO: the printer's voltage or colour information.
class AdditionalPrinterInfoRequest final : public Request {
public:
    explicit AdditionalPrinterInfoRequest(AdditionalPrinterInfoType type);
};

// CAMERA_SETTINGS_GET: the camera's favourite settings, or whether they were ever tried.
class CameraSettingsGetRequest final : public Request {
public:
    explicit CameraSettingsGetRequest(CameraSettingsGetType type);
};

// Declared for the axis-sensor commands; it builds nothing and nothing makes it.
class PrinterOriginalsRequest final : public Request {
public:
    PrinterOriginalsRequest(const SID&, AXIS_ACCELERATION_MODE, bool) {}
};

} // namespace peliko
