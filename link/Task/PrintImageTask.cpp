/*
 * Sends one image to the printer and then prints copies of it. startTask() runs a chain of queries
 * and settings, after which sid is the state of the transfer: continueTask() picks the step for
 * sid, and the step's reply handler moves sid on and calls continueTask() again. Data packets
 * leave sid unchanged until imageData has no more to give. startPrintImage() is a separate entry
 * for a copy, and getPrinterStatus() then repeats itself until the printer has stopped. isStopped
 * ends the transfer loop, while isSplitDataSending and isPrinting hold a cancel back.
 */
#include "PrintImageTask.h"

#include "core/AsyncAfter.h"
#include "core/Log.h"
#include "link/FirmwareRevision.h"
#include "link/Printing/PrinterHeadLightCorrect.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Service/PelikoService.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Data/Request/PrinterHeadLightCorrectSettingsRequest.h"

#include <cmath>
#include <string>

namespace peliko {
namespace {

constexpr double kStatusPollInterval = 0.8;
constexpr double kCancelDelay = 0.1;
// The first firmware of the corrected print head that takes a correction.
constexpr std::int64_t kFirstCorrectedFirmware = 103;
constexpr const char* kCorrectedHeadModel = "XR-9";

} // namespace

PrintImageTask::PrintImageTask(PelikoService& service, std::optional<PelikoImageData> imageData,
                               PICTURE_OPTION pictureOption)
    : Task(service), imageData(std::move(imageData)), pictureOption(pictureOption) {}

// Replies are stamped with this clock and printProgress() measures against it, so both must keep
// using the same one.
PrintImageResponse::Clock::time_point PrintImageTask::now() const { return Scheduler::shared().now(); }

void PrintImageTask::check3DLutSupport() const {
    const BTConnectionService& link = central();
    // This test has to come first, because the next one dereferences link.info.
    if (!link.connectedDevice || !link.isSupportInfoFetched || !link.info) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    if (pictureOption == PICTURE_OPTION::PICINF_PICOP_3DLUT && !link.info->is3DLutAvailable()) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
}

void PrintImageTask::startTask() {
    task = PelikoTask::IMAGE_TRANSFER;
    Task::startTask();
    checkVersion();
    // Both checks run before the first query, so a PelikoError leaves startTask() directly and no
    // query of the chain has been sent.
    check3DLutSupport();
    const auto self = this->self<PrintImageTask>();
    getBatteryInfo(true, [self](const PelikoError& battery) {
        // On a result other than OK the chain goes no further, so neither the transfer nor the
        // start notice follows.
        if (battery.resultCode() != PelikoResult::OK) {
            return;
        }
        // The results of this query and of bleConnectSettings() are ignored: the chain goes on
        // whatever they are. The battery and status results are the ones that can stop it.
        self->getPrintableImageInfo([self](const PelikoError&) {
            self->getPrinterInfo(true, false, [self](const PelikoError& status) {
                if (status.resultCode() != PelikoResult::OK) {
                    return;
                }
                self->bleConnectSettings([self](const PelikoError&) {
                    // The status is read a second time because the connection settings have been
                    // exchanged since the first reading.
                    self->getPrinterInfo(true, false, [self](const PelikoError& again) {
                        if (again.resultCode() != PelikoResult::OK) {
                            return;
                        }
                        self->continueTask();
                        self->startTaskDelegate();
                    });
                });
            });
        });
    });
}

void PrintImageTask::continueTask() {
    // Reply handlers call this method without checking for a cancel themselves, so this test is
    // what keeps a late reply from starting another step.
    if (isStopped || hasReportedClosingError()) {
        return;
    }
    // A sid outside these five steps does nothing. That is the case once startPrintImage() has set
    // sid to PRINT_IMAGE.
    if (sid == SID::PRINTER_HEAD_LIGHT_CORRECT_INFO) {
        askHeadLightInfo();
    } else if (sid == SID::PRINTER_HEAD_LIGHT_CORRECT_SETTINGS) {
        sendHeadLightSettings();
    } else if (sid == SID::PRINT_IMAGE_DOWNLOAD_START) {
        announceImage();
    } else if (sid == SID::PRINT_IMAGE_DOWNLOAD) {
        sendNextPacket();
    } else if (sid == SID::PRINT_IMAGE_DOWNLOAD_END) {
        endTransfer();
    }
}

bool PrintImageTask::wantsHeadLightCorrection() const {
    const BTConnectionService& link = central();
    if (!isPrinterConnected() || !link.isSupportInfoFetched || !link.info || !link.info->deviceInfo) {
        return false;
    }
    const PelikoDeviceInfo& device = *link.info->deviceInfo;
    // Model and firmware must both match. A revision that yields no number counts as 0 and so
    // fails the test; 102 fails too, and 103 passes.
    return device.modelNumber == kCorrectedHeadModel &&
           firmwareRevisionNumber(device.firmwareRevision).value_or(0) >= kFirstCorrectedFirmware;
}

void PrintImageTask::askHeadLightInfo() {
    if (!wantsHeadLightCorrection()) {
        // Jumps over both correction steps. Going through continueTask() rather than calling
        // announceImage() applies the stop check again.
        sid = SID::PRINT_IMAGE_DOWNLOAD_START;
        continueTask();
        return;
    }
    Request request(SID::PRINTER_HEAD_LIGHT_CORRECT_INFO);
    send(request, [self = self<PrintImageTask>()](const std::optional<Bytes>& data) {
        auto reply = self->acceptReply<PrinterHeadLightCorrectInfoResponse>(
            SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, Refusal::endTask,
            [&] { return PrinterHeadLightCorrectInfoResponse(data); });
        if (!reply) {
            return;
        }
        // Kept in the task because sendHeadLightSettings() computes the correction from it in the
        // next step.
        self->printerHeadLightInfo = std::move(reply);
        self->sid = SID::PRINTER_HEAD_LIGHT_CORRECT_SETTINGS;
        self->continueTask();
    });
}

void PrintImageTask::sendHeadLightSettings() {
    // The reply must be present before its fields are read. Another head type, or a judge flag
    // other than 1, skips the correction and goes on to the announcement.
    if (!printerHeadLightInfo || printerHeadLightInfo->printerHeadType() != PrinterMountedHeadType::FUTABA ||
        printerHeadLightInfo->printingDateJudgeFlag() != 1) {
        sid = SID::PRINT_IMAGE_DOWNLOAD_START;
        continueTask();
        return;
    }
    PrinterHeadLightCorrect correction(*printerHeadLightInfo);
    correction.funcCalc();
    const auto& brim = correction.Brim();
    PrinterHeadLightCorrectSettingsRequest request(brim[0], brim[1], brim[2]);
    send(request, [self = self<PrintImageTask>()](const std::optional<Bytes>& data) {
        // The settings' acknowledgement is taken from whichever command it says it answers.
        if (!self->acceptReply<Response>(std::nullopt, Refusal::endTask, [&] { return Response(data); })) {
            return;
        }
        self->sid = SID::PRINT_IMAGE_DOWNLOAD_START;
        self->continueTask();
    });
}

void PrintImageTask::announceImage() {
    const auto byteCount = static_cast<std::uint32_t>(imageData ? imageData->byteCount() : 0);
    Log::i(std::to_string(byteCount));
    PrintImageRequest request(sid, byteCount, PICTURE_TYPE::PICINF_PICTYPE_JPEG, pictureOption);
    send(request, [self = self<PrintImageTask>()](const std::optional<Bytes>& data) {
        const ReplyReading<PrintImageResponse> reading(
            SID::PRINT_IMAGE_DOWNLOAD_START, [&] { return PrintImageResponse(SID::PRINT_IMAGE_DOWNLOAD_START, data, self->now()); });
        if (!reading.isUsable()) {
            // A busy printer is told about the image again once its print is done.
            self->refuseReply(*reading.failure(), Refusal::endTask, [self] { self->continueTask(); });
            return;
        }
        const PrintImageResponse& reply = *reading.reply();
        // Moved on only after a usable reply. Until then sid still names the announcement, which
        // is why the busy retry above can call continueTask() and arrive here again.
        self->sid = SID::PRINT_IMAGE_DOWNLOAD;
        if (self->imageData) {
            try {
                const BTConnectionService& link = self->central();
                const PelikoDeviceInfo* device =
                    link.isSupportInfoFetched && link.info ? link.info->deviceInfo.get() : nullptr;
                // The printer's reply decides the frame size, so this has to happen before the
                // first nextPacket().
                self->imageData->changeFrameSize(reply.frameSize(), device);
            } catch (const PelikoError& error) {
                // This runs in a reply handler, long after startTask() has returned to its caller,
                // so the exception is turned into a closing task error here.
                self->taskErrorDelegate(true, error);
                return;
            }
        }
        // The first packet waits for an OK status; with another result the transfer does not
        // continue from here.
        self->getPrinterInfo(true, false, [self](const PelikoError& status) {
            if (status.resultCode() == PelikoResult::OK) {
                self->continueTask();
            }
        });
    });
}

void PrintImageTask::sendNextPacket() {
    Log::i("================*****=================");
    std::optional<ImageRequest> packet;
    if (imageData) {
        packet.emplace(imageData->nextPacket());
    }
    // An empty packet marks the end of the data. Without an image this holds on the first call, so
    // the task reports 100 and goes straight to the end step.
    if (!packet || packet->imgData().empty()) {
        taskRunningDelegate(100);
        sid = SID::PRINT_IMAGE_DOWNLOAD_END;
        continueTask();
        return;
    }
    Log::i(std::to_string(packet->imgData().size()));
    taskRunningDelegate(static_cast<int>(imageData->progress()));
    // A plain pointer, with the task kept alive as the completion's owner, so
    // that a packet's completion fits std::function's own storage.
    auto handler = [task = this](const std::optional<Bytes>& data, std::exception_ptr) { task->processResponse(data); };
    const auto channel = central().dataService;
    if (!channel || !mayWrite()) {
        return;
    }
    // A frame of exactly the MTU still goes out whole: with an MTU of 185, a sum of 185 is written
    // at once and 186 is split.
    const bool isSplit =
        static_cast<std::size_t>(imageData->packetLength() + PelikoImageData::kFrameOverhead) > central().mtu;
    // The packet's line is made only for a file log that keeps it: it is the hex of the whole frame.
    if (Log::isFileLogEnabled) {
        Log::file((isSplit ? "171   " : "184   ") + packet->toString());
    }
    if (isSplit) {
        // Set before the first piece is written, so that a cancel arriving between the pieces
        // waits for the packet's acknowledgement instead of cutting into it.
        isSplitDataSending = true;
        sendData(central(), *packet, std::move(handler), shared_from_this());
    } else {
        channel->writeRequestToDevice(*packet, std::move(handler), shared_from_this());
    }
}

bool PrintImageTask::acceptTransferReply(const std::optional<Bytes>& data) {
    // Reads against the current sid, which lets packets and the end command share this method. sid
    // must therefore not move on before the reply is in.
    const ReplyReading<PrintImageResponse> reading(sid, [&] { return PrintImageResponse(sid, data, now()); });
    // Tests for a parsed reply, not a usable one, so a refused reply also reaches the file log.
    if (reading.reply() && Log::isFileLogEnabled) {
        Log::file(reading.reply()->toString());
    }
    if (!reading.isUsable()) {
        refuseReply(*reading.failure(), Refusal::awaitUnlessOwnFailure);
        return false;
    }
    return true;
}

void PrintImageTask::processResponse(const std::optional<Bytes>& data) {
    if (!acceptTransferReply(data)) {
        return;
    }
    // Must be cleared before cancelPrintImage(), which would otherwise see the split still under
    // way and put the cancel off again. After a cancel, the continueTask() below returns at once
    // because isStopped is set.
    isSplitDataSending = false;
    if (isCancelled) {
        cancelPrintImage();
    }
    continueTask();
}

void PrintImageTask::endTransfer() {
    PrintImageRequest request(sid, 0, PICTURE_TYPE::PICINF_PICTYPE_JPEG, PICTURE_OPTION::PICINF_PICOP_NONE);
    send(request, [self = self<PrintImageTask>()](const std::optional<Bytes>& data) {
        if (self->acceptTransferReply(data)) {
            // Reports the end of the transfer without calling closeTask(), since startPrintImage()
            // still needs this task for the copies.
            self->endTaskDelegate();
        }
    });
}

void PrintImageTask::startPrintImage() {
    getPrinterInfo(true, false, [self = self<PrintImageTask>()](const PelikoError& status) {
        if (status.resultCode() != PelikoResult::OK) {
            return;
        }
        self->task = PelikoTask::PRINTING;
        self->sid = SID::PRINT_IMAGE;
        // Set before the command is sent and cleared by getPrinterStatus(); in between,
        // cancelPrintImage() sends nothing.
        self->isPrinting = true;
        Request request(SID::PRINT_IMAGE);
        self->send(request, [self](const std::optional<Bytes>& data) {
            ReplyReading<PrintImageResponse> reading(
                SID::PRINT_IMAGE, [&] { return PrintImageResponse(SID::PRINT_IMAGE, data, self->now()); });
            // Kept before it is validated; bytes that are no reply at all leave nothing to keep.
            if (reading.reply()) {
                // Moving the reply out leaves the failure in place, so it can still be tested
                // below. This is why the reading is not const.
                self->printImageResponse = std::move(reading.reply());
            }
            if (reading.failure()) {
                // Busy with an earlier print: this copy is asked for again,
                // as every busy answer is, once the printer should be free.
                self->refuseReply(*reading.failure(), Refusal::endTask, [self] { self->startPrintImage(); });
                return;
            }
            self->startTaskDelegate();
            asyncAfter(kStatusPollInterval, [self] { self->getPrinterStatus(); });
        });
    });
}

int PrintImageTask::printProgress() const {
    if (!printImageResponse) {
        return 100;
    }
    const double remaining = std::chrono::duration<double>(printImageResponse->endDate() - now()).count();
    if (remaining <= 0) {
        return 100;
    }
    // Counts down from the time left: 5 s left of an endTime() of 20 gives 100 - 25 = 75. The
    // fraction is dropped before subtracting, so 0.1 s left of 20 already gives 100.
    return 100 - static_cast<int>(std::trunc(remaining / printImageResponse->endTime() * 100));
}

void PrintImageTask::getPrinterStatus() {
    const auto self = this->self<PrintImageTask>();
    // The copy of self in the delayed call keeps the task alive between two polls.
    const auto pollAgain = [self] { asyncAfter(kStatusPollInterval, [self] { self->getPrinterStatus(); }); };
    pollPrinterInfo(
        [self, pollAgain](const PelikoError& result) {
            const BTConnectionService& link = self->central();
            const auto status = link.connectedDevice && link.isSupportInfoFetched ? link.printerInfo : nullptr;
            // Without a status record the printer does not count as stopped, so polling goes on.
            const bool stopped = status && !status->printerOperationFlag;
            if (result.resultCode() == PelikoResult::OK && stopped) {
                self->isPrinting = false;
                self->closeTask(PelikoTask::PRINTING);
                return;
            }
            // An error ends the task only when the printer has also stopped. A busy result, or an
            // error while the operation flag is still set, falls through to the progress report
            // and another poll.
            if (result.resultCode() != PelikoResult::OK && result.resultCode() != PelikoResult::NOW_PRINTING_ERROR &&
                stopped) {
                self->isPrinting = false;
                self->taskErrorDelegate(true, result);
                return;
            }
            self->taskRunningDelegate(self->printProgress());
            pollAgain();
        },
        // The status record still holds what the printer said before the
        // print command, so a reply that tells nothing must not be read as
        // "stopped": the printer is simply asked again.
        pollAgain);
}

void PrintImageTask::cancelPrintImage() {
    isStopped = true;
    isCancelled = true;
    // For a split packet, isCancelled stays set and processResponse() calls this method again once
    // the acknowledgement is accepted.
    if (isSplitDataSending || isPrinting) {
        return;
    }
    // Cleared before the delay, so an acknowledgement that arrives during it does not make
    // processResponse() schedule a second cancel.
    isCancelled = false;
    asyncAfter(kCancelDelay, [self = self<PrintImageTask>()] { self->sendCancel(); });
}

void PrintImageTask::sendCancel() {
    Request request(SID::PRINT_IMAGE_DOWNLOAD_CANCEL);
    // Sent directly, because continueTask() does nothing once isStopped is set.
    send(request, [self = self<PrintImageTask>()](const std::optional<Bytes>& data) {
        const ReplyReading<PrintImageResponse> reading(SID::PRINT_IMAGE_DOWNLOAD_CANCEL, [&] {
            return PrintImageResponse(SID::PRINT_IMAGE_DOWNLOAD_CANCEL, data, self->now());
        });
        if (const auto& failure = reading.failure()) {
            // Another command's reply, or a printer without the cancel: wait
            // for the right one, but not for ever.
            const bool isAnotherCommand = failure->error.resultCode() == PelikoResult::PELIKO_INVALID_SID;
            self->refuseReply(*failure, isAnotherCommand ? Refusal::awaitAnotherReply : Refusal::endTask);
            return;
        }
        self->closeTask(PelikoTask::PRINT_IMAGE_CANCEL);
    });
}

} // namespace peliko
