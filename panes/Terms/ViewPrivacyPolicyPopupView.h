#pragma once

#include "window/Views/Sheet.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace peliko {

class LanguageSettings;

// The sheet of the privacy policy: a language picker, the policy's text in
// that language and OK, which Return and keypad Enter press too. The text is
// loaded when the sheet comes on screen and after every choice of language.
class ViewPrivacyPolicyPopupView final : public Sheet {
    Q_OBJECT

public:
    ViewPrivacyPolicyPopupView(LanguageSettings& languageSettings, QWidget* window);

    QComboBox& languagePicker() const { return *languagePicker_; }
    QLabel& text() const { return *text_; }
    QPushButton& okButton() const { return *okButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    LanguageSettings& languageSettings_;
    QComboBox* languagePicker_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace peliko
