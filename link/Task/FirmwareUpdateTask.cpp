/*
 * Drives a firmware update as a chain of callbacks, with `sid` naming the request in progress. The
 * announce leads to packets sent one per accepted reply, then the end of the transfer, the backup
 * and the programming. The backup is polled until the device reports normal termination or a
 * deadline passes, while programming is followed by the clock alone. Replies to all but the
 * announce are read against `sid`, so it must be set before a request goes out and stay put until
 * the answer is handled. The separate check compares the stored request number with the device's.
 */
#include "FirmwareUpdateTask.h"

#include "core/AsyncAfter.h"
#include "core/Log.h"
#include "core/UserDefaults.h"
#include "link/FirmwareDigest.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Data/Request/FirmwareRequest.h"

#include <QSettings>

namespace peliko {
namespace {

// Seconds between two status polls of the backup, and between two progress reports while
// programming.
constexpr double kPollInterval = 0.8;
// How long past twice its announced time a backup may run before the update gives up.
constexpr double kBackupGrace = 15.0;

bool isOK(const PelikoError& result) { return result.resultCode() == PelikoResult::OK; }

// The device record of the connected printer once its information is fetched; it decides the padding.
const PelikoDeviceInfo* connectedDeviceInfo(const BTConnectionService& link) {
    // The pointer is borrowed from the link's information, so it is fetched afresh for each use
    // and not kept.
    if (!link.connectedDevice || !link.isSupportInfoFetched || !link.info) {
        return nullptr;
    }
    return link.info->deviceInfo.get();
}

} // namespace

// This starting code matches no branch of nextStep; the check is run through
// checkFirmwareUpdateStatus instead.
FirmwareUpdateTask::FirmwareUpdateTask(PelikoService& service)
    : Task(service), sid(SID::FIRMWARE_PROGRAM_INFORMATION) {
    task = PelikoTask::FIRMWARE_TRANSFER;
}

// `data` is still empty here, since the subclass fills it in its own constructor body afterwards.
// The digest is therefore logged even for a file the subclass then refuses.
FirmwareUpdateTask::FirmwareUpdateTask(PelikoService& service, ByteView firmwareData) : Task(service) {
    task = PelikoTask::FIRMWARE_TRANSFER;
    Log::file("Firmware image SHA-256: " + firmwareDigest(firmwareData));
}

std::optional<std::uint16_t> FirmwareUpdateTask::storedProgramRequestNumber() {
    const QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    bool isNumber = false;
    const uint stored = defaults.value(QLatin1String(kProgramRequestNumberKey)).toUInt(&isNumber);
    // A missing key converts with isNumber false. 65535 is still accepted, while 65536 would be
    // cut to 0 by the cast and is treated as not stored.
    if (!isNumber || stored > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(stored);
}

void FirmwareUpdateTask::startTask() {
    task = PelikoTask::FIRMWARE_TRANSFER;
    Task::startTask();
    checkVersion();
    // The outcome of the connection settings is ignored; the status request that follows decides
    // whether the update goes on.
    bleConnectSettings([self = self<FirmwareUpdateTask>()](const PelikoError&) {
        self->getPrinterInfo(true, true, [self](const PelikoError& result) {
            if (!isOK(result)) {
                return;
            }
            self->checkBeforeTransfer([self] {
                self->nextStep();
                self->startTaskDelegate();
            });
        });
    });
}

void FirmwareUpdateTask::checkBetweenSteps(Proceed proceed) {
    getPrinterInfo(true, true, [proceed = std::move(proceed)](const PelikoError& result) {
        if (isOK(result)) {
            proceed();
        }
    });
}

// Sends the request `sid` stands for, so callers set `sid` first. Any other code sends nothing.
void FirmwareUpdateTask::nextStep() {
    if (sid == SID::FIRMWARE_DOWNLOAD_START) {
        announce();
    } else if (sid == SID::FIRMWARE_DOWNLOAD) {
        sendNextPacket();
    } else if (sid == SID::FIRMWARE_DOWNLOAD_END) {
        endTransfer();
    } else if (sid == SID::FIRMWARE_BACKUP) {
        backup();
    }
}

// Tells the device the image's size and address, and takes from its reply the frame size for the
// packets. `sid` moves on only after a usable reply, so a retry through nextStep announces again.
void FirmwareUpdateTask::announce() {
    const auto size = static_cast<std::uint32_t>(data ? data->byteCount() : 0);
    FirmwareRequest request(SID::FIRMWARE_DOWNLOAD_START, size, writeAddress);
    const auto self = this->self<FirmwareUpdateTask>();
    send(request, [self](const std::optional<Bytes>& reply) {
        const ReplyReading<FirmwareResponse> reading(SID::FIRMWARE_DOWNLOAD_START, [&] {
            return FirmwareResponse(SID::FIRMWARE_DOWNLOAD_START, reply, Scheduler::shared().now());
        });
        if (!reading.isUsable()) {
            // A busy printer is told about the image again once its print is done.
            self->refuseReply(*reading.failure(), Refusal::endTask, [self] { self->nextStep(); });
            return;
        }
        self->sid = SID::FIRMWARE_DOWNLOAD;
        if (self->data) {
            try {
                // The image was first cut for the MTU and is cut again for the frame size the
                // device asks for. A refused size is thrown as PelikoError, caught here so that it
                // closes the task instead of escaping from the callback.
                self->data->changeFrameSize(reading.reply()->frameSize(), connectedDeviceInfo(self->central()));
            } catch (const PelikoError& error) {
                self->taskErrorDelegate(true, error);
                return;
            }
        }
        self->checkBetweenSteps([self] { self->nextStep(); });
    });
}

void FirmwareUpdateTask::sendNextPacket() {
    ImageRequest packet = data ? data->nextPacket() : ImageRequest(SID::FIRMWARE_DOWNLOAD);
    // An empty packet marks the end of the image. It is not sent; the end-of-transfer command goes
    // out in its place.
    if (packet.imgData().empty()) {
        taskRunningDelegate(100);
        sid = SID::FIRMWARE_DOWNLOAD_END;
        endTransfer();
        return;
    }
    taskRunningDelegate(static_cast<int>(data->progress()));
    const auto self = this->self<FirmwareUpdateTask>();
    // A packet that with its frame overhead exactly fills the MTU still goes out through send();
    // one byte more takes the sendData path.
    if (static_cast<std::size_t>(data->packetLength() + PelikoImageData::kFrameOverhead) <= central().mtu) {
        send(packet, [self](const std::optional<Bytes>& reply) { self->packetReplied(reply); });
        return;
    }
    // sendData is called directly here, so permission to write is asked for first. When it is
    // refused, nothing is written and no reply handler is set.
    if (!mayWrite()) {
        return;
    }
    // The exception is not looked at; a failure shows only in the reply, which packetReplied
    // judges as on the other path.
    sendData(
        central(), packet, [self](const std::optional<Bytes>& reply, std::exception_ptr) { self->packetReplied(reply); },
        self);
}

void FirmwareUpdateTask::packetReplied(const std::optional<Bytes>& reply) {
    // Asked before the reply is read, so a subclass can stop the update whatever the packet's
    // answer was.
    if (stopsAtPacketReply()) {
        return;
    }
    acceptReply(reply, Ending::awaitsUnlessOwnFailure,
                [self = self<FirmwareUpdateTask>()](const FirmwareResponse&) { self->nextStep(); });
}

// Once the device accepts the end of the transfer and its status is checked, the transfer is
// reported as ended while `task` still names it; backup() changes `task` afterwards.
void FirmwareUpdateTask::endTransfer() {
    sendFirmwareCommand(Ending::awaitsUnlessOwnFailure, [self = self<FirmwareUpdateTask>()](const FirmwareResponse&) {
        self->checkBetweenSteps([self] {
            self->endTaskDelegate();
            self->sid = SID::FIRMWARE_BACKUP;
            self->nextStep();
        });
    });
}

void FirmwareUpdateTask::backup() {
    task = PelikoTask::FIRMWARE_BACKUP;
    sendFirmwareCommand(Ending::abandonsUpdate,
                        [self = self<FirmwareUpdateTask>()](const FirmwareResponse& reply) {
                            // Stored before the first poll, because the deadline and the progress
                            // are both worked out from this reply.
                            self->firmwareResponse = reply;
                            self->startTaskDelegate();
                            self->backupStarted(reply);
                            asyncAfter(kPollInterval, [self] { self->pollBackupStatus(); });
                        });
}

// Each poll schedules the next only after its own answer has been handled, so polls never overlap.
void FirmwareUpdateTask::pollBackupStatus() {
    getPrinterInfo(false, true, [self = self<FirmwareUpdateTask>()](const PelikoError& result) {
        self->backupStatusReplied(result);
    });
}

// A device that fails the status request, or that has not finished long
// after the time it announced, will not finish the backup: the poll ends
// there instead of polling for ever.
void FirmwareUpdateTask::backupStatusReplied(const PelikoError& result) {
    // A device at work on the backup reports itself busy.
    const bool isBusy = result.resultCode() == PelikoResult::NOW_PRINTING_ERROR ||
                        result.resultCode() == PelikoResult::PRINTER_BUSY;
    if (!isOK(result) && !isBusy) {
        abandonUpdate(result);
        return;
    }
    const BTConnectionService& link = central();
    const bool hasRecord = link.connectedDevice && link.isSupportInfoFetched && link.printerInfo;
    // Without a complete device record the backup counts as still running, just as with a busy
    // answer. Only a recorded normal termination ends it.
    if (isBusy || !hasRecord ||
        link.printerInfo->resultPrintRequest != PRINTER_PRINT_OR_DISCRAGE_RESULT::NORMAL_TERMINATION) {
        // The deadline is tested only while the backup is unfinished, so a device that reports
        // completion late is still accepted.
        if (firmwareResponse && Scheduler::shared().now() >= backupDeadline(*firmwareResponse)) {
            abandonUpdate(PelikoError(PelikoErrorCode::PELIKO_TIME_OUT_ERROR));
            return;
        }
        backupStillRunning();
        asyncAfter(kPollInterval, [self = self<FirmwareUpdateTask>()] { self->pollBackupStatus(); });
        return;
    }
    endTaskDelegate();
    backupFinished();
}

void FirmwareUpdateTask::backupStillRunning() {
    taskRunningDelegate(firmwareResponse ? progressTowards(*firmwareResponse) : 100);
}

// Starts the programming of the image. `sid` must be set before sendFirmwareCommand, which builds
// the request from it.
void FirmwareUpdateTask::sendUpdateRequest() {
    task = PelikoTask::FIRMWARE_PROGRAM;
    sid = SID::FIRMWARE_PROGRAM;
    sendFirmwareCommand(Ending::abandonsUpdate, [self = self<FirmwareUpdateTask>()](const FirmwareResponse& reply) {
        // The number is written and synced as soon as the device accepts the request, before the
        // countdown, so a later check has it even if the program ends during programming.
        QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
        defaults.setValue(QLatin1String(kProgramRequestNumberKey), reply.programRequestNumber());
        defaults.sync();
        asyncAfter(kPollInterval, [self, reply] { self->countDown(reply); });
    });
}

// Follows the announced end by the clock without asking the device anything, then closes the task.
// Whether the new firmware took is left to checkFirmwareUpdateStatus.
void FirmwareUpdateTask::countDown(const FirmwareResponse& reply) {
    if (reply.endDate() > Scheduler::shared().now()) {
        taskRunningDelegate(progressTowards(reply));
        asyncAfter(kPollInterval, [self = self<FirmwareUpdateTask>(), reply] { self->countDown(reply); });
        return;
    }
    taskRunningDelegate(100);
    closeTask(PelikoTask::FIRMWARE_PROGRAM);
}

// Compares the device's program request number with the stored one: equal numbers close the task
// normally, different ones close it with an error.
void FirmwareUpdateTask::checkFirmwareUpdateStatus() {
    Task::startTask();
    checkVersion();
    task = PelikoTask::FIRMWARE_PROGRAM_INFO;
    sid = SID::FIRMWARE_PROGRAM_INFORMATION;
    sendFirmwareCommand(Ending::endsTask, [self = self<FirmwareUpdateTask>()](const FirmwareResponse& reply) {
        const std::optional<std::uint16_t> stored = storedProgramRequestNumber();
        self->comparingProgramRequestNumbers(stored, reply.programRequestNumber());
        // An empty optional equals no number, so a check with nothing stored ends in the error
        // below, even if the device replies 0.
        if (stored == reply.programRequestNumber()) {
            self->closeTask(PelikoTask::FIRMWARE_PROGRAM_INFO);
            return;
        }
        // The result code is OK because the exchange itself succeeded; the mismatch shows only in
        // the error code.
        self->taskErrorDelegate(
            true, PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::OK, supplementaryErrorrResult::UNKNOWN));
    });
}

// These commands carry no image, so size and address are both 0 and `sid` alone tells them apart.
void FirmwareUpdateTask::sendFirmwareCommand(Ending ending, Accepted accepted) {
    FirmwareRequest request(sid, 0, 0);
    sendFirmwareRequest(request, ending, std::move(accepted));
}

void FirmwareUpdateTask::sendFirmwareRequest(Request& request, Ending ending, Accepted accepted) {
    send(request, [self = self<FirmwareUpdateTask>(), ending,
                   accepted = std::move(accepted)](const std::optional<Bytes>& reply) {
        self->acceptReply(reply, ending, accepted);
    });
}

// `sid` is read when the reply arrives, not when the request was sent, so changing it in between
// would have the reply read as the answer to another command.
void FirmwareUpdateTask::acceptReply(const std::optional<Bytes>& reply, Ending ending, const Accepted& accepted) {
    const ReplyReading<FirmwareResponse> reading(
        sid, [&] { return FirmwareResponse(sid, reply, Scheduler::shared().now()); });
    if (reading.isUsable()) {
        accepted(*reading.reply());
        return;
    }
    switch (ending) {
    case Ending::endsTask:
        refuseReply(*reading.failure(), Refusal::endTask);
        return;
    case Ending::awaitsUnlessOwnFailure:
        refuseReply(*reading.failure(), Refusal::awaitUnlessOwnFailure);
        return;
    case Ending::abandonsUpdate:
        // Goes through the virtual abandonUpdate, so a subclass can do its own closing work before
        // the error is reported.
        abandonUpdate(reading.failure()->error);
        return;
    }
}

// With an announced time of 30 s the end lies 30 s after the reply; adding 30 + 15 puts the
// deadline 75 s after it.
Scheduler::Clock::time_point FirmwareUpdateTask::backupDeadline(const FirmwareResponse& reply) {
    // The announced end already lies endTime after the reply.
    const auto span = std::chrono::duration<double>(reply.endTime() + kBackupGrace);
    return reply.endDate() + std::chrono::duration_cast<Scheduler::Clock::duration>(span);
}

int FirmwareUpdateTask::progressTowards(const FirmwareResponse& reply) {
    const double remaining = std::chrono::duration<double>(reply.endDate() - Scheduler::shared().now()).count();
    // Also keeps a zero announced time out of the division below.
    if (remaining <= 0 || reply.endTime() <= 0) {
        return 100;
    }
    // With 10 s left of 60 the share is 16.67, cut to 16, which gives 84. Cutting the remainder
    // means the last moments can already show 100.
    return 100 - static_cast<int>(remaining / reply.endTime() * 100);
}

} // namespace peliko
