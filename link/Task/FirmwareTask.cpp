#include "FirmwareTask.h"

#include "core/AsyncAfter.h"
#include "core/Log.h"
#include "core/UserDefaults.h"
#include "link/FirmwareDigest.h"
#include "link/IntelHexCheck.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Data/Request/FirmwareRequest.h"

#include <QSettings>

#include <cmath>

namespace peliko {
namespace {

constexpr double kPollInterval = 0.8;
// How long past twice its announced time a backup may run before the update gives up.
constexpr double kBackupGrace = 15.0;

bool isOK(const PelikoError& result) { return result.resultCode() == PelikoResult::OK; }

// The device record of the connected printer once its information is fetched; it decides the padding.
const PelikoDeviceInfo* connectedDeviceInfo(const BTConnectionService& link) {
    if (!link.connectedDevice || !link.isSupportInfoFetched || !link.info) {
        return nullptr;
    }
    return link.info->deviceInfo.get();
}

} // namespace

FirmwareTask::FirmwareTask(PelikoService& service) : Task(service), sid(SID::FIRMWARE_PROGRAM_INFORMATION) {
    task = PelikoTask::FIRMWARE_TRANSFER;
}

FirmwareTask::FirmwareTask(PelikoService& service, ByteView firmwareData) : Task(service) {
    task = PelikoTask::FIRMWARE_TRANSFER;
    Log::file("Firmware image SHA-256: " + firmwareDigest(firmwareData));
    FirmwareImage image = validateIntelHex(firmwareData);
    data.emplace(std::move(image.data), SID::FIRMWARE_DOWNLOAD, static_cast<std::int64_t>(central().mtu));
    writeAddress = image.addr;
}

std::optional<std::uint16_t> FirmwareTask::storedProgramRequestNumber() {
    const QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    bool isNumber = false;
    const uint stored = defaults.value(QLatin1String(kProgramRequestNumberKey)).toUInt(&isNumber);
    if (!isNumber || stored > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(stored);
}

void FirmwareTask::startTask() {
    task = PelikoTask::FIRMWARE_TRANSFER;
    Task::startTask();
    checkVersion();
    bleConnectSettings([self = self<FirmwareTask>()](const PelikoError&) {
        self->getPrinterInfo(true, true, [self](const PelikoError& result) {
            if (!isOK(result)) {
                return;
            }
            self->nextStep();
            self->startTaskDelegate();
        });
    });
}

void FirmwareTask::nextStep() {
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

void FirmwareTask::announce() {
    const auto size = static_cast<std::uint32_t>(data ? data->byteCount() : 0);
    FirmwareRequest request(SID::FIRMWARE_DOWNLOAD_START, size, writeAddress);
    const auto self = this->self<FirmwareTask>();
    send(request, [self](const std::optional<Bytes>& reply) {
        try {
            FirmwareResponse response(SID::FIRMWARE_DOWNLOAD_START, reply, Scheduler::shared().now());
            response.validate();
            self->sid = SID::FIRMWARE_DOWNLOAD;
            if (self->data) {
                self->data->changeFrameSize(response.frameSize(), connectedDeviceInfo(self->central()));
            }
        } catch (const PelikoError& error) {
            self->taskErrorDelegate(true, error);
            if (error.resultCode() == PelikoResult::NOW_PRINTING_ERROR) {
                self->retryAfterPrintTime([self] { self->nextStep(); });
            }
            return;
        }
        self->getPrinterInfo(true, true, [self](const PelikoError& result) {
            if (isOK(result)) {
                self->nextStep();
            }
        });
    });
}

void FirmwareTask::sendNextPacket() {
    ImageRequest packet = data ? data->nextPacket() : ImageRequest(SID::FIRMWARE_DOWNLOAD);
    if (!packet.imgData || packet.imgData->empty()) {
        taskRunningDelegate(100);
        sid = SID::FIRMWARE_DOWNLOAD_END;
        endTransfer();
        return;
    }
    taskRunningDelegate(static_cast<int>(data->progress()));
    const Accepted next = [self = self<FirmwareTask>()](const FirmwareResponse&) { self->nextStep(); };
    if (static_cast<std::size_t>(data->packetLength() + PelikoImageData::kFrameOverhead) <= central().mtu) {
        sendFirmwareRequest(packet, next);
        return;
    }
    if (hasReportedClosingError()) {
        return;
    }
    sendData(central(), packet,
             [self = self<FirmwareTask>(), next](const std::optional<Bytes>& reply, std::exception_ptr) {
                 self->acceptReply(reply, next);
             });
}

void FirmwareTask::endTransfer() {
    sendFirmwareCommand([self = self<FirmwareTask>()](const FirmwareResponse&) {
        self->getPrinterInfo(true, true, [self](const PelikoError& result) {
            if (!isOK(result)) {
                return;
            }
            self->endTaskDelegate();
            self->sid = SID::FIRMWARE_BACKUP;
            self->nextStep();
        });
    });
}

void FirmwareTask::backup() {
    task = PelikoTask::FIRMWARE_BACKUP;
    sendFirmwareCommand([self = self<FirmwareTask>()](const FirmwareResponse& reply) {
        self->firmwareResponse = reply;
        self->startTaskDelegate();
        asyncAfter(kPollInterval, [self] { self->pollBackupStatus(); });
    });
}

void FirmwareTask::pollBackupStatus() {
    getPrinterInfo(false, true,
                   [self = self<FirmwareTask>()](const PelikoError& result) { self->backupStatusReplied(result); });
}

// A printer that fails the status request, or that has not finished long
// after the time it announced, will not finish the backup: the poll ends
// there instead of polling for ever.
void FirmwareTask::backupStatusReplied(const PelikoError& result) {
    // A printer at work on the backup reports itself busy.
    const bool isBusy = result.resultCode() == PelikoResult::NOW_PRINTING_ERROR ||
                        result.resultCode() == PelikoResult::PRINTER_BUSY;
    if (!isOK(result) && !isBusy) {
        taskErrorDelegate(true, result);
        return;
    }
    const BTConnectionService& link = central();
    const bool hasRecord = link.connectedDevice && link.isSupportInfoFetched && link.printerInfo;
    if (isBusy || !hasRecord ||
        link.printerInfo->resultPrintRequest != PRINTER_PRINT_OR_DISCRAGE_RESULT::NORMAL_TERMINATION) {
        if (firmwareResponse && Scheduler::shared().now() >= backupDeadline(*firmwareResponse)) {
            taskErrorDelegate(true, PelikoError(PelikoErrorCode::PELIKO_TIME_OUT_ERROR, PelikoResult::UNKNOWN,
                                                supplementaryErrorrResult::UNKNOWN));
            return;
        }
        taskRunningDelegate(firmwareResponse ? progressTowards(*firmwareResponse) : 100);
        asyncAfter(kPollInterval, [self = self<FirmwareTask>()] { self->pollBackupStatus(); });
        return;
    }
    endTaskDelegate();
    sendUpdateRequest();
}

void FirmwareTask::sendUpdateRequest() {
    task = PelikoTask::FIRMWARE_PROGRAM;
    sid = SID::FIRMWARE_PROGRAM;
    sendFirmwareCommand([self = self<FirmwareTask>()](const FirmwareResponse& reply) {
        QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
        defaults.setValue(QLatin1String(kProgramRequestNumberKey), reply.programRequestNumber());
        defaults.sync();
        asyncAfter(kPollInterval, [self, reply] { self->countDown(reply); });
    });
}

void FirmwareTask::countDown(const FirmwareResponse& reply) {
    if (reply.endDate() > Scheduler::shared().now()) {
        taskRunningDelegate(progressTowards(reply));
        asyncAfter(kPollInterval, [self = self<FirmwareTask>(), reply] { self->countDown(reply); });
        return;
    }
    taskRunningDelegate(100);
    closeTask(PelikoTask::FIRMWARE_PROGRAM);
}

void FirmwareTask::checkFirmwareUpdateStatus() {
    Task::startTask();
    checkVersion();
    task = PelikoTask::FIRMWARE_PROGRAM_INFO;
    sid = SID::FIRMWARE_PROGRAM_INFORMATION;
    sendFirmwareCommand([self = self<FirmwareTask>()](const FirmwareResponse& reply) {
        if (storedProgramRequestNumber() == reply.programRequestNumber()) {
            self->closeTask(PelikoTask::FIRMWARE_PROGRAM_INFO);
            return;
        }
        self->taskErrorDelegate(
            true, PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::OK, supplementaryErrorrResult::UNKNOWN));
    });
}

void FirmwareTask::sendFirmwareCommand(Accepted accepted) {
    FirmwareRequest request(sid, 0, 0);
    sendFirmwareRequest(request, std::move(accepted));
}

void FirmwareTask::sendFirmwareRequest(Request& request, Accepted accepted) {
    send(request, [self = self<FirmwareTask>(), accepted = std::move(accepted)](const std::optional<Bytes>& reply) {
        self->acceptReply(reply, accepted);
    });
}

// A reply that is refused ends the task: a printer that does not take a
// packet, the end of the transfer, the backup or the programming will not
// take the rest either, and waiting on would leave the task hanging.
void FirmwareTask::acceptReply(const std::optional<Bytes>& reply, const Accepted& accepted) {
    std::optional<FirmwareResponse> response;
    try {
        response.emplace(sid, reply, Scheduler::shared().now());
        response->validate();
    } catch (const PelikoError& error) {
        taskErrorDelegate(true, error);
        return;
    }
    accepted(*response);
}

Scheduler::Clock::time_point FirmwareTask::backupDeadline(const FirmwareResponse& reply) {
    // The announced end already lies endTime after the reply.
    const auto span = std::chrono::duration<double>(reply.endTime() + kBackupGrace);
    return reply.endDate() + std::chrono::duration_cast<Scheduler::Clock::duration>(span);
}

int FirmwareTask::progressTowards(const FirmwareResponse& reply) {
    const double remaining = std::chrono::duration<double>(reply.endDate() - Scheduler::shared().now()).count();
    if (remaining <= 0 || reply.endTime() <= 0) {
        return 100;
    }
    return 100 - static_cast<int>(remaining / reply.endTime() * 100);
}

} // namespace peliko
