/*
 * Builds the print bar and connects its buttons to the model, the printer service and the print
 * run. Print goes to the run; a check that stops it comes back as a text, which is put into the
 * event handler and shown in the bar's alert. That stored text is the one source for the alert,
 * whether it is being raised or is already up. Apply saves the settings directly, and Cancel ends
 * the process. The widgets are made first, then laid out in two rows, then connected.
 */
#include "PrinterStatus.h"

#include "core/ConfigDatas/Config.h"
#include "core/Model/EventHandler.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/Strings.h"
#include "link/Service/PelikoService.h"
#include "window/MainView/MainViewModel.h"
#include "window/PrintBar/PrintBarAlert.h"
#include "window/PrintBar/PrintRun.h"
#include "window/PrintBar/PrintSettings.h"
#include "window/Service/ProcessExit.h"
#include "window/Views/FocusClearing.h"
#include "window/Views/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace peliko {
namespace {

// Widths of the bar's frames, in points.
constexpr int kStatusWidth = 310;
constexpr int kBackToDefaultWidth = 160;
constexpr int kVersionWidth = 200;
// The three button frames take 60 + 65 + 60 = 185 of these 270 points; the stretch before them
// takes the other 85, which pushes the buttons to the right.
constexpr int kButtonsWidth = 270;
constexpr int kPrintWidth = 60;
constexpr int kCancelWidth = 65;
constexpr int kApplyWidth = 60;

// `content` in a frame `width` points wide, against the frame's `side`.
QWidget* framed(QWidget* content, int width, Qt::Alignment side, QWidget* parent) {
    // The frame has the fixed width, while the content is only capped at it: given an alignment,
    // the layout leaves the content at its own size against `side` instead of stretching it. The
    // content now belongs to the frame, and the frame to `parent`.
    auto* frame = new QWidget(parent);
    frame->setFixedWidth(width);
    content->setParent(frame);
    content->setMaximumWidth(width);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content, 0, side | Qt::AlignVCenter);
    return frame;
}

// The row is returned without a parent, so the caller has to pass it to setLayout or addLayout,
// which takes ownership.
QHBoxLayout* tightRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

} // namespace

// The run, the labels and the buttons are created as children of the bar, so Qt deletes them with
// it. The status label starts with the current text and follows later changes through the
// connection below; the version label is set once.
PrinterStatus::PrinterStatus(MainViewModel& model, PelikoService& printerService, UsageAnalytics& analytics,
                             QWidget* parent)
    : QWidget(parent),
      model_(model),
      printerService_(printerService),
      printRun_(new PrintRun(model, printerService, analytics, this)),
      statusText_(plainLabel(model.printerStatusInstance().printerStatusDisplay(), this)),
      versionText_(plainLabel(Strings::aboutVersion() + CONFIG::App().buildVersion(), this)),
      backToDefaultButton_(new QPushButton(Strings::backToDefaultSettings(), this)),
      printButton_(new QPushButton(Strings::print(), this)),
      cancelButton_(new QPushButton(Strings::cancel(), this)),
      applyButton_(new QPushButton(Strings::apply(), this)) {
    // The buttons answer clicks only: no key equivalents, and the Return key
    // belongs to the sheets.
    for (QPushButton* button : {backToDefaultButton_, printButton_, cancelButton_, applyButton_}) {
        button->setAutoDefault(false);
        // A click therefore leaves the keyboard focus where it was, which is why the default,
        // Print and Apply handlers clear it themselves before they act.
        button->setFocusPolicy(Qt::NoFocus);
    }
    buildRows();

    connect(&model.printerStatusInstance(), &PrinterStatusDisplay::printerStatusDisplayChanged, this,
            [this] { statusText_->setText(model_.printerStatusInstance().printerStatusDisplay()); });
    connect(backToDefaultButton_, &QPushButton::clicked, this, [this] {
        clearKeyWindowFirstResponder();
        backToDefaultSettings();
    });
    connect(printButton_, &QPushButton::clicked, this, [this] {
        clearKeyWindowFirstResponder();
        // The device selection is dropped before the run hears of the press, so the run starts
        // with none selected.
        model_.setSelectedDevice(nullptr);
        printRun_->pressPrint();
    });
    connect(printRun_, &PrintRun::checkFailed, this, &PrinterStatus::showBarAlert);
    connect(cancelButton_, &QPushButton::clicked, this, &PrinterStatus::pressCancel);
    connect(applyButton_, &QPushButton::clicked, this, [this] {
        clearKeyWindowFirstResponder();
        savePrintSettings(model_);
    });
    // Keeps an existing alert in step with the stored text. Before the first alert there is
    // nothing to update, since presentAlert reads the text itself.
    connect(&model.eventHandler(), &EventHandler::alertTextChanged, this, [this] {
        if (alert_) {
            alert_->setText(model_.eventHandler().alertText());
        }
    });
}

PrinterStatus::~PrinterStatus() = default;

// Called once from the constructor, after the widgets exist: it moves them out of the bar into
// their frames. The upper row holds the status and the default button, the lower one the version
// and the other three buttons.
void PrinterStatus::buildRows() {
    auto* status = new QWidget(this);
    // The three texts of the status stand apart as words do.
    auto* statusRow = tightRow();
    // Overrides the zero spacing that tightRow sets.
    statusRow->setSpacing(4);
    status->setLayout(statusRow);
    statusRow->addWidget(plainLabel(Strings::printerconnectionStatus(), status));
    statusRow->addWidget(plainLabel(QStringLiteral(":"), status));
    statusText_->setParent(status);
    statusRow->addWidget(statusText_);
    statusRow->addStretch();

    auto* buttons = new QWidget(this);
    buttons->setFixedWidth(kButtonsWidth);
    auto* buttonRow = tightRow();
    buttons->setLayout(buttonRow);
    buttonRow->addStretch();
    buttonRow->addWidget(framed(printButton_, kPrintWidth, Qt::AlignRight, buttons));
    buttonRow->addWidget(framed(cancelButton_, kCancelWidth, Qt::AlignRight, buttons));
    buttonRow->addWidget(framed(applyButton_, kApplyWidth, Qt::AlignRight, buttons));

    auto* first = tightRow();
    first->addWidget(framed(status, kStatusWidth, Qt::AlignLeft, this));
    first->addWidget(framed(backToDefaultButton_, kBackToDefaultWidth, Qt::AlignRight, this));
    first->addStretch();

    auto* second = tightRow();
    second->addWidget(framed(versionText_, kVersionWidth, Qt::AlignLeft, this));
    second->addWidget(buttons);
    second->addStretch();

    auto* column = new QVBoxLayout(this);
    // Only the left edge gets a margin, taken from the current style; the other three stay at
    // zero.
    const int leading = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    column->setContentsMargins(leading, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(first);
    column->addLayout(second);
}

// The one place that changes showAlert_. Setting the value it already has does nothing, which also
// ends the loop with the alert: its callback calls setShowAlert(false), and a further call made
// during dismiss() finds the flag already down and returns.
void PrinterStatus::setShowAlert(bool value) {
    if (showAlert_ == value) {
        return;
    }
    // Set before the alert is presented or dismissed, so that a call coming back from the alert
    // sees the new value.
    showAlert_ = value;
    if (value) {
        presentAlert();
    } else if (alert_) {
        alert_->dismiss();
    }
    emit showAlertChanged();
}

void PrinterStatus::presentAlert() {
    // Made at the first showing and then reused, so alert_ stays null until a check has raised an
    // alert.
    if (!alert_) {
        alert_ = new PrintBarAlert(this, [this] { setShowAlert(false); });
    }
    alert_->setText(model_.eventHandler().alertText());
    alert_->present();
}

void PrinterStatus::showBarAlert(const QString& text) {
    // The text goes in first because presentAlert reads it from there. If the alert is already up,
    // setShowAlert(true) returns at once and the alertTextChanged connection changes the text.
    model_.eventHandler().setAlertText(text);
    setShowAlert(true);
}

// Stops the scan before asking for the exit, and reports success as the exit code.
void PrinterStatus::pressCancel() {
    printerService_.stopScanning();
    model_.processExit().exit(ProcessExit::kSuccess);
}

} // namespace peliko
