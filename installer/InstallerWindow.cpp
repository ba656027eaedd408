/*
 * Builds a fixed-size window around a stack of pages and moves through it one page at a time. Page
 * 0 is the welcome text, pages 1 to n are the views of the n panes, and page n + 1 is the final
 * text; the stack's current index is the only record of where the user is. A click runs goForward
 * or goBack, which ask the current pane for leave and pass the neighbouring index to showPage,
 * where buttons, heading and focus are brought in line with the page.
 */
#include "InstallerWindow.h"

#include "InstallerLayout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace peliko {
namespace {

constexpr int kHeadingPixels = 20;
constexpr int kWelcomePage = 0;

QWidget* textPage(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Keyboard users land in the page they reach: its first control that takes
// the Tab key, else the Continue button.
void focusFirstControl(QWidget* page, QWidget* fallback) {
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the page, and widgets outside the page have to be filtered out.
    for (QWidget* widget = page->nextInFocusChain(); widget != page; widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    fallback->setFocus(Qt::TabFocusReason);
}

} // namespace

InstallerWindow::InstallerWindow(std::vector<std::unique_ptr<InstallerPane>> panes, QWidget* parent)
    : QWidget(parent), heading_(new QLabel(this)), pages_(new QStackedWidget(this)),
      back_(new QPushButton(tr("Back"), this)), continue_(new QPushButton(tr("Continue"), this)),
      panes_(std::move(panes)) {
    setWindowTitle(tr("Peliko Strand VEXA 2 printer driver installer"));
    setFixedSize(InstallerLayout::kWindowSize);

    QFont headingFont = heading_->font();
    headingFont.setPixelSize(kHeadingPixels);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    heading_->setTextFormat(Qt::PlainText);
    heading_->setObjectName(QStringLiteral("heading"));
    pages_->setObjectName(QStringLiteral("pages"));
    back_->setObjectName(QStringLiteral("backButton"));
    continue_->setObjectName(QStringLiteral("continueButton"));
    back_->setFixedSize(InstallerLayout::kButtonSize);
    continue_->setFixedSize(InstallerLayout::kButtonSize);

    pages_->addWidget(textPage(tr("This installer asks for a few choices for the Peliko Strand VEXA 2 printer "
                                  "driver.\n\nClick Continue to go on.")));
    // The stack becomes the parent of each view, yet the pane still deletes it. That works because
    // panes_ is destroyed before the QWidget base deletes its children, and a deleted view takes
    // itself out of the stack.
    for (const auto& pane : panes_) {
        pages_->addWidget(pane->contentView());
    }
    // Added last, so that its index equals finalPage(): with two panes it is page 3.
    pages_->addWidget(textPage(tr("Your choices are kept.\n\nClick Close to leave the installer.")));

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(InstallerLayout::kSpacing);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(continue_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(InstallerLayout::kMargin, InstallerLayout::kMargin, InstallerLayout::kMargin,
                               InstallerLayout::kMargin);
    layout->setSpacing(InstallerLayout::kSpacing);
    layout->addWidget(heading_);
    layout->addWidget(pages_, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    connect(back_, &QPushButton::clicked, this, &InstallerWindow::goBack);
    connect(continue_, &QPushButton::clicked, this, &InstallerWindow::goForward);
    // Needs the filled stack and sets the first state of the buttons, the heading and the focus.
    showPage(kWelcomePage, InstallerDirection::forward);
}

void InstallerWindow::goForward() {
    if (pages_->currentIndex() == finalPage()) {
        close();
        return;
    }
    if (mayLeaveCurrentPage(InstallerDirection::forward)) {
        showPage(pages_->currentIndex() + 1, InstallerDirection::forward);
    }
}

void InstallerWindow::goBack() {
    // Keeps the index from becoming -1, even if this is called while the Back button is disabled.
    if (pages_->currentIndex() == kWelcomePage) {
        return;
    }
    if (mayLeaveCurrentPage(InstallerDirection::backward)) {
        showPage(pages_->currentIndex() - 1, InstallerDirection::backward);
    }
}

bool InstallerWindow::mayLeaveCurrentPage(InstallerDirection direction) {
    InstallerPane* pane = paneOnPage(pages_->currentIndex());
    return pane == nullptr || pane->shouldExitPane(direction);
}

void InstallerWindow::showPage(int index, InstallerDirection direction) {
    pages_->setCurrentIndex(index);
    back_->setEnabled(index != kWelcomePage);
    continue_->setText(index == finalPage() ? tr("Close") : tr("Continue"));
    // The pane is told before its title is read and the focus is placed, so a pane may fill or
    // enable its controls on entry and still have them taken into account.
    InstallerPane* pane = paneOnPage(index);
    if (pane != nullptr) {
        pane->didEnterPane(direction);
    }
    heading_->setText(pane != nullptr            ? pane->title()
                      : index == kWelcomePage ? tr("Welcome")
                                              : tr("Finished"));
    focusFirstControl(pages_->currentWidget(), continue_);
}

InstallerPane* InstallerWindow::paneOnPage(int index) const {
    // With two panes, pages 1 and 2 give positions 0 and 1, and page 3 gives 2, which is past the
    // end and so no pane. For page 0 the cast wraps to a huge number, which the test for the
    // welcome page rejects.
    const auto pane = static_cast<std::size_t>(index - 1);
    return index > kWelcomePage && pane < panes_.size() ? panes_[pane].get() : nullptr;
}

int InstallerWindow::finalPage() const { return static_cast<int>(panes_.size()) + 1; }

} // namespace peliko
