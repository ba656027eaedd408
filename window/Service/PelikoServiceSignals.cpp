/*
 * Passes the link's reports on as Qt signals. Each method emits one signal with the address of the
 * service and the other arguments unchanged and in the same order; nothing is stored, tested or
 * filtered. Directly connected slots run inside the emit, so the service goes on only after they
 * have returned. Many reports share the name pelikoService, and the argument types alone decide
 * which signal goes out.
 */
#include "PelikoServiceSignals.h"

namespace peliko {

PelikoServiceSignals::PelikoServiceSignals(QObject* parent) : QObject(parent) {}

void PelikoServiceSignals::pelikoService(PelikoService& service, bool didStart,
                                         const std::optional<PelikoError>& error) {
    // CentralBluetoothPower listens to this signal as well, since a scan start or refusal can be
    // the first sign of a known Bluetooth state.
    emit didStartScanning(&service, didStart, error);
}

void PelikoServiceSignals::pelikoServiceDidFound(PelikoService& service, const PeripheralPtr& peripheral) {
    emit didFound(&service, peripheral);
}

void PelikoServiceSignals::pelikoServiceDidUpdate(PelikoService& service, const PeripheralPtr& peripheral) {
    emit didUpdate(&service, peripheral);
}

void PelikoServiceSignals::pelikoServiceDidConnect(PelikoService& service, const PeripheralPtr& peripheral) {
    emit didConnect(&service, peripheral);
}

void PelikoServiceSignals::pelikoServiceDidFetchConnectedDeviceDetails(PelikoService& service,
                                                                       const PeripheralPtr& peripheral) {
    emit didFetchConnectedDeviceDetails(&service, peripheral);
}

// A peripheral with an optional error is a disconnection. The overload below differs only in its
// last type, an exception_ptr, and is a failed connection, so changing either type at a call could
// send the other signal.
void PelikoServiceSignals::pelikoService(PelikoService& service, const PeripheralPtr& peripheral,
                                         const std::optional<PelikoError>& error) {
    emit didDisconnectDevice(&service, peripheral, error);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const PeripheralPtr& peripheral,
                                         std::exception_ptr error) {
    // The exception is handed on, not rethrown, so nothing is thrown into the service from here.
    emit didFailToConnect(&service, peripheral, error);
}

void PelikoServiceSignals::pelikoServiceDidUpdateDeviceName(PelikoService& service,
                                                            const PeripheralPtr& peripheral) {
    emit didUpdateDeviceName(&service, peripheral);
}

void PelikoServiceSignals::pelikoServiceDidStart(PelikoService& service, PelikoTask task) {
    emit taskDidStart(&service, task);
}

// An int followed by a task is progress; the value is passed on without being clamped.
void PelikoServiceSignals::pelikoService(PelikoService& service, int progress, PelikoTask task) {
    emit taskRunning(&service, progress, task);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const PelikoError& error, PelikoTask task,
                                         bool closesTask) {
    // The error is passed by reference: direct slots may read it during the emit, while a queued
    // connection gets a copy.
    emit taskError(&service, error, task, closesTask);
}

void PelikoServiceSignals::pelikoServiceDidEnd(PelikoService& service, PelikoTask task) {
    emit taskDidEnd(&service, task);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, PelikoResult result) {
    emit didFoundAudioMorvi(&service, result);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const std::shared_ptr<AudioMorviData>& data,
                                         bool isDataCompleted) {
    // The pointer is shared, not the data copied, so all receivers see the same object. A null
    // pointer would be passed on too.
    emit didFinishDownloadingAudioMorvi(&service, data, isDataCompleted);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const std::shared_ptr<PrinterOriginals>& originals) {
    emit didUpdatePrinterZoom(&service, originals);
}

void PelikoServiceSignals::pelikoServiceDidUpdatePrinterMode(PelikoService& service, bool mode) {
    emit didUpdatePrinterMode(&service, mode);
}

void PelikoServiceSignals::pelikoServiceDidCapture(PelikoService& service, bool captured) {
    emit didCapture(&service, captured);
}

void PelikoServiceSignals::pelikoService(PelikoService& service,
                                         const std::shared_ptr<PelikoPrinterInfo>& information) {
    emit displayPrinterInformation(&service, information);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const std::shared_ptr<SubTotalLogInfo>& log,
                                         int profileInfo) {
    // The three kinds of log are told apart by the type behind the shared pointer; this one comes
    // with a number, the date and filter logs with an enum of their kind.
    emit didDownloadSubTotalLog(&service, log, profileInfo);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const std::shared_ptr<DateLogInfo>& log,
                                         CAMERA_LOG_DATE_TYPE type) {
    emit didDownloadDateLog(&service, log, type);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const std::shared_ptr<FilterLogInfo>& log,
                                         CAMERA_LOG_FILTER_TYPE type) {
    emit didDownloadFilterLog(&service, log, type);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, const std::string& log, PelikoTask task) {
    // A string with a task is the text log of a request or response, unlike the typed logs above.
    emit requestResponseLog(&service, log, task);
}

void PelikoServiceSignals::pelikoServiceDidReceiveResponse(PelikoService& service, const std::any& response,
                                                           PelikoTask task) {
    emit didReceiveResponse(&service, response, task);
}

void PelikoServiceSignals::pelikoService(PelikoService& service, BluetoothState state,
                                         const std::optional<PelikoError>& connectionError) {
    // The second signal CentralBluetoothPower listens to; it reads the state from the central and
    // not from this argument.
    emit didChangeBluetoothState(&service, state, connectionError);
}

} // namespace peliko
