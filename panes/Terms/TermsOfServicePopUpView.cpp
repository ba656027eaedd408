/*
 * Fills a sheet with a bordered frame that holds a scrolling text and, below it, an OK button that
 * dismisses the sheet.
 */
#include "TermsOfServicePopUpView.h"

#include "core/Strings.h"
#include "panes/Views/SheetFrame.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr QSize kFrameSize(480, 360);
constexpr QSize kButtonSize(60, 40);

} // namespace

TermsOfServicePopUpView::TermsOfServicePopUpView(QWidget* window) : Sheet(window) {
    QFrame& frame = fillWithBorderedFrame(*this, kFrameSize);
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(4, 4, 4, 4);
    // This call fills in text_, which is null until then, so the text can be set only afterwards.
    QScrollArea* area = borderedTextArea(text_, &frame);
    text_->setText(Strings::termsOfServiceText());
    // The stretch factor of 1 gives the text area the height the button leaves over.
    column->addWidget(area, 1);
    okButton_ = returnKeyButton(Strings::ok(), kButtonSize, &frame, [this] { dismiss(); });
    column->addWidget(okButton_, 0, Qt::AlignHCenter);
}

} // namespace peliko
