/*
 * Lays out the message above a centred Cancel button and ties the click and both Enter keys to one
 * action.
 */
#include "NotFilmSizeSheet.h"

#include "core/Strings.h"
#include "window/Service/ProcessExit.h"
#include "window/Views/KeyPress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace peliko {

NotFilmSizeSheet::NotFilmSizeSheet(ProcessExit& processExit, QWidget* window)
    : Sheet(window), cancelButton_(new QPushButton(Strings::cancel(), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    auto* text = new QLabel(Strings::chooseLFPaper(), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(cancelButton_);
    row->addStretch();
    column->addLayout(row);
    // The margins of 10 on each side leave 400 x 80 of the 420 x 100 for the content.
    setFixedSize(400 + 20, 80 + 20);
    // Never drawn on the frameless sheet; it names the sheet to the window system.
    setWindowTitle(Strings::chooseLFPaper());

    cancelButton_->setAutoDefault(false);
    // Without focus the button gets no keys of its own; Return and keypad Enter come through
    // onKeyPress.
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    // Held by reference, so processExit must outlive the sheet.
    const auto end = [&processExit] { processExit.exit(ProcessExit::kFailure); };
    connect(cancelButton_, &QPushButton::clicked, this, end);
    onKeyPress(*cancelButton_, {KeyCode::returnKey, KeyCode::keypadEnter}, end);
}

} // namespace peliko
