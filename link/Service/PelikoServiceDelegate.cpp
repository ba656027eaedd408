/*
 * Gives the delegate's reports bodies that do nothing, so a receiver can override the ones it
 * handles and let the rest pass without effect. Many share the name pelikoService and are told
 * apart by their parameter types alone, so the types of the arguments at a call decide which
 * report is made. An override must therefore repeat its parameter list exactly; one that differs
 * declares a new function, and the empty body here still runs.
 */
#include "PelikoServiceDelegate.h"

namespace peliko {

// As a virtual function defined outside the class, it gives compilers that follow the Itanium C++
// ABI one place to put the class's virtual table.
PelikoServiceDelegate::~PelikoServiceDelegate() = default;

void PelikoServiceDelegate::pelikoService(PelikoService&, bool, const std::optional<PelikoError>&) {}
void PelikoServiceDelegate::pelikoServiceDidFound(PelikoService&, const std::shared_ptr<BluetoothPeripheral>&) {}
void PelikoServiceDelegate::pelikoServiceDidUpdate(PelikoService&, const std::shared_ptr<BluetoothPeripheral>&) {}
void PelikoServiceDelegate::pelikoServiceDidConnect(PelikoService&, const std::shared_ptr<BluetoothPeripheral>&) {}
void PelikoServiceDelegate::pelikoServiceDidFetchConnectedDeviceDetails(PelikoService&,
                                                                        const std::shared_ptr<BluetoothPeripheral>&) {}
// Differs from the next overload in its last parameter alone: an optional PelikoError means a
// disconnect, a std::exception_ptr a connection that failed.
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<BluetoothPeripheral>&,
                                          const std::optional<PelikoError>&) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<BluetoothPeripheral>&,
                                          std::exception_ptr) {}
void PelikoServiceDelegate::pelikoServiceDidUpdateDeviceName(PelikoService&,
                                                             const std::shared_ptr<BluetoothPeripheral>&) {}
void PelikoServiceDelegate::pelikoServiceDidStart(PelikoService&, PelikoTask) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, int, PelikoTask) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const PelikoError&, PelikoTask, bool) {}
void PelikoServiceDelegate::pelikoServiceDidEnd(PelikoService&, PelikoTask) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, PelikoResult) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<AudioMorviData>&, bool) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<PrinterOriginals>&) {}
void PelikoServiceDelegate::pelikoServiceDidUpdatePrinterMode(PelikoService&, bool) {}
void PelikoServiceDelegate::pelikoServiceDidCapture(PelikoService&, bool) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<PelikoPrinterInfo>&) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<SubTotalLogInfo>&, int) {}
// The record's class already separates this report from the filter one; the enum tells which of
// the date lists it holds.
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<DateLogInfo>&, CAMERA_LOG_DATE_TYPE) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::shared_ptr<FilterLogInfo>&,
                                          CAMERA_LOG_FILTER_TYPE) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, const std::string&, PelikoTask) {}
void PelikoServiceDelegate::pelikoServiceDidReceiveResponse(PelikoService&, const std::any&, PelikoTask) {}
void PelikoServiceDelegate::pelikoService(PelikoService&, BluetoothState, const std::optional<PelikoError>&) {}

} // namespace peliko
