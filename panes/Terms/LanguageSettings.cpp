/*
 * Maps a language code to a UTF-8 text file and publishes its contents through a signal. Choosing
 * a language announces the code first and then loads; a failed load prints a line and returns
 * before the stored text is touched, so code and text can then belong to different languages.
 */
#include "LanguageSettings.h"

#include "core/Console.h"
#include "core/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace peliko {
namespace {

constexpr auto kPrivacyPolicyFolder = "privacy-policy";

} // namespace

LanguageSettings::LanguageSettings(QObject* parent) : LanguageSettings(privacyPolicyFolder(), parent) {}

LanguageSettings::LanguageSettings(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

QString LanguageSettings::privacyPolicyFolder() {
    const auto resources = resourceDirectory();
    return resources ? QDir(*resources).filePath(QLatin1String(kPrivacyPolicyFolder)) : QString();
}

void LanguageSettings::setSelectedLanguage(const QString& code) {
    selectedLanguage_ = code;
    emit selectedLanguageChanged();
    loadFile();
}

void LanguageSettings::loadFile() {
    const QString path = QDir(folder_).filePath(selectedLanguage_ + QStringLiteral(".txt"));
    // An empty folder needs its own test, since QDir would take an empty path as the current
    // directory.
    if (folder_.isEmpty() || !QFileInfo(path).isFile()) {
        printLine(("File not found for language: " + selectedLanguage_).toStdString());
        return;
    }
    QFile file(path);
    // Stateless decoding reports a sequence cut off at the end of the file as an error instead of
    // holding it back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text;
    if (file.open(QIODevice::ReadOnly)) {
        text = utf8.decode(file.readAll());
    }
    if (!file.isOpen() || file.error() != QFileDevice::NoError || utf8.hasError()) {
        printLine(("Failed to read file for language: " + selectedLanguage_).toStdString());
        return;
    }
    // The text is stored after all checks, so a partial read never replaces the old one.
    fileContent_ = text;
    emit fileContentChanged();
}

} // namespace peliko
