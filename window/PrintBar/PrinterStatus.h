#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace peliko {

class MainViewModel;
class PelikoService;
class PrintBarAlert;
class PrintRun;
class UsageAnalytics;

// The print bar at the bottom of the main window: the printer's connection
// status and the application's version, the back-to-default, Print, Cancel
// and Apply buttons, and its own alert for the print checks. It is a view of
// the print run it holds: Print goes to the run, and a check that stops the
// run shows the bar's alert.
class PrinterStatus final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showAlert READ showAlert WRITE setShowAlert NOTIFY showAlertChanged)

public:
    // The model, the printer service and the analytics must outlive the bar.
    PrinterStatus(MainViewModel& model, PelikoService& printerService, UsageAnalytics& analytics,
                  QWidget* parent = nullptr);
    ~PrinterStatus() override;

    // The bar's alert is up.
    bool showAlert() const { return showAlert_; }
    void setShowAlert(bool value);

    PrintRun& printRun() const { return *printRun_; }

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
    void pressCancel();
    void showBarAlert(const QString& text);
    void presentAlert();

    MainViewModel& model_;
    PelikoService& printerService_;
    bool showAlert_ = false;
    PrintRun* printRun_;

    QLabel* statusText_;
    QLabel* versionText_;
    QPushButton* backToDefaultButton_;
    QPushButton* printButton_;
    QPushButton* cancelButton_;
    QPushButton* applyButton_;
    PrintBarAlert* alert_ = nullptr;
};

} // namespace peliko
