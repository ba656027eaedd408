#include "StepperTextField.h"

#include "IntegerFormatter.h"

#include "core/DecimalInteger.h"
#include "core/Model/EventHandler.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace peliko {

namespace {

std::optional<qint64> integerOf(const QString& text) { return decimalInteger(text.toStdString()); }

bool inRange(qint64 n) { return n >= StepperTextField::kFewest && n <= StepperTextField::kMost; }

} // namespace

StepperTextField::Coordinator::Coordinator(StepperTextField& parent, QLineEdit& field)
    : QObject(&parent), parent_(parent), field_(field) {
    field_.installEventFilter(this);
    connect(&field_, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
}

void StepperTextField::Coordinator::controlTextDidChange() {
    const QString text = field_.text();
    const std::optional<qint64> parsed = integerOf(text);
    if (text.isEmpty() || !parsed) {
        return;
    }
    qint64 n = *parsed;
    if (inRange(n)) {
        parent_.value_.set(n);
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
    parent_.value_.set(n);
    parent_.showSheet_.set(true);
}

void StepperTextField::Coordinator::controlTextDidEndEditing() {
    const QString text = field_.text();
    if (text.isEmpty()) {
        parent_.value_.set(1);
        parent_.showSheet_.set(true);
        EventHandler::showSheet = true;
        return;
    }
    if (inRange(integerOf(text).value_or(1))) {
        return;
    }
    parent_.value_.set(1);
    parent_.showSheet_.set(true);
}

// Editing ends when the field loses the focus, and only then: a validator
// never holds it back. Focus that leaves with the window (a sheet, another
// application in front) does not end it.
bool StepperTextField::Coordinator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &field_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<const QFocusEvent&>(*event).reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            controlTextDidEndEditing();
        }
    }
    return QObject::eventFilter(watched, event);
}

StepperTextField::StepperTextField(Binding<qint64> value, Binding<bool> showSheet, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      showSheet_(std::move(showSheet)),
      lineEdit_(new QLineEdit(this)) {
    new Coordinator(*this, *lineEdit_);
    lineEdit_->setValidator(new IntegerFormatter(lineEdit_));
    lineEdit_->setAlignment(Qt::AlignCenter);
    lineEdit_->setFrame(false);
    lineEdit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = lineEdit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    lineEdit_->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lineEdit_);

    // The field is redrawn from its value whenever either binding changes.
    value_.onChange(this, [this] { updateText(); });
    showSheet_.onChange(this, [this] { updateText(); });
    updateText();
}

void StepperTextField::updateText() {
    const QString text = QString::number(value_.get());
    if (lineEdit_->text() != text) {
        lineEdit_->setText(text);
    }
}

} // namespace peliko
