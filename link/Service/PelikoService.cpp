/*
 * Carries calls from the user interface to the Bluetooth link and reports from the link back to
 * the delegate. An operation typically checks the connection and the fetched model, builds a task
 * and passes it to runTask(), which holds it in task_ until clearTask() or a later task takes its
 * place. The camera upload poller and the idle poller live outside task_, so both can exist beside
 * a held task. Model-dependent operations need the information fetch to have finished first. An
 * action waiting for a free link is looked at again whenever a task is cleared or the link tells
 * that no answer is awaited.
 */
#include "PelikoService.h"

#include "core/Log.h"
#include "core/Resources.h"
#include "core/UserDefaults.h"
#include "imaging/Peliko3DLut.h"
#include "link/FirmwareRevision.h"
#include "link/Printing/PreparedPrintImage.h"
#include "link/Printing/PrintLookUp.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Task/FirmwareCameraTask.h"
#include "link/Task/FirmwareTask.h"
#include "link/Task/PelikoInfoTask.h"
#include "link/Task/PrintImageTask.h"
#include "link/Task/PrinterInfoAdditionalTask.h"
#include "link/Task/Ry83PollingTask.h"
#include "link/Task/SingleInformationTasks.h"
#include "link/Task/URLUploadTask.h"

#include <QSettings>

#include <algorithm>
#include <utility>

namespace peliko {
namespace {

constexpr const char* kCameraModel = "WN3";
constexpr const char* kVexaModel = "QZ731";
constexpr const char* kFilmPrinterModel = "XR-9";
constexpr const char* kCameraPrinterModel = "QZ158";

// Shared by the update, its later check and the availability question, so that all three agree on
// the models. The two values are those of kFilmPrinterModel and kVexaModel and must change
// together with them.
bool takesPrinterFirmware(const std::string& model) { return model == "XR-9" || model == "QZ731"; }

} // namespace

PelikoService& PelikoService::shared() {
    // Never destroyed: it lives as long as the process, and the event loop's
    // timers it would stop may be gone before the static objects are.
    static PelikoService& service = *new PelikoService(makeBluetoothCentral);
    return service;
}

// There is one shared service, so a second call replaces the delegate given by the first.
PelikoService& PelikoService::initPeliko(std::shared_ptr<PelikoServiceDelegate> delegate) {
    PelikoService& service = shared();
    service.delegate = std::move(delegate);
    return service;
}

PelikoService::PelikoService(CentralFactory makeCentral) : makeCentral_(std::move(makeCentral)) {}

// The pending look for a free link captures this service, so it must be cancelled before the
// members go. linkFreeScheduler_ is set whenever linkFreeCheck_ holds a timer.
PelikoService::~PelikoService() {
    stopRy83Polling();
    stopCheckAudioMorvi();
    if (linkFreeCheck_) {
        linkFreeScheduler_->cancel(*linkFreeCheck_);
    }
}

// The service passes itself as the hooks through which the link reports back. Plain questions such
// as isScanning() come through here too, so the first of them already makes the central.
BTConnectionService& PelikoService::central() {
    if (!central_) {
        central_ = std::make_shared<BTConnectionService>(makeCentral_(), *this);
    }
    return *central_;
}

void PelikoService::report(const std::function<void(PelikoServiceDelegate&, PelikoService&)>& call) {
    // A copy, so that a receiver that replaces the delegate finishes its own report.
    if (const auto receiver = delegate) {
        call(*receiver, *this);
    }
}

const std::vector<PeripheralPtr>& PelikoService::devices() { return central().devices; }

PeripheralPtr PelikoService::connectedDevice() { return central().connectedDevice; }

// Both parts are needed: a device can be remembered as the connected one while its state is
// something else.
bool PelikoService::isConnected() {
    const PeripheralPtr printer = connectedDevice();
    return printer && printer->state() == PeripheralState::connected;
}

PeripheralPtr PelikoService::recentlyConnectedDevice() { return central().recentlyConnectedDevice(); }

bool PelikoService::isScanning() { return central().centralManager().isScanning(); }

bool PelikoService::isBluetoothOn() { return central().centralManager().state() == CentralState::poweredOn; }

bool PelikoService::isPermissionDenied() {
    return central().centralManager().state() == CentralState::unauthorized;
}

// A held task counts even when its own isRunning is false, which is stricter than
// checkDeviceStatus(). The poller counts only while its isRunning is set.
bool PelikoService::isTaskRunning() const { return task_ || (audioMorviTask && audioMorviTask->isRunning); }

// Without a data channel there is no request that could await an answer, so only the tasks decide.
bool PelikoService::isLinkFree() {
    const auto& channel = central().dataService;
    return !isTaskRunning() && !(channel && channel->isAwaitingAnswer());
}

void PelikoService::whenLinkFree(std::function<void()> action) {
    linkFreeAction_ = std::move(action);
    linkMayBeFree();
}

// Through the event loop: the link tells that it may be free from inside the
// answer or the task's end, which has yet to finish.
void PelikoService::linkMayBeFree() {
    // At most one look is pending, however many times the link tells that it may be free.
    if (!linkFreeAction_ || linkFreeCheck_) {
        return;
    }
    linkFreeScheduler_ = &Scheduler::shared();
    linkFreeCheck_ = linkFreeScheduler_->schedule(Scheduler::Duration::zero(), [this] {
        // Cleared before the action runs, so that the action can call whenLinkFree() and have a
        // new look scheduled. If the link is busy, the action stays and waits for the next call of
        // linkMayBeFree().
        linkFreeCheck_.reset();
        if (linkFreeAction_ && isLinkFree()) {
            // The slot is emptied before the call; emptying it afterwards would wipe out an action
            // that this one had put there.
            std::exchange(linkFreeAction_, nullptr)();
        }
    });
}

void PelikoService::startScanning() {
    // An explicitly requested scan is no longer a session restore.
    isRestoreSession_ = false;
    central().startRunning();
}

void PelikoService::stopScanning() { central().stopScanning(); }

void PelikoService::connectDevice(const PeripheralPtr& device) { central().connectDevice(device, true); }

void PelikoService::disconnectDevice(const PeripheralPtr& device, bool isManual) {
    central().disconnectDevice(device, isManual);
}

// Without a remembered device key nothing changes, not even the restore flag. Otherwise the flag
// is set even when a device is already connected, and the scan starts directly on the central
// because startScanning() would clear the flag.
void PelikoService::restoreSession() {
    Log::file("BC: restoreSession");
    const QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    if (defaults.value(QLatin1String(BTConnectionService::kConnectedDeviceKey)).toString().isEmpty()) {
        return;
    }
    isRestoreSession_ = true;
    if (!central().connectedDevice) {
        central().startRunning();
    }
}

std::shared_ptr<RunningTask> PelikoService::task() const { return task_; }

void PelikoService::clearTask() {
    task_.reset();
    linkMayBeFree();
}

// Capturing the task by reference is enough, as the closure is called before this function
// returns.
void PelikoService::runTask(const std::shared_ptr<Task>& task) {
    runTask(task, [&task] { task->startTask(); });
}

void PelikoService::runTask(const std::shared_ptr<Task>& task, const std::function<void()>& start) {
    // Held before the start, so that code reached from start() already finds the task through
    // task().
    task_ = task;
    try {
        start();
    } catch (const PelikoError&) {
        // A task that never started would keep every later one from starting.
        if (task_ == task) {
            clearTask();
        }
        throw;
    }
}

// A held task that has stopped running does not block: the next runTask() replaces it. With a
// running task and no printer, the error is CONCURRENT_REQUEST, as that is tested first.
void PelikoService::checkDeviceStatus() {
    if (task_ && task_->isRunning) {
        throw PelikoError(PelikoErrorCode::CONCURRENT_REQUEST);
    }
    if (!isConnected()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
}

// Callers rely on this before they dereference central().info. It says nothing about deviceInfo,
// which can still be missing.
bool PelikoService::hasFetchedInfo() {
    const BTConnectionService& link = central();
    return link.connectedDevice && link.isSupportInfoFetched && link.info;
}

// A refusal comes only as an exception, so getCameraInfo() can ignore the returned value, which is
// true whenever there is one.
bool PelikoService::isVK4() {
    if (!hasFetchedInfo()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    const auto& deviceInfo = central().info->deviceInfo;
    if (deviceInfo && deviceInfo->modelNumber != kCameraModel) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    return true;
}

void PelikoService::getBasicInfo() {
    // Drops the held task instead of calling checkDeviceStatus(), so a running task does not
    // refuse the fetch here. A plain reset, unlike clearTask(), schedules no look for a free link
    // before the new task is in place.
    task_.reset();
    runTask(std::make_shared<PelikoInfoTask>(*this));
}

void PelikoService::getAdditionalInfo() {
    task_.reset();
    runTask(std::make_shared<PrinterInfoAdditionalTask>(
        *this, [this](const std::shared_ptr<PelikoAdditionalPrinterInfo>& info) { additionalPrinterInfo = info; }));
}

void PelikoService::getPrinterInfo(StatusRead statusRead) {
    checkDeviceStatus();
    runTask(std::make_shared<PrinterInfoTask>(*this, std::move(statusRead)));
}

void PelikoService::getBatteryInfo() {
    checkDeviceStatus();
    runTask(std::make_shared<BatteryInfoTask>(*this));
}

void PelikoService::getCameraInfo() {
    checkDeviceStatus();
    isVK4();
    runTask(std::make_shared<CameraInfoTask>(*this));
}

void PelikoService::checkCanPrint(std::initializer_list<const char*> models) {
    // Forgets the previous job before any check, so even a refused print leaves no earlier image
    // for startPrintImage() to repeat through lastPrintTask.
    lastPrintTask.reset();
    checkDeviceStatus();
    if (!hasFetchedInfo()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    const PelikoInfo& info = *central().info;
    // An unknown model passes this test and is judged by isPrintFuncAvailable() alone.
    if (info.deviceInfo && std::none_of(models.begin(), models.end(), [&](const char* model) {
            return info.deviceInfo->modelNumber == model;
        })) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    if (!info.isPrintFuncAvailable()) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
}

void PelikoService::runPrintTask(std::optional<PelikoImageData> imageData, PICTURE_OPTION imageOption) {
    runTask(std::make_shared<PrintImageTask>(*this, std::move(imageData), imageOption));
}

void PelikoService::sendPrintImage(const Image& image, double compressionSizeInKb, PICTURE_OPTION imageOption,
                                   bool applyLUT) {
    checkCanPrint({kVexaModel});
    const auto& deviceInfo = central().info->deviceInfo;
    const bool isVexa = deviceInfo && deviceInfo->modelNumber == kVexaModel;
    std::optional<Image> looked;
    if (applyLUT) {
        // Mapped again at every print, as the table file may have been replaced.
        looked.emplace(printLookUp(image, resourcePath(QLatin1String(Peliko3DLut::kResourceName))));
    }
    // The image data is built before runPrintTask() is entered, so an exception from building it
    // leaves task_ as it was.
    runPrintTask(PelikoImageData(looked ? *looked : image, SID::PRINT_IMAGE_DOWNLOAD, compressionSizeInKb, isVexa,
                                 static_cast<std::int64_t>(central().mtu)),
                 imageOption);
}

bool PelikoService::sendPreparedPrintImage(const PreparedPrintImage& prepared, PICTURE_OPTION imageOption) {
    checkCanPrint({kVexaModel});
    const auto& deviceInfo = central().info->deviceInfo;
    // checkCanPrint() lets an unknown model through, but here it ends in false, because the
    // prepared image is only for a printer known to be this model.
    if (!deviceInfo || deviceInfo->modelNumber != kVexaModel) {
        return false;
    }
    // An image made without the table needs no file check. With one, a missing file or a different
    // stamp means that the prepared colours may no longer match the table.
    if (prepared.table) {
        const auto tableFile = resourcePath(QLatin1String(Peliko3DLut::kResourceName));
        if (!tableFile || TableFileStamp::of(*tableFile) != prepared.table) {
            return false;
        }
    }
    runPrintTask(PelikoImageData(prepared.jpeg, SID::PRINT_IMAGE_DOWNLOAD, static_cast<std::int64_t>(central().mtu)),
                 imageOption);
    return true;
}

void PelikoService::sendPrintImageData(const Bytes& imageData, PICTURE_OPTION imageOption) {
    checkCanPrint({kCameraModel, kFilmPrinterModel, kVexaModel, kCameraPrinterModel});
    runPrintTask(PelikoImageData(imageData, SID::PRINT_IMAGE_DOWNLOAD, static_cast<std::int64_t>(central().mtu)),
                 imageOption);
}

// The first copy finds the print task in task_ and remembers it. Once clearTask() has emptied
// task_, the second copy puts the remembered task back and starts it again. With neither, nothing
// happens.
void PelikoService::startPrintImage() {
    if (const auto printTask = std::dynamic_pointer_cast<PrintImageTask>(task_)) {
        lastPrintTask = printTask;
    } else if (lastPrintTask) {
        task_ = lastPrintTask;
    } else {
        return;
    }
    lastPrintTask->startPrintImage();
}

void PelikoService::cancelPrintImage() {
    if (const auto printTask = std::dynamic_pointer_cast<PrintImageTask>(task_)) {
        printTask->cancelPrintImage();
    }
}

// Missing information gives FAIL_TO_CONNECT, while fetched information without a device record
// gives NOT_SUPPORTED.
std::string PelikoService::fetchedModelNumber() {
    if (!hasFetchedInfo()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    const auto& deviceInfo = central().info->deviceInfo;
    if (!deviceInfo) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    return deviceInfo->modelNumber;
}

void PelikoService::sendFirmwareUpdateData(ByteView data) {
    checkDeviceStatus();
    const std::string model = fetchedModelNumber();
    if (takesPrinterFirmware(model)) {
        runTask(std::make_shared<FirmwareTask>(*this, data));
    } else if (model == kCameraPrinterModel) {
        runTask(std::make_shared<FirmwareCameraTask>(*this, data));
    } else {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
}

void PelikoService::cancelFirmwareTransfer() {
    const auto update = std::dynamic_pointer_cast<FirmwareCameraTask>(task_);
    if (!update) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    update->cancelFirmwareTransfer();
}

void PelikoService::checkFirmwareUpdateStatus() {
    // Tested before the connection, so that a caller with no update to check gets no error when no
    // printer is connected.
    if (!FirmwareUpdateTask::storedProgramRequestNumber()) {
        return;
    }
    checkDeviceStatus();
    const std::string model = fetchedModelNumber();
    std::shared_ptr<FirmwareUpdateTask> check;
    if (takesPrinterFirmware(model)) {
        check = std::make_shared<FirmwareTask>(*this);
    } else if (model == kCameraPrinterModel) {
        check = std::make_shared<FirmwareCameraTask>(*this);
    } else {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    // The task was made without firmware bytes, so it is started through its status check and not
    // through startTask().
    runTask(check, [&check] { check->checkFirmwareUpdateStatus(); });
}

bool PelikoService::isFirmwareUpdateAvailable() {
    if (!isConnected()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    const std::string model = fetchedModelNumber();
    if (!takesPrinterFirmware(model) && model != kCameraPrinterModel) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    // A revision that yields no number counts as 0 for the application. With application 12, a
    // device at 11 gives true and one at 12 gives false; a device without a readable number gives
    // true for any application number above 0.
    const std::int64_t app = firmwareRevisionNumber(clientInfo->firmwareRevision).value_or(0);
    // deviceInfo needs no test here, as fetchedModelNumber() has thrown if it is missing.
    if (const auto device = firmwareRevisionNumber(central().info->deviceInfo->firmwareRevision)) {
        return *device < app;
    }
    return app > 0;
}

void PelikoService::startRy83Polling(double timeInterval, bool extendSleepTime) {
    if (!isConnected()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    // A repeated start reuses the same poller and hands it the new interval.
    if (!ry83PollingTask) {
        ry83PollingTask = std::make_shared<Ry83PollingTask>(*this);
    }
    ry83PollingTask->startPolling(timeInterval, extendSleepTime);
}

void PelikoService::stopRy83Polling() {
    if (ry83PollingTask) {
        ry83PollingTask->stopPolling();
    }
}

void PelikoService::startCheckAudioMorvi(double checkInterval) {
    // Asked first, so missing information is reported before the model, the connection or the
    // upload function is looked at.
    const std::string model = fetchedModelNumber();
    if (model != kCameraModel && model != kCameraPrinterModel) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    if (!isConnected()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    if (!central().info->isUrlUploadFuncAvailable()) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    if (!audioMorviTask) {
        audioMorviTask = std::make_shared<URLUploadTask>(*this);
    }
    audioMorviTask->startCheckAudioMorvi(checkInterval);
}

void PelikoService::stopCheckAudioMorvi() {
    if (audioMorviTask) {
        audioMorviTask->stopCheckAudioMorvi();
    }
}

bool PelikoService::hasIdleUploadPoller() const { return audioMorviTask && !audioMorviTask->isRunning; }

void PelikoService::resumeCheckAudioMorvi() {
    // Acts only on a poll that was started and whose timer has since become invalid; a poll with a
    // valid timer is left alone. The restart uses the interval the poller already holds.
    if (!isConnected() || !audioMorviTask || !audioMorviTask->hasTimer() || audioMorviTask->isTimerValid()) {
        return;
    }
    audioMorviTask->isRunning = false;
    try {
        audioMorviTask->startCheckAudioMorvi(audioMorviTask->timeInterval);
    } catch (const PelikoError&) {
        // The poll stays stopped until the next time-out or the caller starts it.
    }
}

// The printer's silence times out the task that asked, and a camera upload's
// download; the idle poll's round simply ends, and its next one asks afresh.
void PelikoService::requestGivenUp(const std::shared_ptr<RunningTask>& writer) {
    // Taken before the error is delivered, as the error's handling may change isRunning.
    const bool isDownload = audioMorviTask && writer == audioMorviTask && audioMorviTask->isRunning;
    if (writer && (writer == task_ || isDownload)) {
        writer->taskErrorDelegate(true, PelikoError(PelikoErrorCode::PELIKO_TIME_OUT_ERROR));
    }
    // Looked at after the error was delivered, so a download that the error has ended can have its
    // poll resumed in the same call.
    if (hasIdleUploadPoller()) {
        resumeCheckAudioMorvi();
    }
}

void PelikoService::getAudioMorvi() {
    checkDeviceStatus();
    // Without a poller there is no found upload, and the call ends quietly once the device check
    // has passed.
    if (audioMorviTask) {
        audioMorviTask->getAudioMorvi();
    }
}

void PelikoService::didStart(bool started, const std::optional<PelikoError>& error) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        receiver.pelikoService(service, started, error);
    });
}

void PelikoService::didFound(const PeripheralPtr& device) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        receiver.pelikoServiceDidFound(service, device);
    });
}

void PelikoService::didUpdate(const PeripheralPtr& device) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        receiver.pelikoServiceDidUpdate(service, device);
    });
}

void PelikoService::didConnect(const PeripheralPtr& device) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        receiver.pelikoServiceDidConnect(service, device);
    });
}

void PelikoService::didDisconnectDevice(const PeripheralPtr& device, const PelikoError& error) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        // The type of the last argument selects the delegate's overload: an optional PelikoError
        // here, an exception pointer in didFailToConnect(). Passing the same type in both would
        // merge the two reports.
        receiver.pelikoService(service, device, std::optional<PelikoError>(error));
    });
}

void PelikoService::didFailToConnect(const PeripheralPtr& device, const PelikoError& error) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        receiver.pelikoService(service, device, std::make_exception_ptr(error));
    });
}

void PelikoService::didUpdateDeviceName(const PeripheralPtr& device) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        receiver.pelikoServiceDidUpdateDeviceName(service, device);
    });
}

void PelikoService::didChangeBluetoothState(BluetoothState state, const PelikoError& connectionError) {
    report([&](PelikoServiceDelegate& receiver, PelikoService& service) {
        // The state in second place selects a further overload of the same name.
        receiver.pelikoService(service, state, std::optional<PelikoError>(connectionError));
    });
}

} // namespace peliko
