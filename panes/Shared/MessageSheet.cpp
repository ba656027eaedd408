/*
 * Builds a fixed-width sheet with a wrapping message and an OK button, and ties mouse and keyboard
 * to one caller-supplied action; the sheet does not dismiss itself here.
 */
#include "MessageSheet.h"

#include "core/Strings.h"
#include "window/Views/KeyPress.h"
#include "window/Views/PlainLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace peliko {

MessageSheet::MessageSheet(QWidget* owner, const QString& message, std::function<void()> okAction)
    : Sheet(owner), okButton_(new QPushButton(Strings::ok(), this)) {
    QLabel* text = plainLabel(message, this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(text);
    column->addWidget(okButton_, 0, Qt::AlignHCenter);
    setFixedWidth(kWidth);

    // This connection must copy the action first, because the next line moves it away and would
    // leave an empty function for the click.
    connect(okButton_, &QPushButton::clicked, this, okAction);
    onKeyPress(*okButton_, {KeyCode::returnKey, KeyCode::keypadEnter}, std::move(okAction));
}

} // namespace peliko
