/*
 * Builds the parts an information sheet is put together from: a frame that fills the sheet, a
 * scrolling text box and a button with key equivalents. The frame and the text box share one
 * border helper, which works for both because QScrollArea is itself a QFrame.
 */
#include "SheetFrame.h"

#include "window/Views/KeyPress.h"
#include "window/Views/PlainLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr int kSheetPadding = 3;
constexpr int kTextPadding = 10;

} // namespace

QFrame& fillWithBorderedFrame(QWidget& sheet, QSize size) {
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
    auto* frame = new QFrame(&sheet);
    frame->setFixedSize(size);
    setGrayBorder(*frame);
    layout->addWidget(frame);
    // The sheet is fixed at the frame plus the padding on both sides: a 300 by 200 frame gives a
    // 306 by 206 sheet.
    sheet.setFixedSize(size + QSize(2 * kSheetPadding, 2 * kSheetPadding));
    return *frame;
}

void setGrayBorder(QFrame& frame) {
    // Scoped to the frame itself, so that nothing inside it takes the border.
    frame.setObjectName(QStringLiteral("grayBorder"));
    frame.setStyleSheet(QStringLiteral("#grayBorder { border: 2px solid gray; }"));
}

QScrollArea* borderedTextArea(QLabel*& text, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    setGrayBorder(*area);
    // Lets the label follow the viewport's width, so that long text wraps although there is no
    // horizontal bar.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text = plainLabel(QString(), area);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setMargin(kTextPadding);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    area->setWidget(text);
    return area;
}

QPushButton* returnKeyButton(const QString& title, QSize size, QWidget* parent, std::function<void()> action) {
    auto* button = new QPushButton(title, parent);
    button->setFixedSize(size);
    // The click takes a copy of the action because the key handler below moves the original away;
    // the order of the two matters.
    QObject::connect(button, &QPushButton::clicked, button, action);
    onKeyPress(*button, {KeyCode::returnKey, KeyCode::keypadEnter}, std::move(action));
    return button;
}

} // namespace peliko
