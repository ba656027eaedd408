/*
 * Lays out three group boxes for terms, privacy and region, and keeps two pickers in step with a
 * shared PolicyHandling. A user's choice goes from the picker to the model, whose change signal
 * leads back to showPolicy, which sets both pickers from the model. The pane therefore holds no
 * copy of consent or region, and changes made elsewhere appear here too. The two buttons open
 * sheets that live until they finish. The pickers must exist before showPolicy first runs.
 */
#include "TermsAndConditionsItem.h"

#include "core/Model/PolicyHandling.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/Strings.h"
#include "panes/Shared/PaneGroupBox.h"
#include "panes/Terms/LanguageSettings.h"
#include "panes/Terms/TermsOfServicePopUpView.h"
#include "panes/Terms/ViewPrivacyPolicyPopupView.h"
#include "window/Views/PlainLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace peliko {
namespace {

constexpr int kTermsButtonHeight = 40;
constexpr int kPrivacyColumnHeight = 160;
constexpr int kRegionColumnHeight = 140;

QLabel* wrappedText(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A row `kGroupColumnWidth` wide holding `widget` at `alignment`.
QWidget* framedRow(QWidget* widget, Qt::Alignment alignment, int height, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setFixedWidth(kGroupColumnWidth);
    // A height of 0 leaves the row to take its height from the widget inside it.
    if (height > 0) {
        frame->setFixedHeight(height);
    }
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    widget->setParent(frame);
    row->addWidget(widget, 0, alignment);
    return frame;
}

// This one rule decides both the stored visibility flag and the picker's actual visibility, so a
// further region that needs consent has to be added here.
bool asksForConsent(Region region) { return region == Region::Europe || region == Region::US; }

} // namespace

TermsAndConditionsItem::TermsAndConditionsItem(PolicyHandling& policyHandling, QWidget* parent)
    : QWidget(parent), policyHandling_(policyHandling), languageSettings_(new LanguageSettings(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The three calls create the buttons and pickers that the rest of the constructor relies on. A
    // braced list is evaluated left to right, so they run in the order shown on screen.
    const std::array<QWidget*, 3> columns{makeTermsColumn(), makePrivacyColumn(), makeRegionColumn()};
    for (QWidget* content : columns) {
        // The first box gets the larger top distance; the others rely on the column's spacing of 8
        // between boxes.
        const int top = content == columns.front() ? kFirstGroupTop : 0;
        column->addWidget(placedGroupBox(QString(), content, top, kGroupContentLeading, this), 0,
                          Qt::AlignLeft | Qt::AlignTop);
    }
    // The stretch takes up spare height and keeps the boxes together at the top.
    column->addStretch();

    connect(&policyHandling_, &PolicyHandling::selectedRegionChanged, this, &TermsAndConditionsItem::regionChanged);
    connect(&policyHandling_, &PolicyHandling::selectedLogCollectionChanged, this,
            &TermsAndConditionsItem::showPolicy);
    // The first fill calls showPolicy directly, not regionChanged, so opening the pane does not
    // write the region to the analytics data. The visibility flag is still at its initial true,
    // which leaves the decision to the current region.
    showPolicy();
}

QWidget* TermsAndConditionsItem::makeTermsColumn() {
    auto* content = new QWidget(this);
    content->setFixedWidth(kGroupColumnWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrappedText(Strings::termsToService(), content));
    viewTermsButton_ = new QPushButton(Strings::viewTermsOfService(), content);
    column->addWidget(framedRow(viewTermsButton_, Qt::AlignRight | Qt::AlignVCenter, kTermsButtonHeight, content));
    connect(viewTermsButton_, &QPushButton::clicked, this, &TermsAndConditionsItem::presentTerms);
    return content;
}

QWidget* TermsAndConditionsItem::makePrivacyColumn() {
    auto* content = new QWidget(this);
    // The fixed size keeps the box from shrinking when the consent picker is hidden for a region
    // that does not ask.
    content->setFixedSize(kGroupColumnWidth, kPrivacyColumnHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(wrappedText(Strings::privacyPolicysettings(), content));
    column->addSpacing(20);
    column->addWidget(wrappedText(Strings::permissionLogCollection(), content));
    viewPrivacyButton_ = new QPushButton(Strings::viewPrivacyPolicy(), content);
    column->addWidget(framedRow(viewPrivacyButton_, Qt::AlignRight, 0, content));
    consentPicker_ = new QComboBox(content);
    // Each entry carries its enum value as data, so the entries can be reordered without changing
    // what a choice means.
    consentPicker_->addItem(Strings::agreeLogCollection(), static_cast<int>(AgreeLogCollection::Agree));
    consentPicker_->addItem(Strings::disagreeLogCollection(), static_cast<int>(AgreeLogCollection::Disagree));
    column->addWidget(framedRow(consentPicker_, Qt::AlignRight, 0, content));
    column->addStretch();

    connect(viewPrivacyButton_, &QPushButton::clicked, this, &TermsAndConditionsItem::presentPrivacyPolicy);
    // The activated signal comes from user choices, not from setCurrentIndex, so showPolicy can
    // update the picker without writing back to the model and starting a loop.
    connect(consentPicker_, &QComboBox::activated, this, [this](int index) {
        policyHandling_.setSelectedLogCollection(
            static_cast<AgreeLogCollection>(consentPicker_->itemData(index).toInt()));
    });
    return content;
}

QWidget* TermsAndConditionsItem::makeRegionColumn() {
    auto* content = new QWidget(this);
    content->setFixedSize(kGroupColumnWidth, kRegionColumnHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(wrappedText(Strings::setLocation(), content));
    column->addSpacing(10);
    column->addWidget(wrappedText(Strings::regionCorrectlyProperUse(), content));
    column->addSpacing(20);
    regionPicker_ = new QComboBox(content);
    regionPicker_->addItem(Strings::europe(), static_cast<int>(Region::Europe));
    regionPicker_->addItem(Strings::us(), static_cast<int>(Region::US));
    regionPicker_->addItem(Strings::chinese(), static_cast<int>(Region::Chinese));
    regionPicker_->addItem(Strings::otherRegion(), static_cast<int>(Region::other));
    column->addWidget(framedRow(regionPicker_, Qt::AlignHCenter, 0, content));
    column->addStretch();

    // As with consent, the model is written on a user's choice alone; its change signal then runs
    // regionChanged.
    connect(regionPicker_, &QComboBox::activated, this, [this](int index) {
        policyHandling_.setSelectedRegion(static_cast<Region>(regionPicker_->itemData(index).toInt()));
    });
    return content;
}

void TermsAndConditionsItem::presentTerms() {
    showViewTerms_ = true;
    // A new sheet is made for each opening. Its pointer is a QPointer, which turns null by itself
    // once the sheet is deleted.
    termsSheet_ = new TermsOfServicePopUpView(this);
    connect(termsSheet_, &QDialog::finished, this, [this] {
        showViewTerms_ = false;
        // Deletion is put off to the event loop because the sheet is still emitting its finished
        // signal at this point.
        termsSheet_->deleteLater();
    });
    termsSheet_->present();
}

void TermsAndConditionsItem::presentPrivacyPolicy() {
    showPrivacyPolicy_ = true;
    // The sheet borrows the pane's language settings, so a chosen language and its loaded text are
    // still there when the sheet is opened again from the same pane.
    privacySheet_ = new ViewPrivacyPolicyPopupView(*languageSettings_, this);
    connect(privacySheet_, &QDialog::finished, this, [this] {
        showPrivacyPolicy_ = false;
        privacySheet_->deleteLater();
    });
    privacySheet_->present();
}

void TermsAndConditionsItem::regionChanged() {
    const Region region = policyHandling_.selectedRegion();
    // The flag is set before showPolicy, which reads it. Going from Chinese to Europe turns it
    // from false to true, and the picker reappears in the same call.
    isSelectionVisible_ = asksForConsent(region);
    DatasForPostHog::shared().region = region;
    showPolicy();
}

void TermsAndConditionsItem::showPolicy() {
    const int consent = static_cast<int>(policyHandling_.selectedLogCollection());
    // findData gives -1 for a value that has no entry, and the picker then shows no selection.
    consentPicker_->setCurrentIndex(consentPicker_->findData(consent));
    regionPicker_->setCurrentIndex(regionPicker_->findData(static_cast<int>(policyHandling_.selectedRegion())));
    // Both conditions must hold: with the flag true, Europe shows the picker, while Chinese or
    // other hides it. The consent value itself is left alone when the picker is hidden.
    consentPicker_->setVisible(isSelectionVisible_ && asksForConsent(policyHandling_.selectedRegion()));
}

} // namespace peliko
