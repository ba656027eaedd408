/*
 * Drives the built program from outside, as a person would: a test launches it with start, finds
 * its windows by exact title, sends keys or clicks through xdotool and waits for the exit status.
 * start must come first, since the other fixture methods act on the windows of the program it
 * launches.
 */
#include "ApplicationOnDisplay.h"

#include "core/Strings.h"
#include "tests/support/SampleImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace peliko::test {

QString literally(const QString& text) {
    // xdotool's patterns are POSIX extended expressions, in which an escaped
    // character that is not special, such as "\-", matches nothing.
    static const QString special = QStringLiteral(".[]()*+?{}|^$\\");
    QString pattern;
    for (const QChar character : text) {
        if (special.contains(character)) {
            pattern += QLatin1Char('\\');
        }
        pattern += character;
    }
    return pattern;
}

// The anchors keep a title from matching a longer one that contains it.
QString named(const QString& text) { return QLatin1Char('^') + literally(text) + QLatin1Char('$'); }

QString mainWindowName() { return named(Strings::titles()); }

// The file is closed, and so flushed, when it goes out of scope; called from prepare, this leaves
// a complete PDF before the program runs.
void writeJob(const QString& home, const QString& job, QSizeF page, const QImage& picture) {
    const QString folder = home + "/Pictures/" + job;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/" + job + ".pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(samples::pdf(page, 1, picture));
}

DisplayProgram& ApplicationOnDisplay::start(const QString& program, const QStringList& arguments,
                                            const std::function<void(DisplayProgram&)>& prepare) {
    program_ = std::make_unique<DisplayProgram>(display_, program, arguments);
    if (prepare) {
        prepare(*program_);
    }
    // EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(program_->start()) << program_->errorString().toStdString();
    return *program_;
}

std::optional<int> ApplicationOnDisplay::answerSheetWithReturn(const QString& text) {
    const auto sheet = person_.findWindow(named(text));
    EXPECT_TRUE(sheet) << person_.errorString().toStdString();
    if (!sheet) {
        return std::nullopt;
    }
    EXPECT_TRUE(person_.pressKeys(*sheet, {"Return"})) << person_.errorString().toStdString();
    // The status is settled only once the program has ended, so the wait comes first.
    EXPECT_TRUE(program_->waitForExit());
    return program_->exitCode();
}

void ApplicationOnDisplay::clickInMainView(QPoint position) {
    const auto window = person_.findWindow(mainWindowName());
    ASSERT_TRUE(window) << person_.errorString().toStdString();
    const auto size = person_.windowSize(*window);
    ASSERT_TRUE(size) << person_.errorString().toStdString();
    // A window 632 high would give a menu bar of 22, so kPrintButton's y of 528 would be clicked
    // at 550.
    const int menuBarHeight = size->height() - kMainViewHeight;
    ASSERT_TRUE(person_.click(*window, position + QPoint(0, menuBarHeight))) << person_.errorString().toStdString();
}

void ApplicationOnDisplay::closePreview(std::chrono::milliseconds deadline) {
    const auto preview = windows_.waitForMappedWindow(QFileInfo(kApplication).fileName(), deadline);
    ASSERT_TRUE(preview) << "no preview";
    ASSERT_TRUE(person_.click(*preview, kPreviewOkButton)) << person_.errorString().toStdString();
    // Waiting for the unmap means the click has taken effect before the caller goes on.
    ASSERT_TRUE(windows_.waitForUnmap(*preview)) << "the preview stays";
}

} // namespace peliko::test
