#pragma once

#include <QObject>
#include <QString>

namespace peliko {

// The texts and the busy indicator of the print bar.
class PrinterStatusDisplay final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TaskProgress READ TaskProgress WRITE setTaskProgress NOTIFY TaskProgressChanged)
    Q_PROPERTY(QString printerStatusDisplay READ printerStatusDisplay WRITE setPrinterStatusDisplay
                   NOTIFY printerStatusDisplayChanged)
    Q_PROPERTY(bool spinnerFlag READ spinnerFlag WRITE setSpinnerFlag NOTIFY spinnerFlagChanged)
    Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged)

public:
    explicit PrinterStatusDisplay(QObject* parent = nullptr);

    // The progress of the running transfer or print.
    const QString& TaskProgress() const { return TaskProgress_; }
    const QString& printerStatusDisplay() const { return printerStatusDisplay_; }
    // The busy indicator shows while this is set.
    bool spinnerFlag() const { return spinnerFlag_; }
    bool isConnected() const { return isConnected_; }

    void setTaskProgress(const QString& value);
    void setPrinterStatusDisplay(const QString& value);
    void setSpinnerFlag(bool value);
    void setIsConnected(bool value);

signals:
    void TaskProgressChanged();
    void printerStatusDisplayChanged();
    void spinnerFlagChanged();
    void isConnectedChanged();

private:
    QString TaskProgress_;
    QString printerStatusDisplay_;
    bool spinnerFlag_ = false;
    bool isConnected_ = false;
};

} // namespace peliko
