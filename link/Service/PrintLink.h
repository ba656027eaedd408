#pragma once

#include "imaging/Image.h"
#include "protocol/ProtocolEnums.h"

#include <functional>

namespace peliko {

class PelikoPrinterInfo;
struct PreparedPrintImage;

// What a print asks of the printer link, from the Print button until the
// image is handed over; the link's reports of the print reach the window
// through the printer service's delegate. The printer service is this link.
class PrintLink {
public:
    // Told the printer's record once its status reply has been read into it.
    using StatusRead = std::function<void(const PelikoPrinterInfo& status)>;

    virtual ~PrintLink() = default;

    virtual bool isConnected() = 0;
    virtual void stopScanning() = 0;
    virtual void stopRy83Polling() = 0;
    // Asks the printer for its status, as a task of its own; throws PelikoError
    // when the task cannot start.
    virtual void getPrinterInfo(StatusRead statusRead) = 0;
    // Runs `action` once, later from the event loop, as soon as no task runs
    // and no request is awaited; an action given before and still waiting is
    // replaced.
    virtual void whenLinkFree(std::function<void()> action) = 0;
    // Prints what preparePrintImage made; false, with nothing sent, when it
    // no longer fits the printer or the table file. Throws as sendPrintImage.
    virtual bool sendPreparedPrintImage(const PreparedPrintImage& prepared, PICTURE_OPTION imageOption) = 0;
    // Prints an image; throws PelikoError, or RequestError for an image that
    // cannot be made into a print.
    virtual void sendPrintImage(const Image& image, double compressionSizeInKb, PICTURE_OPTION imageOption,
                                bool applyLUT) = 0;
};

} // namespace peliko
