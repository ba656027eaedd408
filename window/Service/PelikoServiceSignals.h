/*
 * Declares the bridge between the link's delegate interface and Qt's signals. The overrides
 * receive the service's calls, and the signals carry the same arguments on to any number of
 * listeners, with the service as a pointer instead of a reference. The object keeps no state of
 * its own, so a listener connected late gets no earlier report. The metatype declarations at the
 * end belong to the signals: they let Qt store and copy the argument types. A new report needs its
 * override, its signal, and a declaration for any new argument type.
 */
#pragma once

#include "link/AudioMorviData.h"
#include "link/Service/PelikoService.h"
#include "link/Service/PelikoServiceDelegate.h"
#include "platform/bluetooth/BluetoothPeripheral.h"
#include "protocol/CameraLogLists.h"
#include "protocol/PelikoPrinterInfo.h"
#include "protocol/PrinterOriginals.h"
#include "protocol/SubTotalLogInfo.h"

#include <QObject>
#include <QMetaType>

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace peliko {

// The printer service's receiver for the window: every report of the link
// becomes a Qt signal of its own name, so that any number of views listen to
// the reports they need and tests spy on them. Each signal is emitted on the
// main thread, during the report, with the reporting service first.
class PelikoServiceSignals final : public QObject, public PelikoServiceDelegate {
    Q_OBJECT

public:
    // Takes only the Qt parent. Constructing the object does not attach it to a service; that is
    // left to its owner.
    explicit PelikoServiceSignals(QObject* parent = nullptr);

    // Reports named pelikoService are overloads, told apart by the types after the service. The
    // parameter names here say which report is meant, but the compiler does not look at them, so
    // two reports with the same types could not coexist.
    void pelikoService(PelikoService& service, bool didStart, const std::optional<PelikoError>& error) override;
    void pelikoServiceDidFound(PelikoService& service, const PeripheralPtr& didFound) override;
    void pelikoServiceDidUpdate(PelikoService& service, const PeripheralPtr& didUpdate) override;
    void pelikoServiceDidConnect(PelikoService& service, const PeripheralPtr& didConnect) override;
    void pelikoServiceDidFetchConnectedDeviceDetails(PelikoService& service,
                                                     const PeripheralPtr& didFetchConnectedDeviceDetails) override;
    // Disconnection and failed connection both bring a peripheral and an error; only the error's
    // type, optional or exception_ptr, separates them.
    void pelikoService(PelikoService& service, const PeripheralPtr& didDisconnectDevice,
                       const std::optional<PelikoError>& error) override;
    void pelikoService(PelikoService& service, const PeripheralPtr& didFailToConnect,
                       std::exception_ptr error) override;
    void pelikoServiceDidUpdateDeviceName(PelikoService& service, const PeripheralPtr& didUpdateDeviceName) override;
    // The task reports carry a PelikoTask, so a listener interested in one kind of task has to
    // compare it: the signals are shared by all tasks.
    void pelikoServiceDidStart(PelikoService& service, PelikoTask didStart) override;
    void pelikoService(PelikoService& service, int taskRunning, PelikoTask task) override;
    // The flag travels with the error because an error by itself does not say whether the task is
    // over.
    void pelikoService(PelikoService& service, const PelikoError& taskError, PelikoTask task,
                       bool closesTask) override;
    void pelikoServiceDidEnd(PelikoService& service, PelikoTask didEnd) override;
    void pelikoService(PelikoService& service, PelikoResult didFoundAudioMorvi) override;
    // The only overload with a shared pointer and a bool; the pointer's type also keeps it apart
    // from the log reports below.
    void pelikoService(PelikoService& service, const std::shared_ptr<AudioMorviData>& didFinishDownloadingAudioMorvi,
                       bool isDataCompleted) override;
    void pelikoService(PelikoService& service, const std::shared_ptr<PrinterOriginals>& didUpdatePrinterZoom) override;
    void pelikoServiceDidUpdatePrinterMode(PelikoService& service, bool didUpdatePrinterMode) override;
    void pelikoServiceDidCapture(PelikoService& service, bool didCapture) override;
    void pelikoService(PelikoService& service,
                       const std::shared_ptr<PelikoPrinterInfo>& displayPrinterInformation) override;
    void pelikoService(PelikoService& service, const std::shared_ptr<SubTotalLogInfo>& didDownload,
                       int profileInfo) override;
    void pelikoService(PelikoService& service, const std::shared_ptr<DateLogInfo>& didDownload,
                       CAMERA_LOG_DATE_TYPE of) override;
    void pelikoService(PelikoService& service, const std::shared_ptr<FilterLogInfo>& didDownload,
                       CAMERA_LOG_FILTER_TYPE of) override;
    void pelikoService(PelikoService& service, const std::string& requestResponseLog, PelikoTask forTask) override;
    // The response is type-erased, so a receiver must know the type held and use std::any_cast,
    // which throws or gives null on a mismatch, depending on its form.
    void pelikoServiceDidReceiveResponse(PelikoService& service, const std::any& didReceiveResponse,
                                         PelikoTask forTask) override;
    void pelikoService(PelikoService& service, BluetoothState didChangeBluetoothState,
                       const std::optional<PelikoError>& connectionError) override;

signals:
    // The Bluetooth central: scan, discovery, connection and adapter state.
    void didStartScanning(peliko::PelikoService* service, bool started, const std::optional<peliko::PelikoError>& error);
    // Argument types are written with their namespace, although the class is inside it, because
    // moc records them as text and the names should match the metatypes declared at the end.
    void didFound(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral);
    void didUpdate(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral);
    void didConnect(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral);
    void didFetchConnectedDeviceDetails(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral);
    // The error may be absent, so test it before reading it.
    void didDisconnectDevice(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral,
                             const std::optional<peliko::PelikoError>& error);
    // Rethrowing is the way to read an exception_ptr; a null one must not be rethrown, so check it
    // first.
    void didFailToConnect(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral,
                          std::exception_ptr error);
    void didUpdateDeviceName(peliko::PelikoService* service, const peliko::PeripheralPtr& peripheral);

    // Every task: start, progress 0 to 100, error, end.
    void taskDidStart(peliko::PelikoService* service, peliko::PelikoTask task);
    void taskRunning(peliko::PelikoService* service, int progress, peliko::PelikoTask task);
    // A listener that clears its busy state on errors should look at closesTask rather than take
    // every error for the end.
    void taskError(peliko::PelikoService* service, const peliko::PelikoError& error, peliko::PelikoTask task,
                   bool closesTask);
    void taskDidEnd(peliko::PelikoService* service, peliko::PelikoTask task);

    // The camera upload task.
    void didFoundAudioMorvi(peliko::PelikoService* service, peliko::PelikoResult result);
    // A receiver that keeps the pointer keeps the data alive after the signal, and shares it with
    // the other receivers.
    void didFinishDownloadingAudioMorvi(peliko::PelikoService* service,
                                        const std::shared_ptr<peliko::AudioMorviData>& data, bool isDataCompleted);

    // Declared by the link; nothing reports them today.
    void didUpdatePrinterZoom(peliko::PelikoService* service,
                              const std::shared_ptr<peliko::PrinterOriginals>& originals);
    void didUpdatePrinterMode(peliko::PelikoService* service, bool mode);
    void didCapture(peliko::PelikoService* service, bool captured);
    void displayPrinterInformation(peliko::PelikoService* service,
                                   const std::shared_ptr<peliko::PelikoPrinterInfo>& information);

    // The camera-log task.
    void didDownloadSubTotalLog(peliko::PelikoService* service, const std::shared_ptr<peliko::SubTotalLogInfo>& log,
                                int profileInfo);
    // The date and filter logs have a signal each, with their own enum, so a receiver cannot mix
    // up the two kinds of type value.
    void didDownloadDateLog(peliko::PelikoService* service, const std::shared_ptr<peliko::DateLogInfo>& log,
                            peliko::CAMERA_LOG_DATE_TYPE type);
    void didDownloadFilterLog(peliko::PelikoService* service, const std::shared_ptr<peliko::FilterLogInfo>& log,
                              peliko::CAMERA_LOG_FILTER_TYPE type);
    // Plain text along with the task it belongs to; with a direct connection the reference is
    // valid only during the emit, so copy the string to keep it.
    void requestResponseLog(peliko::PelikoService* service, const std::string& log, peliko::PelikoTask task);

    // Declared by the link; nothing reports it today.
    void didReceiveResponse(peliko::PelikoService* service, const std::any& response, peliko::PelikoTask task);

    // The Bluetooth central: the adapter was switched on or off.
    void didChangeBluetoothState(peliko::PelikoService* service, peliko::BluetoothState state,
                                 const std::optional<peliko::PelikoError>& connectionError);
};

} // namespace peliko

// Needed so that these types can be held in a QVariant, as QSignalSpy does with the arguments, and
// copied for queued connections. The macro specialises a Qt template, so it has to stand outside
// the namespace, and a type may be declared just once among the headers a source file includes: a
// second declaration of std::string or of an alias for the same type would not compile. A queued
// PelikoService pointer is copied as a bare pointer, so the service must still exist when the slot
// runs.
Q_DECLARE_METATYPE(peliko::PelikoService*)
Q_DECLARE_METATYPE(peliko::PeripheralPtr)
Q_DECLARE_METATYPE(std::optional<peliko::PelikoError>)
Q_DECLARE_METATYPE(peliko::PelikoError)
Q_DECLARE_METATYPE(peliko::PelikoTask)
Q_DECLARE_METATYPE(peliko::PelikoResult)
Q_DECLARE_METATYPE(peliko::BluetoothState)
Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(std::shared_ptr<peliko::AudioMorviData>)
Q_DECLARE_METATYPE(std::shared_ptr<peliko::PrinterOriginals>)
Q_DECLARE_METATYPE(std::shared_ptr<peliko::PelikoPrinterInfo>)
Q_DECLARE_METATYPE(std::shared_ptr<peliko::SubTotalLogInfo>)
Q_DECLARE_METATYPE(std::shared_ptr<peliko::DateLogInfo>)
Q_DECLARE_METATYPE(std::shared_ptr<peliko::FilterLogInfo>)
Q_DECLARE_METATYPE(peliko::CAMERA_LOG_DATE_TYPE)
Q_DECLARE_METATYPE(peliko::CAMERA_LOG_FILTER_TYPE)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::any)
