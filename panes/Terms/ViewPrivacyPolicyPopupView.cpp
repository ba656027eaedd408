/*
 * Shows a policy text beside a language picker, both driven by a LanguageSettings that the sheet
 * borrows and that must outlive it. A choice in the picker goes to the settings, which load the
 * text and signal back; the slots here then refresh the picker and the label. The sheet thus never
 * reads a file itself, and after a failed load it goes on showing the previous text.
 */
#include "ViewPrivacyPolicyPopupView.h"

#include "core/LanguageManager.h"
#include "core/Strings.h"
#include "panes/Terms/LanguageSettings.h"
#include "panes/Views/SheetFrame.h"
#include "window/Views/PlainLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr QSize kFrameSize(480, 360);
constexpr QSize kLanguageRowSize(480, 40);
constexpr int kPickerWidth = 200;
// Language row, text area and button together take 40 + 260 + 40 = 340 of the frame's 360, leaving
// 20 for margins, spacing and the stretch.
constexpr QSize kTextAreaSize(479, 260);
constexpr QSize kButtonSize(60, 40);

} // namespace

ViewPrivacyPolicyPopupView::ViewPrivacyPolicyPopupView(LanguageSettings& languageSettings, QWidget* window)
    : Sheet(window), languageSettings_(languageSettings) {
    QFrame& frame = fillWithBorderedFrame(*this, kFrameSize);
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(4);

    auto* languageRow = new QFrame(&frame);
    languageRow->setFixedSize(kLanguageRowSize);
    setGrayBorder(*languageRow);
    auto* row = new QHBoxLayout(languageRow);
    row->setContentsMargins(0, 0, 3, 0);
    row->addStretch();
    row->addWidget(plainLabel(Strings::pleaseSelectlanguage(), languageRow));
    languagePicker_ = new QComboBox(languageRow);
    languagePicker_->setFixedWidth(kPickerWidth);
    for (const PrivacyLanguage& language : kPrivacyLanguages) {
        // The visible label is localised, while the item data keeps the plain code that the
        // settings use to find the file.
        languagePicker_->addItem(LanguageManager::shared().localizedString(QString::fromUtf8(language.label)),
                                 QString::fromUtf8(language.code));
    }
    // The picker starts at the language already chosen, which need not be the first entry.
    languagePicker_->setCurrentIndex(languagePicker_->findData(languageSettings_.selectedLanguage()));
    row->addWidget(languagePicker_);
    row->addStretch();
    column->addWidget(languageRow);

    QScrollArea* area = borderedTextArea(text_, &frame);
    area->setFixedSize(kTextAreaSize);
    // This is the text from an earlier load, or empty if there was none; showEvent refreshes it.
    text_->setText(languageSettings_.fileContent());
    column->addWidget(area, 0, Qt::AlignLeft);
    column->addStretch();

    okButton_ = returnKeyButton(Strings::ok(), kButtonSize, &frame, [this] { dismiss(); });
    column->addWidget(okButton_, 0, Qt::AlignHCenter);

    // This reacts to user choices alone, so the setCurrentIndex in the next slot cannot call back
    // into the settings.
    connect(languagePicker_, &QComboBox::activated, this, [this](int index) {
        languageSettings_.setSelectedLanguage(languagePicker_->itemData(index).toString());
    });
    connect(&languageSettings_, &LanguageSettings::selectedLanguageChanged, this, [this] {
        languagePicker_->setCurrentIndex(languagePicker_->findData(languageSettings_.selectedLanguage()));
    });
    connect(&languageSettings_, &LanguageSettings::fileContentChanged, this,
            [this] { text_->setText(languageSettings_.fileContent()); });
}

void ViewPrivacyPolicyPopupView::showEvent(QShowEvent* event) {
    Sheet::showEvent(event);
    // Loading on show rather than in the constructor means the connections are in place, so the
    // new text reaches the label through fileContentChanged.
    languageSettings_.loadFile();
}

} // namespace peliko
