/*
 * Stores printer facts one by one and signals those that differ from before. The setters don't
 * affect one another: a new film count leaves the film text alone, and clearing
 * isPrintedDeviceConnected leaves the last model number, serial number and name in place. Code
 * that switches printers therefore has to replace each fact itself.
 */
#include "PrinterInfo.h"

#include "core/Model/Observable.h"

namespace peliko {

void PrinterInfo::setFilmRemaining(const QString& value) {
    publish(this, filmRemaining_, value, &PrinterInfo::filmRemainingChanged);
}

void PrinterInfo::setFilmCount(qint64 value) { publish(this, filmCount_, value, &PrinterInfo::filmCountChanged); }

void PrinterInfo::setFirmwareVersion(const QString& value) {
    publish(this, firmwareVersion_, value, &PrinterInfo::firmwareVersionChanged);
}

// The count is compared as text, so "7" and "07" are different values and a signal follows.
void PrinterInfo::setTotalAttempt(const QString& value) {
    publish(this, totalAttempt_, value, &PrinterInfo::totalAttemptChanged);
}

void PrinterInfo::setSuccessCount(const QString& value) {
    publish(this, successCount_, value, &PrinterInfo::successCountChanged);
}

void PrinterInfo::setDeviceModelNumber(const QString& value) {
    publish(this, deviceModelNumber_, value, &PrinterInfo::deviceModelNumberChanged);
}

void PrinterInfo::setDeviceSerialNumber(const QString& value) {
    publish(this, deviceSerialNumber_, value, &PrinterInfo::deviceSerialNumberChanged);
}

void PrinterInfo::setDeviceName(const QString& value) {
    publish(this, deviceName_, value, &PrinterInfo::deviceNameChanged);
}

void PrinterInfo::setIsPrintedDeviceConnected(bool value) {
    publish(this, isPrintedDeviceConnected_, value, &PrinterInfo::isPrintedDeviceConnectedChanged);
}

} // namespace peliko
