// The print bar's print process: the checks from the Print button on, the
// too-little-film question, and the hand-off of the print image to the
// printer service.

#include "PrinterStatus.h"

#include "core/AsyncAfter.h"
#include "core/Console.h"
#include "core/Log.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/RequestError.h"
#include "core/Strings.h"
#include "imaging/FilmCanvas.h"
#include "imaging/ImageProcessingViewModel.h"
#include "imaging/ImageRotate.h"
#include "imaging/ImageRotation/OpenCVWrapperModel.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/ProcessExit.h"
#include "window/Service/UsageAnalytics.h"

#include <QPointer>

#include <memory>

namespace peliko {
namespace {

// The film counts a printer may report; any other count asks the user first.
constexpr qint64 kFewestFilms = 1;
// Both ends are included: 1 and 10 pass, 0 and 11 bring up the question.
constexpr qint64 kMostFilms = 10;
// OpenCV's bicubic interpolation.
constexpr std::int32_t kBicubic = 2;

} // namespace

// Runs the checks in order and stops at the first that fails. isPrintRunActive_ is raised at the
// start and lowered again on each early return, so a press stopped by a check does not leave a run
// marked as active; once the checks are passed it stays raised while the print is sent.
void PrinterStatus::printProcess() {
    isPrintRunActive_ = true;
    EventHandler& eventHandler = model_.eventHandler();
    // The search text doubles as the scan's state: while it offers to stop, a scan is running and
    // is ended before the print goes on.
    if (eventHandler.search() == Strings::stopSearch()) {
        eventHandler.setSearch(Strings::search());
        printerService_.stopScanning();
        eventHandler.setSearchFlag(true);
    }
    eventHandler.setOpac(false);
    if (EventHandler::showSheet) {
        isPrintRunActive_ = false;
        return;
    }
    if (model_.connectedDeviceDisplay().connectedDeviceName() == Strings::noDeviceConnected()) {
        isPrintRunActive_ = false;
        showBarAlert(Strings::noDeviceConnectedAlert());
        return;
    }
    const qint64 filmCount = model_.printerInfo().filmCount();
    // This range check comes before the copy check, so a count of 0 asks the question rather than
    // showing the plain too-little-film alert.
    if (filmCount < kFewestFilms || filmCount > kMostFilms) {
        isPrintRunActive_ = false;
        NotificationHandler& alerts = model_.notificationHandler();
        alerts.messageManager().addMessage(filmQuestion());
        alerts.setShowUIError(true);
        return;
    }
    Log::file("printerInfo.filmRemaining");
    printLine(std::to_string(filmCount));
    // The count is in range here but may not cover the job: 2 films for 3 copies stop the print, 3
    // for 3 go on.
    if (filmCount < model_.imageSettings().copyCount()) {
        isPrintRunActive_ = false;
        showBarAlert(Strings::filmEnoughAlert());
        return;
    }
    configDataInfoUpdated();
    model_.printerStatusInstance().setSpinnerFlag(true);
    printerService_.stopRy83Polling();
    model_.notificationHandler().appState().setStage(AppState::Stage::PRINTING);
    printFinalImage();
}

// The answers are held by the alert, which may outlive the bar; the QPointer turns an answer given
// after the bar is gone into nothing.
CustomMessage PrinterStatus::filmQuestion() {
    return {
        .group = MessageGroup::uiErrorCode,
        .content = Strings::filmEnoughOkCancelAlert(),
        .buttonType = AlertButtonType::okCancel,
        .alertTask = AlertTask::general,
        .okAction = [bar = QPointer(this)] {
            if (bar) {
                bar->retryAfterFilmQuestion();
            }
        },
        .cancelAction = [bar = QPointer(this)] {
            if (bar) {
                bar->giveUpAfterFilmQuestion();
            }
        },
    };
}

// Takes the question down, then runs the whole of printProcess again after a delay. A film count
// that is still out of range therefore brings the question back.
void PrinterStatus::retryAfterFilmQuestion() {
    NotificationHandler& alerts = model_.notificationHandler();
    alerts.setShowUIError(false);
    alerts.messageManager().clearMessages(MessageGroup::uiErrorCode);
    isPrintRunActive_ = true;
    asyncAfter(kRetryDelay, [bar = QPointer(this)] {
        if (!bar) {
            return;
        }
        // The printer may have gone during the delay. Without a connection the run ends here
        // quietly, with no alert from this method.
        const PeripheralPtr& printer = bar->printerService_.central().connectedDevice;
        if (printer && BTConnectionService::isConnected(*printer)) {
            bar->printProcess();
        } else {
            bar->isPrintRunActive_ = false;
        }
    });
}

// Cancelling ends the application with the failure code. The failure event is posted only with the
// user's consent, and the exit waits for kExitDelay.
void PrinterStatus::giveUpAfterFilmQuestion() {
    Log::file("COMMUNICATION LOG : PRINT FAILURE DUETO B2, NO FILM");
    if (UsageAnalytics::hasConsent()) {
        const DatasForPostHog& datas = DatasForPostHog::shared();
        analytics_.postPrintFailureEvent(QStringLiteral("B2"),
                                         datas.deviceModelNumber + QLatin1Char('-') + datas.deviceSerialNumber);
    }
    // Captures the exit object and not the bar, so the process still ends if the bar is destroyed
    // in the meantime.
    asyncAfter(kExitDelay, [&exit = model_.processExit()] { exit.exit(ProcessExit::kFailure); });
}

// A colour pass of the colour pane may still be on its way: the print waits
// for it, so that it carries the corrections the user set last.
void PrinterStatus::printFinalImage() {
    ImageProcessingViewModel& passes = model_.viewModel();
    if (!passes.hasPendingPass()) {
        sendFinalImage();
        return;
    }
    // The handler needs its own connection to disconnect, but that exists only once connect has
    // returned; the shared pointer lets it be filled in afterwards.
    auto settled = std::make_shared<QMetaObject::Connection>();
    *settled = connect(&passes, &ImageProcessingViewModel::passesSettled, this, [this, settled] {
        // Without this, each later settling of the colour passes would send the print again.
        disconnect(*settled);
        sendFinalImage();
    });
}

// Turns and crops the corrected image, fits it to the film canvas and gives it to the printer
// service. Each failure on the way ends in printCouldNotStart, so the spinner does not keep
// turning for a print that was not handed over.
void PrinterStatus::sendFinalImage() {
    // The turned crop's pixels as they are: a PNG of them, written and read
    // again, would only add to the wait.
    const std::optional<Image> cropped = OpenCVWrapperModel::shared().rotateAndCropImage(
        model_.imageSettings().finalImageData(), kBicubic, rotatePreferenceViewModel_.rotationDegree, kFilmWidth,
        kFilmHeight);
    if (!cropped) {
        printCouldNotStart("the image could not be rotated and cropped");
        return;
    }
    const std::optional<Image> canvas = peliko::resize(rotate(*cropped), kFilmWidth, kFilmHeight);
    if (!canvas) {
        printCouldNotStart("the image could not be put on the film");
        return;
    }
    // The quality sets both the picture option and the last argument, so the two agree: Rich gives
    // the 3DLUT option with true, anything else NONE with false.
    const bool rich = model_.imageSettings().selectedImageQuality() == ImageQuality::Rich;
    try {
        printerService_.sendPrintImage(*canvas, kCompressionSizeInKb,
                                       rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT : PICTURE_OPTION::PICINF_PICOP_NONE,
                                       rich);
    } catch (const PelikoError& error) {
        printLine(error.errorDescription());
        printCouldNotStart(std::string(error.errorDescription()));
    } catch (const RequestError& error) {
        printLine(error.text());
        printCouldNotStart(error.text());
    }
}

// Undoes what printProcess set up, the active mark and the spinner, and reports the failure as an
// unknown device result. The particular reason goes to the log only.
void PrinterStatus::printCouldNotStart(const std::string& reason) {
    isPrintRunActive_ = false;
    model_.printerStatusInstance().setSpinnerFlag(false);
    Log::file("COMMUNICATION LOG : PRINT FAILURE, THE PRINT DID NOT START: " + reason);
    NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode, ErrorNotification::kDeviceResult,
                                                       PelikoResult::UNKNOWN);
}

} // namespace peliko
