#include "StepperTextField.h"

#include "IntegerFormatter.h"

#include "core/DecimalInteger.h"
#include "core/Model/EventHandler.h"
#include "panes/Shared/BareLineEdit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <utility>

namespace peliko {

namespace {

std::optional<qint64> integerOf(const QString& text) { return decimalInteger(text.toStdString()); }

bool inRange(qint64 n) { return n >= StepperTextField::kFewest && n <= StepperTextField::kMost; }

} // namespace

void StepperTextField::controlTextDidChange() {
    const QString text = lineEdit_->text();
    const std::optional<qint64> parsed = integerOf(text);
    if (text.isEmpty() || !parsed) {
        return;
    }
    qint64 n = *parsed;
    if (inRange(n)) {
        value_.set(n);
        holdsPrint_ = false;
        EventHandler::showSheet = false;
        return;
    }
    static const QRegularExpression kUnsigned(QStringLiteral("^\\d+$"));
    if (n == 0 || !kUnsigned.match(text).hasMatch()) {
        n = 1;
    } else {
        // Too many digits: drop them from the end.
        while (n >= 11) {
            n /= 10;
        }
    }
    value_.set(n);
    showSheet_.set(true);
}

void StepperTextField::controlTextDidEndEditing() {
    const QString text = lineEdit_->text();
    if (text.isEmpty()) {
        value_.set(1);
        showSheet_.set(true);
        holdsPrint_ = true;
        EventHandler::showSheet = true;
        return;
    }
    if (inRange(integerOf(text).value_or(1))) {
        return;
    }
    value_.set(1);
    showSheet_.set(true);
}

void StepperTextField::releasePrint() {
    if (std::exchange(holdsPrint_, false)) {
        EventHandler::showSheet = false;
    }
}

// A validator never holds the editing back. Focus that leaves with the
// window (a sheet, another application in front) does not end it.
bool StepperTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<const QFocusEvent&>(*event).reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            controlTextDidEndEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

StepperTextField::StepperTextField(Binding<qint64> value, Binding<bool> showSheet, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      showSheet_(std::move(showSheet)),
      lineEdit_(fillWithBareLineEdit(*this)) {
    lineEdit_->installEventFilter(this);
    connect(lineEdit_, &QLineEdit::textEdited, this, &StepperTextField::controlTextDidChange);
    lineEdit_->setValidator(new IntegerFormatter(lineEdit_));

    // The field is redrawn from its value whenever either binding changes.
    value_.onChange(this, [this] { updateText(); });
    showSheet_.onChange(this, [this] {
        if (!showSheet_.get()) {
            releasePrint();
        }
        updateText();
    });
    updateText();
}

// The line edit leaves with the field's children, after the field's own
// members: it must not reach them on its way out.
StepperTextField::~StepperTextField() {
    lineEdit_->removeEventFilter(this);
    releasePrint();
}

void StepperTextField::updateText() {
    const QString text = QString::number(value_.get());
    if (lineEdit_->text() != text) {
        lineEdit_->setText(text);
    }
}

} // namespace peliko
