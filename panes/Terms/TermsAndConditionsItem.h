#pragma once

#include "panes/Terms/TermsOfServicePopUpView.h"
#include "panes/Terms/ViewPrivacyPolicyPopupView.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace peliko {

class LanguageSettings;
class PolicyHandling;

// The terms tab: the terms of service and the privacy policy in sheets, the
// consent to usage analytics (asked only in Europe and the US) and the
// region. It edits the consent and the region; saving them is Apply's and
// Print's. A new pane starts with its privacy language back at English.
class TermsAndConditionsItem final : public QWidget {
    Q_OBJECT

public:
    explicit TermsAndConditionsItem(PolicyHandling& policyHandling, QWidget* parent = nullptr);

    bool isSelectionVisible() const { return isSelectionVisible_; }
    bool showViewTerms() const { return showViewTerms_; }
    bool showPrivacyPolicy() const { return showPrivacyPolicy_; }
    LanguageSettings& languageSettings() const { return *languageSettings_; }

    QPushButton& viewTermsButton() const { return *viewTermsButton_; }
    QPushButton& viewPrivacyButton() const { return *viewPrivacyButton_; }
    QComboBox& consentPicker() const { return *consentPicker_; }
    QComboBox& regionPicker() const { return *regionPicker_; }
    // The sheets while they are up.
    TermsOfServicePopUpView* termsSheet() const { return termsSheet_; }
    ViewPrivacyPolicyPopupView* privacySheet() const { return privacySheet_; }

private:
    QWidget* makeTermsColumn();
    QWidget* makePrivacyColumn();
    QWidget* makeRegionColumn();

    void presentTerms();
    void presentPrivacyPolicy();
    void regionChanged();
    void showPolicy();

    PolicyHandling& policyHandling_;
    bool isSelectionVisible_ = true;
    bool showViewTerms_ = false;
    bool showPrivacyPolicy_ = false;
    LanguageSettings* languageSettings_;
    QPushButton* viewTermsButton_ = nullptr;
    QPushButton* viewPrivacyButton_ = nullptr;
    QComboBox* consentPicker_ = nullptr;
    QComboBox* regionPicker_ = nullptr;
    QPointer<TermsOfServicePopUpView> termsSheet_;
    QPointer<ViewPrivacyPolicyPopupView> privacySheet_;
};

} // namespace peliko
