#pragma once

#include "imaging/ImageRotation/RotatePreferenceVM.h"
#include "window/Alerts/CustomMessage.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace peliko {

class MainViewModel;
class PelikoService;
class PrintBarAlert;
class UsageAnalytics;

// The print bar at the bottom of the main window: the printer's connection
// status and the application's version, the back-to-default, Print, Cancel
// and Apply buttons, and its own alert for the print checks. It holds the
// print process, from the Print button to the moment the image is handed to
// the printer service; the printer-event handlers take the print from there.
//
// One print run at a time: from a press of Print (or the retry of the
// too-little-film question) until the run stops at a check or fails to
// start, further presses do nothing; once the image is handed over, the run
// lasts until the process ends.
class PrinterStatus final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showAlert READ showAlert WRITE setShowAlert NOTIFY showAlertChanged)

public:
    // Seconds from the Print button to the print process, from the retry of
    // the film question to the checks again, and from giving up to the exit.
    static constexpr double kPrintDelay = 1.0;
    static constexpr double kRetryDelay = 0.2;
    static constexpr double kExitDelay = 2.0;
    // The JPEG size limit the printer takes, in kilobytes.
    static constexpr double kCompressionSizeInKb = 203.0;
    // The angle the main view gives the print.
    static constexpr double kRotationDegree = -0.5;

    // The model, the printer service and the analytics must outlive the bar.
    PrinterStatus(MainViewModel& model, PelikoService& printerService, UsageAnalytics& analytics,
                  QWidget* parent = nullptr);
    ~PrinterStatus() override;

    // The bar's alert is up.
    bool showAlert() const { return showAlert_; }
    void setShowAlert(bool value);
    // A print run is scheduled or running.
    bool isPrintRunActive() const { return isPrintRunActive_; }

    // From the checks to the hand-off of the image to the printer service.
    void printProcess();
    // Saves the print settings into the configuration.
    void configDataInfoUpdated();
    // Puts the settings on screen back to their defaults; nothing is saved.
    void backToDefaultSettings();

    QPushButton* backToDefaultButton() const { return backToDefaultButton_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* applyButton() const { return applyButton_; }
    // The bar's alert while it has been shown once, else none.
    PrintBarAlert* alert() const { return alert_; }

signals:
    void showAlertChanged();

private:
    void buildRows();
    void pressPrint();
    void pressCancel();
    void showBarAlert(const QString& text);
    // The alert layer's question when the printer reports no film or an unexpected count.
    CustomMessage filmQuestion();
    void presentAlert();
    void retryAfterFilmQuestion();
    void giveUpAfterFilmQuestion();
    // Steps after the busy indicator: the image of the newest corrections to the printer.
    void printFinalImage();
    void sendFinalImage();
    // The print could not be handed to the printer: the window comes back
    // with the alert whose button ends the process as failed.
    void printCouldNotStart(const std::string& reason);

    MainViewModel& model_;
    PelikoService& printerService_;
    UsageAnalytics& analytics_;
    RotatePreferenceVM rotatePreferenceViewModel_{kRotationDegree};
    bool showAlert_ = false;
    bool isPrintRunActive_ = false;

    QLabel* statusText_;
    QLabel* versionText_;
    QPushButton* backToDefaultButton_;
    QPushButton* printButton_;
    QPushButton* cancelButton_;
    QPushButton* applyButton_;
    PrintBarAlert* alert_ = nullptr;
};

} // namespace peliko
