#pragma once

#include "platform/dispatch/Scheduler.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace peliko::simulator {

// What the simulated printer is and what state it starts in. Tests change
// these to inject a printer's own faults: no film, a low battery, an open cover.
struct PrinterSettings {
    // Identity, as the Device Information service and the information commands tell it.
    std::string manufacturer = "VORTALUX";
    std::string modelNumber = "QZ731";
    std::string serialNumber = "70420815";
    std::string hardwareRevision = "0001";
    std::string firmwareRevision = "0104";
    std::string softwareRevision = "0104";

    // A camera-type device answers the camera's commands and tells its camera
    // functions; every other model is a printer without them.
    bool isCamera() const { return modelNumber == "WN3" || modelNumber == "QZ158"; }

    // Capability bits (print), then the seven protocol versions in reply order.
    std::uint8_t supportFunctionInfo = 0x01;
    std::array<std::uint8_t, 7> versions{};

    // Image support: the film image, JPEG, the 3D look-up option, the largest JPEG.
    std::uint16_t imageWidth = 1260;
    std::uint16_t imageHeight = 840;
    std::uint8_t pictureOptions = 0x08;
    std::uint32_t largestJpeg = 207872;
    // The data-packet size the printer asks for when an image is announced.
    std::uint32_t frameSize = 171;

    int filmCount = 10;
    bool coverOpen = false;
    int batteryPercent = 80;
    bool charging = false;
    std::uint8_t chargerType = 0;
    std::uint8_t chargeState = 0;

    // The print time the printer announces, and how long a print keeps it busy.
    std::uint8_t printSeconds = 12;
    Scheduler::Duration busyTime = std::chrono::seconds(12);
    std::uint32_t totalPrints = 0;
    std::uint32_t totalEjectedFilm = 0;

    std::array<std::uint16_t, 4> sleepTimes{300, 600, 0, 0};
    std::array<std::uint16_t, 4> defaultSleepTimes{300, 600, 0, 0};
    std::uint8_t ledPattern = 0;

    std::uint16_t batteryVoltage = 3900;
    std::uint16_t temperature = 250;
    std::uint8_t batteryType = 1;
    std::uint8_t colorVariant = 2;
    bool filmPresenceSensor = true;

    // Print-head light: type (0 for the one that is corrected), printing-date
    // flag, date of manufacture and factory intensities.
    std::uint8_t headType = 0;
    std::uint8_t headDateFlag = 1;
    std::uint16_t headYear = 2024;
    std::uint8_t headMonth = 1;
    std::uint8_t headDay = 1;
    std::array<std::uint16_t, 3> headIntensities{40, 40, 40};

    // Camera functions, as a camera tells them: frames, flash, image quality,
    // uploads waiting for the user.
    std::uint8_t maxFrameNumber = 10;
    std::uint8_t flashOption = 0;
    std::uint8_t imageQuality = 1;
    std::uint8_t uploadNumber = 0;
};

} // namespace peliko::simulator
