#pragma once

#include "core/ErrorCodes.h"
#include "core/PelikoError.h"
#include "protocol/ProtocolEnums.h"
#include "protocol/PelikoTask.h"

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace peliko {

// Defined by the printer service, the Bluetooth layer and the camera upload
// record, which build on this interface.
class PelikoService;
class BluetoothPeripheral;
class AudioMorviData;

class DateLogInfo;
class FilterLogInfo;
class PelikoPrinterInfo;
class PrinterOriginals;
class SubTotalLogInfo;

// How the printer link reports to the user interface. The printer service
// holds one receiver and calls it on the main thread with itself as the first
// argument; every report has an empty default, so a receiver overrides only
// those it handles. Reports that share one C++ signature carry their label in
// their name.
class PelikoServiceDelegate {
public:
    virtual ~PelikoServiceDelegate();

    // The Bluetooth central: scan, discovery, connection and adapter state.
    virtual void pelikoService(PelikoService& service, bool didStart, const std::optional<PelikoError>& error);
    virtual void pelikoServiceDidFound(PelikoService& service, const std::shared_ptr<BluetoothPeripheral>& didFound);
    virtual void pelikoServiceDidUpdate(PelikoService& service, const std::shared_ptr<BluetoothPeripheral>& didUpdate);
    virtual void pelikoServiceDidConnect(PelikoService& service,
                                         const std::shared_ptr<BluetoothPeripheral>& didConnect);
    // The information task, once the connected device's details are fetched.
    virtual void pelikoServiceDidFetchConnectedDeviceDetails(
        PelikoService& service, const std::shared_ptr<BluetoothPeripheral>& didFetchConnectedDeviceDetails);
    virtual void pelikoService(PelikoService& service, const std::shared_ptr<BluetoothPeripheral>& didDisconnectDevice,
                               const std::optional<PelikoError>& error);
    virtual void pelikoService(PelikoService& service, const std::shared_ptr<BluetoothPeripheral>& didFailToConnect,
                               std::exception_ptr error);
    virtual void pelikoServiceDidUpdateDeviceName(PelikoService& service,
                                                  const std::shared_ptr<BluetoothPeripheral>& didUpdateDeviceName);

    // Every task: start, progress 0 to 100, error, end. A task error that does
    // not close its task (closesTask false) comes from a printer busy with a
    // print, which the task asks again after its print time; a closing one
    // ends the task, which sends nothing more.
    virtual void pelikoServiceDidStart(PelikoService& service, PelikoTask didStart);
    virtual void pelikoService(PelikoService& service, int taskRunning, PelikoTask task);
    virtual void pelikoService(PelikoService& service, const PelikoError& taskError, PelikoTask task,
                               bool closesTask);
    virtual void pelikoServiceDidEnd(PelikoService& service, PelikoTask didEnd);

    // The camera upload task.
    virtual void pelikoService(PelikoService& service, PelikoResult didFoundAudioMorvi);
    virtual void pelikoService(PelikoService& service,
                               const std::shared_ptr<AudioMorviData>& didFinishDownloadingAudioMorvi,
                               bool isDataCompleted);

    // Declared for the axis sensor and the printer display; nothing reports them.
    virtual void pelikoService(PelikoService& service, const std::shared_ptr<PrinterOriginals>& didUpdatePrinterZoom);
    virtual void pelikoServiceDidUpdatePrinterMode(PelikoService& service, bool didUpdatePrinterMode);
    virtual void pelikoServiceDidCapture(PelikoService& service, bool didCapture);
    virtual void pelikoService(PelikoService& service,
                               const std::shared_ptr<PelikoPrinterInfo>& displayPrinterInformation);

    // The camera-log task.
    virtual void pelikoService(PelikoService& service, const std::shared_ptr<SubTotalLogInfo>& didDownload,
                               int profileInfo);
    virtual void pelikoService(PelikoService& service, const std::shared_ptr<DateLogInfo>& didDownload,
                               CAMERA_LOG_DATE_TYPE of);
    virtual void pelikoService(PelikoService& service, const std::shared_ptr<FilterLogInfo>& didDownload,
                               CAMERA_LOG_FILTER_TYPE of);
    virtual void pelikoService(PelikoService& service, const std::string& requestResponseLog, PelikoTask forTask);

    // Declared for handing over any reply; nothing reports it. Named, since a
    // std::any parameter would take any call meant for another overload.
    virtual void pelikoServiceDidReceiveResponse(PelikoService& service, const std::any& didReceiveResponse,
                                                 PelikoTask forTask);

    // The Bluetooth central: the adapter was switched on or off.
    virtual void pelikoService(PelikoService& service, BluetoothState didChangeBluetoothState,
                               const std::optional<PelikoError>& connectionError);

protected:
    PelikoServiceDelegate() = default;
    PelikoServiceDelegate(const PelikoServiceDelegate&) = default;
    PelikoServiceDelegate& operator=(const PelikoServiceDelegate&) = default;
};

} // namespace peliko
