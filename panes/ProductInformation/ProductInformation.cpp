/*
 * Stacks boxes that each hold a label and one control: first the three links, then the button for
 * the open-source notice. The button's click makes a new sheet each time, and the sheet's finished
 * signal resets the flag and disposes of it.
 */
#include "ProductInformation.h"

#include "core/LanguageManager.h"
#include "core/Strings.h"
#include "panes/ProductInformation/OSSInfoPopupView.h"
#include "panes/Shared/PaneGroupBox.h"
#include "window/Views/PlainLabel.h"
#include "window/Views/UnderlinedLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr int kStackLeading = 20;
constexpr int kStackWidth = 450;
constexpr int kLinkStackHeight = 87;
constexpr int kOssStackHeight = 90;
constexpr int kTrailingItemTop = 15;

// A box of the pane: a label and, 15 points below it at the trailing edge, `item`.
QWidget* labelledGroup(const QString& label, QWidget* item, int height, int top, QWidget* parent) {
    auto* stack = new QWidget;
    stack->setFixedSize(kStackWidth, height);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(plainLabel(label, stack));
    column->addSpacing(kTrailingItemTop);
    // The callers make the item without a parent; from here on the stack owns it.
    item->setParent(stack);
    column->addWidget(item, 0, Qt::AlignRight);
    // Takes up what is left of the fixed height, so that the label and the item stay together at
    // the top.
    column->addStretch();
    return placedGroupBox(QString(), stack, top, kStackLeading, parent);
}

} // namespace

ProductInformation::ProductInformation(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The order here is also the order of links_, which callers reach by index; a new row needs
    // the array sizes changed in both places.
    const std::array<std::pair<QString, QString>, 3> rows{{
        {Strings::pelikoProductWebsite(), Strings::pelikoProductWebsiteLink()},
        {Strings::downloadPrinterDrivers(), Strings::downloadPrinterDeriversLink()},
        {Strings::faq(), Strings::faqLink()},
    }};
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& [label, link] = rows[index];
        // The address is what the link shows: a reader sees where a click goes.
        links_[index] = new UnderlinedLink(link, link);
        // Only the first box is given a top offset; the later ones pass 0 and are set apart by the
        // column's spacing of 8.
        column->addWidget(labelledGroup(label, links_[index], kLinkStackHeight, index == 0 ? kFirstGroupTop : 0, this),
                          0, Qt::AlignLeft | Qt::AlignTop);
    }

    viewOSSInfoButton_ = new QPushButton(Strings::viewOSSInfo());
    column->addWidget(labelledGroup(LanguageManager::shared().localizedString(QStringLiteral("OSS")),
                                    viewOSSInfoButton_, kOssStackHeight, 0, this),
                      0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch();
    connect(viewOSSInfoButton_, &QPushButton::clicked, this, &ProductInformation::presentOSSInfo);
}

void ProductInformation::presentOSSInfo() {
    showOSSInfo_ = true;
    ossSheet_ = new OSSInfoPopupView(this);
    // Connected before the sheet is presented, so that no ending is missed.
    connect(ossSheet_, &QDialog::finished, this, [this] {
        showOSSInfo_ = false;
        // The sheet is still emitting its signal here, so it is deleted later, from the event
        // loop. Until then ossSheet() still returns it; afterwards the QPointer reads null by
        // itself.
        ossSheet_->deleteLater();
    });
    ossSheet_->present();
}

} // namespace peliko
