#include "PrintBarAlert.h"

#include "core/Strings.h"
#include "window/Views/KeyPress.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace peliko {

PrintBarAlert::PrintBarAlert(QWidget* window, std::function<void()> dismissAction)
    : Sheet(window), text_(new QLabel(this)), okButton_(new QPushButton(Strings::ok(), this)) {
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    // The sheet is exactly as wide as its content; the label keeps inside it.
    text_->setFixedWidth(kContentWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addWidget(okButton_, 0, Qt::AlignHCenter);

    connect(okButton_, &QPushButton::clicked, this, dismissAction);
    onKeyPress(*this, {KeyCode::returnKey, KeyCode::keypadEnter}, std::move(dismissAction));
}

QString PrintBarAlert::text() const { return text_->text(); }

// The title is never drawn on the frameless sheet; it names the alert to the
// window system, as the error bus's alerts are named.
void PrintBarAlert::setText(const QString& text) {
    text_->setText(text);
    setWindowTitle(text);
}

} // namespace peliko
