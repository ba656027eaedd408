#pragma once

#include "core/ErrorCodes.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Bytes.h"
#include "protocol/SID.h"
#include "tools/simulated_printer/CameraLogs.h"
#include "tools/simulated_printer/CameraUploads.h"
#include "tools/simulated_printer/FirmwareUpdater.h"
#include "tools/simulated_printer/PrinterSettings.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace peliko::simulator {

// The printer behind the frames: it answers each whole request frame with
// one reply frame, keeps its film, battery and print state, takes an image
// in packets and prints it. Time comes from the scheduler's clock, so a
// print's busy period passes in virtual time in tests.
class PrinterModel {
public:
    PrinterModel(PrinterSettings settings, const Scheduler& clock);

    // The reply to a request frame whose checksum is right.
    Bytes answer(ByteView request);
    // The reply to a request frame whose checksum is wrong.
    Bytes refuse(ByteView request) const;

    PrinterSettings& settings() { return settings_; }
    const PrinterSettings& settings() const { return settings_; }

    // The next request of this command (and, for the information command,
    // this selector) is answered with `result` and nothing else happens.
    void answerNextWith(const SID& sid, std::optional<std::uint8_t> selector, PelikoResult result);
    // The image data packet with this sequence number is answered with
    // `result` and not taken.
    void answerPacketWith(std::uint32_t sequence, PelikoResult result);
    // The next printer-status request is answered "busy printing".
    void busyOnce();

    // Busy printing, backing up or programming firmware.
    bool isPrinting() const;
    FirmwareUpdater& firmware() { return firmware_; }
    // What a camera-type device answers to the camera-log commands.
    CameraLogs& cameraLogs() { return cameraLogs_; }
    // A camera's upload, answered only while the device is a camera.
    CameraUploads& uploads() { return uploads_; }
    // Every image received whole, in the order the transfers ended.
    const std::vector<Bytes>& receivedImages() const { return images_; }
    std::size_t sleepExtensions() const { return sleepExtensions_; }
    void setImageReceived(std::function<void(const Bytes&)> received) { imageReceived_ = std::move(received); }

private:
    struct Override {
        SID sid;
        std::optional<std::uint8_t> selector;
        PelikoResult result;
        std::optional<std::uint32_t> packet;
    };
    struct Download {
        std::uint32_t announcedSize;
        std::uint32_t nextSequence;
        Bytes data;
    };

    std::optional<PelikoResult> takeOverride(const SID& sid, ByteView payload);
    Bytes dispatch(const SID& sid, ByteView payload);
    Bytes versions() const;
    Bytes deviceInformation(ByteView payload) const;
    Bytes supportInformation(ByteView payload) const;
    Bytes sleepSettings(ByteView payload);
    Bytes downloadStart(ByteView payload);
    Bytes downloadPacket(ByteView payload);
    Bytes downloadEnd();
    Bytes print();
    Bytes shutDown();
    Bytes additionalInformation(ByteView payload) const;
    Bytes ledSetting(ByteView payload);
    Bytes headLightInformation() const;
    Bytes headLightSettings(ByteView payload);
    std::uint8_t batteryLevel() const;

    PrinterSettings settings_;
    const Scheduler& clock_;
    std::deque<Override> overrides_;
    std::optional<Download> download_;
    std::optional<Bytes> heldImage_;
    std::vector<Bytes> images_;
    std::optional<Scheduler::Clock::time_point> busyUntil_;
    std::uint8_t lastPrintResult_ = 0;
    std::size_t sleepExtensions_ = 0;
    std::function<void(const Bytes&)> imageReceived_;
    FirmwareUpdater firmware_{clock_};
    CameraLogs cameraLogs_;
    CameraUploads uploads_;
};

} // namespace peliko::simulator
