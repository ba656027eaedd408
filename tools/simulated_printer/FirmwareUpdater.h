#pragma once

#include "platform/dispatch/Scheduler.h"
#include "protocol/Bytes.h"
#include "protocol/SID.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace peliko::simulator {

// The printer's firmware commands: it takes an image in packets at an
// address, backs it up and programs it, each for a time it announces and
// during which it reports itself busy, and numbers every programming request.
class FirmwareUpdater {
public:
    explicit FirmwareUpdater(const Scheduler& clock) : clock_(clock) {}

    // The reply to a firmware command; nothing for any other command.
    std::optional<Bytes> answer(const SID& sid, ByteView payload);
    bool isBusy() const { return busyUntil_ && clock_.now() < *busyUntil_; }
    // Drops the update under way: a partial download, an image not yet
    // programmed, a backup still running.
    void abandon();

    // The packet size asked for when an image is announced.
    std::uint32_t frameSize = 128;
    // The seconds announced for the backup and the programming, and how long each keeps the printer busy.
    std::uint8_t backupSeconds = 4;
    std::uint8_t programSeconds = 5;
    // How much longer than announced the backup keeps the printer busy.
    std::chrono::seconds backupOverrun{0};
    // The number the next programming request gets.
    std::uint16_t nextProgramRequestNumber = 0x0102;
    // The number of the last programming request, which the information command tells.
    std::uint16_t programRequestNumber = 0;

    // The last image received whole, with the address it was announced for.
    Bytes receivedImage;
    std::uint32_t receivedAddress = 0;

private:
    Bytes downloadStart(ByteView payload);
    Bytes downloadPacket(ByteView payload);
    Bytes downloadEnd();
    Bytes backup();
    Bytes program();
    Bytes programInformation() const;

    struct Download {
        std::uint32_t announcedSize;
        std::uint32_t address;
        std::uint32_t nextSequence;
        Bytes data;
    };

    const Scheduler& clock_;
    std::optional<Download> download_;
    bool hasImage_ = false;
    std::optional<Scheduler::Clock::time_point> busyUntil_;
};

} // namespace peliko::simulator
