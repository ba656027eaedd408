/*
 * Combines bindable facts of one object with two process-wide statics. The facts are Qt properties
 * with a change signal each, and they are plain copies: nothing here asks the printer for them.
 * The statics, errorCode and peripheralDevice, are shared by all objects of the class and have no
 * signal, so views bound to the properties aren't told when they change. They can also be used
 * without any object.
 */
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace peliko {

// A forward declaration is enough here, as a shared_ptr can be held without the full type; code
// that calls into the printer needs its definition.
class BluetoothPeripheral;

// Facts about the connected printer for the panes and the print bar.
class PrinterInfo final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filmRemaining READ filmRemaining WRITE setFilmRemaining NOTIFY filmRemainingChanged)
    Q_PROPERTY(qint64 filmCount READ filmCount WRITE setFilmCount NOTIFY filmCountChanged)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion WRITE setFirmwareVersion NOTIFY firmwareVersionChanged)
    Q_PROPERTY(QString totalAttempt READ totalAttempt WRITE setTotalAttempt NOTIFY totalAttemptChanged)
    Q_PROPERTY(QString successCount READ successCount WRITE setSuccessCount NOTIFY successCountChanged)
    Q_PROPERTY(QString deviceModelNumber READ deviceModelNumber WRITE setDeviceModelNumber
                   NOTIFY deviceModelNumberChanged)
    Q_PROPERTY(QString deviceSerialNumber READ deviceSerialNumber WRITE setDeviceSerialNumber
                   NOTIFY deviceSerialNumberChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(bool isPrintedDeviceConnected READ isPrintedDeviceConnected WRITE setIsPrintedDeviceConnected
                   NOTIFY isPrintedDeviceConnectedChanged)

public:
    using QObject::QObject;

    // The code of the last error, as hexadecimal text, for the analytics events.
    static inline QString errorCode;
    // The connected printer, set by the connection handler.
    static inline std::shared_ptr<BluetoothPeripheral> peripheralDevice;

    const QString& filmRemaining() const { return filmRemaining_; }
    // Kept apart from filmRemaining: neither is derived from the other, so setting one doesn't
    // update the other.
    qint64 filmCount() const { return filmCount_; }
    const QString& firmwareVersion() const { return firmwareVersion_; }
    // The printer's count of print attempts.
    const QString& totalAttempt() const { return totalAttempt_; }
    // The printer's count of successful prints.
    const QString& successCount() const { return successCount_; }
    const QString& deviceModelNumber() const { return deviceModelNumber_; }
    const QString& deviceSerialNumber() const { return deviceSerialNumber_; }
    const QString& deviceName() const { return deviceName_; }
    bool isPrintedDeviceConnected() const { return isPrintedDeviceConnected_; }

    void setFilmRemaining(const QString& value);
    void setFilmCount(qint64 value);
    void setFirmwareVersion(const QString& value);
    void setTotalAttempt(const QString& value);
    void setSuccessCount(const QString& value);
    void setDeviceModelNumber(const QString& value);
    void setDeviceSerialNumber(const QString& value);
    void setDeviceName(const QString& value);
    void setIsPrintedDeviceConnected(bool value);

signals:
    void filmRemainingChanged();
    void filmCountChanged();
    void firmwareVersionChanged();
    void totalAttemptChanged();
    void successCountChanged();
    void deviceModelNumberChanged();
    void deviceSerialNumberChanged();
    void deviceNameChanged();
    void isPrintedDeviceConnectedChanged();

private:
    // A placeholder until the first setFilmRemaining; code that reads a number from this text has
    // to allow for it.
    QString filmRemaining_ = QStringLiteral("_");
    // Zero can mean an empty count or that none has been set yet, and setFilmCount(0) on a new
    // object emits nothing.
    qint64 filmCount_ = 0;
    QString firmwareVersion_ = QStringLiteral("_");
    QString totalAttempt_ = QStringLiteral("0");
    QString successCount_ = QStringLiteral("0");
    // Empty until set, unlike the firmware version, which starts with a placeholder.
    QString deviceModelNumber_;
    QString deviceSerialNumber_;
    QString deviceName_;
    // Independent of peripheralDevice: assigning the static pointer doesn't change this flag.
    bool isPrintedDeviceConnected_ = false;
};

} // namespace peliko
