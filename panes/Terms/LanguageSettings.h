#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace peliko {

// A language of the privacy policy: the picker's label, itself a
// localisation key, and the code that names the policy's text file.
struct PrivacyLanguage {
    const char* label;
    const char* code;
};

// In the picker's order.
inline constexpr std::array<PrivacyLanguage, 10> kPrivacyLanguages{{
    {"日本語", "japanese"},
    {"English", "english"},
    {"Deutsch", "german"},
    {"Français", "french"},
    {"Español", "spanish"},
    {"繁体中文", "chineseTraditional"},
    {"한국어", "korean"},
    {"簡体中文", "chineseEnglish"},
    {"Português", "portugues"},
    {"Italiano", "italian"},
}};

// The language of the privacy sheet and the policy's text in it. Every choice
// of language loads that language's text; a text that cannot be loaded leaves
// the previous one in place.
class LanguageSettings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileContent READ fileContent NOTIFY fileContentChanged)
    Q_PROPERTY(QString selectedLanguage READ selectedLanguage WRITE setSelectedLanguage NOTIFY selectedLanguageChanged)

public:
    // The texts are the files "<code>.txt" of the application's privacy-policy folder.
    explicit LanguageSettings(QObject* parent = nullptr);
    // The texts are the files "<code>.txt" of `folder`.
    explicit LanguageSettings(QString folder, QObject* parent = nullptr);

    // The folder of the privacy texts among the application's resources, or nothing.
    static QString privacyPolicyFolder();

    const QString& fileContent() const { return fileContent_; }
    const QString& selectedLanguage() const { return selectedLanguage_; }

    // Every assignment loads the language's text, after announcing the language.
    void setSelectedLanguage(const QString& code);

    void loadFile();

signals:
    void fileContentChanged();
    void selectedLanguageChanged();

private:
    QString folder_;
    QString fileContent_;
    QString selectedLanguage_ = QStringLiteral("english");
};

} // namespace peliko
