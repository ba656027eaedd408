/*
 * Holds what the print bar shows and signals each change. A new object starts with the
 * disconnected text, which agrees with isConnected starting false, but the setters keep no such
 * link: after setIsConnected(true) the text stays until setPrinterStatusDisplay replaces it.
 */
#include "PrinterStatusDisplay.h"

#include "core/Model/Observable.h"
#include "core/Strings.h"

namespace peliko {

PrinterStatusDisplay::PrinterStatusDisplay(QObject* parent)
    : QObject(parent), printerStatusDisplay_(Strings::disconnected()) {}

void PrinterStatusDisplay::setTaskProgress(const QString& value) {
    publish(this, TaskProgress_, value, &PrinterStatusDisplay::TaskProgressChanged);
}

void PrinterStatusDisplay::setPrinterStatusDisplay(const QString& value) {
    publish(this, printerStatusDisplay_, value, &PrinterStatusDisplay::printerStatusDisplayChanged);
}

void PrinterStatusDisplay::setSpinnerFlag(bool value) {
    publish(this, spinnerFlag_, value, &PrinterStatusDisplay::spinnerFlagChanged);
}

void PrinterStatusDisplay::setIsConnected(bool value) {
    publish(this, isConnected_, value, &PrinterStatusDisplay::isConnectedChanged);
}

} // namespace peliko
