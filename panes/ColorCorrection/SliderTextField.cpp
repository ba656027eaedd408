#include "SliderTextField.h"

#include "core/DecimalInteger.h"
#include "core/Model/EventHandler.h"
#include "core/Strings.h"
#include "panes/Shared/BareLineEdit.h"
#include "panes/Shared/MessageSheet.h"
#include "window/Views/FocusClearing.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <utility>

namespace peliko {

namespace {

std::optional<qint64> integerOf(const QString& text) { return decimalInteger(text.toStdString()); }

// Focus that moves because another window (a sheet, another application)
// comes to the front neither begins nor ends the editing.
bool changesEditing(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

} // namespace

SliderTextField::SliderTextField(Binding<qint64> value, std::function<void(qint64)> onChanged, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      onChanged_(std::move(onChanged)),
      lineEdit_(fillWithBareLineEdit(*this)) {
    lineEdit_->installEventFilter(this);

    connect(lineEdit_, &QLineEdit::textChanged, this, [this](const QString& typed) { setText(typed); });
    // The text follows the value once the change that set it has run to its
    // end, as a view redraws after its state changed; the text rule that
    // wrote the value finishes first. A text typed since then is newer than
    // the value and stays: "51" typed quickly keeps its sheet.
    value_.onChange(this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this, textAtChange = text_] {
                if (text_ == textAtChange) {
                    setText(QString::number(value_.get()));
                }
            },
            Qt::QueuedConnection);
    });
}

// The sheet goes with the field, and with it the hold on the print.
SliderTextField::~SliderTextField() { releasePrint(); }

void SliderTextField::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    if (lineEdit_->text() != text) {
        const QSignalBlocker blocker(lineEdit_);
        lineEdit_->setText(text);
    }
    applyTextRule(text);
}

void SliderTextField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        setText(QString::number(value_.get()));
    }
}

bool SliderTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        changesEditing(static_cast<const QFocusEvent&>(*event))) {
        checkEditing();
    }
    return QWidget::eventFilter(watched, event);
}

// Every assignment of the text below runs the rule again on the new text
// when it changes it, so a filtered entry is accepted twice.
void SliderTextField::applyTextRule(const QString& text) {
    static const QString kAllowed = QStringLiteral("0123456789-");
    QString s;
    for (const QChar c : text) {
        if (kAllowed.contains(c)) {
            s += c;
        }
    }
    if (s.isEmpty() || s == QLatin1String("-")) {
        setText(s);
        return;
    }
    if (s.contains(QLatin1String("--"))) {
        s.replace(QLatin1String("--"), QLatin1String("-"));
        setText(QStringLiteral("-"));
    }
    if (s.contains(QLatin1String("000"))) {
        s.replace(QLatin1String("00"), QLatin1String("0"));
        setText(s);
    }
    const std::optional<qint64> n = integerOf(s);
    if (n && *n >= kLowest && *n <= kHighest) {
        setText(s);
        value_.set(*n);
        if (onChanged_) {
            onChanged_(*n);
        }
        setShowSheet(false);
        return;
    }
    setShowSheet(true);
}

void SliderTextField::checkEditing() {
    static const QStringList kIncomplete{QString(), QStringLiteral("-"), QStringLiteral("-0"), QStringLiteral("-00"),
                                         QStringLiteral("00")};
    if (kIncomplete.contains(text_)) {
        setShowSheet(true);
        holdsPrint_ = true;
        EventHandler::showSheet = true;
    }
}

QString SliderTextField::processText(const QString& text) const {
    std::optional<qint64> n = integerOf(text);
    if (!n) {
        return text;
    }
    if (*n < config_.lower || *n > config_.upper) {
        // Compared as signed values, so the most negative one needs no magnitude of its own.
        while (*n > kHighest || *n < kLowest) {
            *n /= 10;
        }
    }
    return QString::number(*n);
}

void SliderTextField::setShowSheet(bool value) {
    if (value == showSheet_) {
        return;
    }
    showSheet_ = value;
    if (!value) {
        releasePrint();
        if (sheet_) {
            sheet_->dismiss();
        }
        return;
    }
    if (!sheet_) {
        sheet_ = new MessageSheet(this, Strings::invalidColorParameterError(), [this] { confirmSheet(); });
    }
    sheet_->present();
}

void SliderTextField::confirmSheet() {
    static const QRegularExpression kInteger(QStringLiteral("^-?\\d+$"));
    if (kInteger.match(text_).hasMatch()) {
        setText(processText(text_));
    } else {
        setText(QString::number(value_.get()));
    }
    setShowSheet(false);
    EventHandler::showSheet = false;
    clearKeyWindowFirstResponder();
}

void SliderTextField::releasePrint() {
    if (std::exchange(holdsPrint_, false)) {
        EventHandler::showSheet = false;
    }
}

} // namespace peliko
