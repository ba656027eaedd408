#pragma once

#include "core/Log.h"
#include "imaging/Image.h"
#include "link/Service/PelikoServiceDelegate.h"
#include "link/Service/PrintLink.h"
#include "link/Service/PrinterServiceHooks.h"
#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/PelikoAdditionalPrinterInfo.h"
#include "protocol/Bytes.h"
#include "protocol/PelikoClientInfo.h"
#include "protocol/ProtocolEnums.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace peliko {

class BTConnectionService;
class PelikoImageData;
class PrintImageTask;
struct PreparedPrintImage;
class Ry83PollingTask;
class Task;
class URLUploadTask;

// The printer service: the one entry of the user interface into the printer
// link. It forwards scan and connection requests to the Bluetooth central,
// makes and starts the device tasks, holds the running task and the printer's
// additional information, and hands every report of the link to its delegate
// with itself as the first argument (a report is dropped without a delegate).
//
// Ownership: the service owns the central, made at its first use, and the
// idle poller, made once and kept; the running task is shared with the
// closures it has pending and with the data channel (see link/Task/Task.h).
class PelikoService final : public PrinterServiceHooks, public PrintLink {
public:
    using CentralFactory = std::function<std::unique_ptr<BluetoothCentral>()>;

    // The shared service, on the platform's Bluetooth central.
    static PelikoService& shared();
    // The shared service, with `delegate` as its receiver.
    static PelikoService& initPeliko(std::shared_ptr<PelikoServiceDelegate> delegate);

    explicit PelikoService(CentralFactory makeCentral);
    ~PelikoService() override;

    PelikoService(const PelikoService&) = delete;
    PelikoService& operator=(const PelikoService&) = delete;

    // The Bluetooth central of this service, made at first use.
    BTConnectionService& central();

    // The protocol versions this application supports, compared by the device check.
    std::shared_ptr<PelikoClientInfo> clientInfo = std::make_shared<PelikoClientInfo>();
    // Filled by getAdditionalInfo().
    std::shared_ptr<PelikoAdditionalPrinterInfo> additionalPrinterInfo =
        std::make_shared<PelikoAdditionalPrinterInfo>();
    // The receiver of every report of the link.
    std::shared_ptr<PelikoServiceDelegate> delegate;
    // The print task of the current job, kept for the second and later copies.
    std::shared_ptr<PrintImageTask> lastPrintTask;
    // The camera upload poller, made by the first startCheckAudioMorvi() and kept.
    std::shared_ptr<URLUploadTask> audioMorviTask;
    // The idle poller, made by the first startRy83Polling() and kept.
    std::shared_ptr<Ry83PollingTask> ry83PollingTask;

    // Hands a report to the delegate, when there is one.
    void report(const std::function<void(PelikoServiceDelegate& delegate, PelikoService& service)>& call);

    // The central's state.
    const std::vector<PeripheralPtr>& devices();
    PeripheralPtr connectedDevice();
    PeripheralPtr recentlyConnectedDevice();
    bool isConnected() override;
    bool isScanning();
    bool isBluetoothOn();
    // Linux asks the user no Bluetooth permission question: the radio is
    // denied only when the adapter itself says so.
    bool isPermissionDenied();
    // A task is held, or else the camera upload poller is downloading.
    bool isTaskRunning() const;
    // No task runs and no request awaits its answer: a request written now is
    // the only one the printer is answering.
    bool isLinkFree();
    // Runs `action` once, later from the event loop, as soon as the link is
    // free: at the next turn when it is free now. An action given before and
    // still waiting is replaced.
    void whenLinkFree(std::function<void()> action) override;

    // Scan and connection.
    void startScanning();
    void stopScanning() override;
    // Throws PelikoError as the central's connect does.
    void connectDevice(const PeripheralPtr& device);
    void disconnectDevice(const PeripheralPtr& device, bool isManual);
    // A remembered printer is wanted: scan for it when nothing is connected.
    void restoreSession() override;
    bool isRestoreSession() const override { return isRestoreSession_; }
    void setRestoreSession(bool wanted) { isRestoreSession_ = wanted; }

    // The running task, or the last started one not yet closed.
    std::shared_ptr<RunningTask> task() const override;
    void clearTask() override;
    // Makes `task` the running task and starts it, as every operation that
    // starts a task does: a task whose start throws is taken out again, and
    // the error passed on.
    void runTask(const std::shared_ptr<Task>& task);

    // Throws PelikoError: a running task (CONCURRENT_REQUEST), no connected printer (FAIL_TO_CONNECT).
    void checkDeviceStatus();
    // True for a camera-type device (or one of unknown model); throws otherwise.
    bool isVK4();

    // The information fetch after a connection; throws PelikoError when it cannot start.
    void getBasicInfo() override;
    // The printer's voltage and colour information, stored into additionalPrinterInfo.
    void getAdditionalInfo();
    // The printer's status, as a task of its own; `statusRead`, when given,
    // is told the record once the printer's status reply has been read into it.
    void getPrinterInfo(StatusRead statusRead = {}) override;
    void getBatteryInfo();
    void getCameraInfo();

    // The firmware update of a printer, with the bytes of an Intel HEX file,
    // or of a camera, with the image's raw bytes; throws PelikoError, and
    // RequestError "Invalid image" for a file that must not be sent.
    void sendFirmwareUpdateData(ByteView data);
    // Asks the running camera firmware update to stop at its next checkpoint;
    // throws PelikoError (NOT_SUPPORTED) when no such update runs.
    void cancelFirmwareTransfer();
    // Whether the last update took; returns at once when no update was made.
    void checkFirmwareUpdateStatus();
    // Whether the printer's firmware is older than the one this application
    // brings (clientInfo's revision). Throws PelikoError: no connected printer
    // or no fetched information (FAIL_TO_CONNECT), a model that takes no
    // firmware update (NOT_SUPPORTED).
    bool isFirmwareUpdateAvailable();

    // The idle poll, every max(timeInterval, 1) seconds; throws PelikoError without a connected printer.
    void startRy83Polling(double timeInterval, bool extendSleepTime);
    void stopRy83Polling() override;

    // Prints an image: the image as a JPEG of at most compressionSizeInKb
    // kilobytes, with applyLUT first through the colour look-up table, sent
    // by a new print task; each copy is then printed by startPrintImage().
    // Throws PelikoError: a running task (CONCURRENT_REQUEST), no connected
    // printer or no fetched information (FAIL_TO_CONNECT), a printer that
    // does not print such images (NOT_SUPPORTED), and the task's start error.
    // Throws RequestError "Invalid image", with no task started, when the
    // look-up table does not load completely, the look-up fails or the image
    // cannot be encoded.
    void sendPrintImage(const Image& image, double compressionSizeInKb, PICTURE_OPTION imageOption,
                        bool applyLUT) override;
    // Prints what preparePrintImage made, as sendPrintImage would have made
    // it now (its log lines are written now), through the table when it was
    // made with one. False, with nothing sent or logged, when the connected
    // printer is not known to be a VEXA or the table file is no longer the
    // one it was made with; the same errors otherwise.
    bool sendPreparedPrintImage(const PreparedPrintImage& prepared, PICTURE_OPTION imageOption) override;
    // Prints encoded image bytes as they are; the same errors.
    void sendPrintImageData(const Bytes& imageData, PICTURE_OPTION imageOption);
    // One copy of the image the printer holds, by the current or the last print task.
    void startPrintImage();
    // Asks the running print task to cancel its transfer.
    void cancelPrintImage();

    void setClientInfo(std::shared_ptr<PelikoClientInfo> info) { clientInfo = std::move(info); }
    void setAdditionalPrinterInfo(std::shared_ptr<PelikoAdditionalPrinterInfo> info) {
        additionalPrinterInfo = std::move(info);
    }

    // The communication log's files, newest run first; see Log.
    static std::optional<std::vector<QString>> logFilesPath() { return Log::logFilesPath(); }
    static void removeLogFile(const QString& path) { Log::removeLogFile(path); }

    // Polls a camera for a waiting upload every max(checkInterval, 1) seconds
    // and reports one that is found. Throws PelikoError: no fetched
    // information (FAIL_TO_CONNECT), no camera or one without uploads
    // (NOT_SUPPORTED), no connected camera (FAIL_TO_CONNECT), and the device check's error.
    void startCheckAudioMorvi(double checkInterval);
    void stopCheckAudioMorvi() override;
    // The camera upload poller exists and is not running.
    bool hasIdleUploadPoller() const;
    void resumeCheckAudioMorvi();
    void requestGivenUp(const std::shared_ptr<RunningTask>& writer) override;
    void noAnswerAwaited() override { linkMayBeFree(); }
    // Downloads the upload the poll found and hands it to the delegate.
    // Throws PelikoError as checkDeviceStatus() does, and the download's start error.
    void getAudioMorvi();

    void didStart(bool started, const std::optional<PelikoError>& error) override;
    void didFound(const PeripheralPtr& device) override;
    void didUpdate(const PeripheralPtr& device) override;
    void didConnect(const PeripheralPtr& device) override;
    void didDisconnectDevice(const PeripheralPtr& device, const PelikoError& error) override;
    void didFailToConnect(const PeripheralPtr& device, const PelikoError& error) override;
    void didUpdateDeviceName(const PeripheralPtr& device) override;
    void didChangeBluetoothState(BluetoothState state, const PelikoError& connectionError) override;

private:
    bool hasFetchedInfo();
    // The print checks shared by both print operations; `models` are those allowed when the model is known.
    void checkCanPrint(std::initializer_list<const char*> models);
    void runPrintTask(std::optional<PelikoImageData> imageData, PICTURE_OPTION imageOption);
    // runTask() with another way to start the task.
    void runTask(const std::shared_ptr<Task>& task, const std::function<void()>& start);
    // The connected device's model once its information is fetched; throws PelikoError otherwise.
    std::string fetchedModelNumber();
    // Looks, at the next turn of the event loop, whether the action waiting for a free link can run.
    void linkMayBeFree();

    CentralFactory makeCentral_;
    std::shared_ptr<BTConnectionService> central_;
    std::shared_ptr<Task> task_;
    bool isRestoreSession_ = false;
    std::function<void()> linkFreeAction_;
    // The pending look for a free link, on the scheduler it was made on.
    Scheduler* linkFreeScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> linkFreeCheck_;
};

} // namespace peliko
