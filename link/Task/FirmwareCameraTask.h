#pragma once

#include "link/Task/FirmwareUpdateTask.h"
#include "platform/dispatch/Scheduler.h"

#include <initializer_list>
#include <optional>

namespace peliko {

// Updates a camera's firmware from the image's raw bytes. Over the steps
// every firmware update takes, the camera's battery must be full to start
// and at least half full to program, the user may cancel until the transfer
// has ended, and from the announce on an update that fails tells the camera
// to shut down before it reports the error. During the backup the progress
// follows a 1 s timer, and the data channel waits twice the announced backup
// time for an answer.
class FirmwareCameraTask final : public FirmwareUpdateTask {
public:
    static constexpr double kBackupProgressInterval = 1.0;

    // The check of an earlier update.
    explicit FirmwareCameraTask(PelikoService& service);
    // An update with the image's bytes as they are; throws what the packetiser throws.
    FirmwareCameraTask(PelikoService& service, ByteView firmwareData);

    // Asks the transfer to stop at its next checkpoint.
    void cancelFirmwareTransfer() { isCancelled = true; }
    void taskErrorDelegate(bool closeTask, const PelikoError& taskError) override;

    bool isCancelled = false;

private:
    void checkBeforeTransfer(Proceed transfer) override;
    void checkBetweenSteps(Proceed proceed) override;
    bool stopsAtPacketReply() override;
    void backupStarted(const FirmwareResponse& reply) override;
    void backupStillRunning() override {}
    void backupFinished() override;
    void abandonUpdate(const PelikoError& error) override { abortAndSendError(error); }
    void comparingProgramRequestNumbers(std::optional<std::uint16_t> stored, std::uint16_t replied) override;

    // The camera's battery has one of the levels given.
    bool hasBattery(std::initializer_list<BATTERY_LEVEL> levels) const;
    void reportBackupProgress();
    // The backup's timer stops and the data channel's time-out is set back:
    // a raised time-out left behind would stretch every later exchange.
    void endBackupPhase();
    // Shuts the camera down, then reports `err` and closes the task.
    void abortAndSendError(const PelikoError& err);

    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> backupTimer;
};

} // namespace peliko
