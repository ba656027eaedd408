#pragma once

#include "link/Printing/PelikoImageData.h"
#include "link/Task/Task.h"
#include "protocol/Data/Response/PrintImageResponse.h"
#include "protocol/Data/Response/PrinterHeadLightCorrectInfoResponse.h"

#include <optional>

namespace peliko {

// Prints one image: a transfer phase (checks, connection settings, the
// optional print-head light correction, the announcement, the data packets
// acknowledged one by one, the end of the transfer), then a print phase per
// copy (the print command and the status polls until the printer is idle).
// After the transfer the task stays in the service for the copies.
class PrintImageTask final : public Task {
public:
    // imageData is absent when the image could not be encoded: the transfer
    // then announces 0 bytes and sends no packet.
    PrintImageTask(PelikoService& service, std::optional<PelikoImageData> imageData, PICTURE_OPTION pictureOption);

    std::optional<PelikoImageData> imageData;
    // A cancel is waiting to be sent.
    bool isCancelled = false;
    std::optional<PrintImageResponse> printImageResponse;
    PICTURE_OPTION pictureOption;
    // The next step of the transfer.
    SID sid = SID::PRINTER_HEAD_LIGHT_CORRECT_INFO;
    // Set by a cancel: the transfer sends nothing more.
    bool isStopped = false;
    // A data packet is being written in several pieces.
    bool isSplitDataSending = false;
    bool isPrinting = false;
    std::optional<PrinterHeadLightCorrectInfoResponse> printerHeadLightInfo;

    // Throws PelikoError: the engine's start check, the device check, the look-up capability.
    void startTask() override;
    // One copy: the print command and the status polls.
    void startPrintImage();
    void cancelPrintImage();
    // Throws PelikoError: no fetched information (FAIL_TO_CONNECT); the 3D
    // look-up asked of a printer without it (NOT_SUPPORTED).
    void check3DLutSupport() const;

private:
    void continueTask();
    bool wantsHeadLightCorrection() const;
    void askHeadLightInfo();
    void sendHeadLightSettings();
    void announceImage();
    void sendNextPacket();
    void endTransfer();
    void processResponse(const std::optional<Bytes>& data);
    // Whether a data-packet or end acknowledgement lets the transfer go on.
    // When not: the command's own failure, a busy printer's included, ends the
    // task with a closing error of that result (nothing asks a packet again),
    // and any other reply is waited past under the watchdog.
    bool acceptTransferReply(const std::optional<Bytes>& data);
    void getPrinterStatus();
    int printProgress() const;
    void sendCancel();
    PrintImageResponse::Clock::time_point now() const;
};

} // namespace peliko
