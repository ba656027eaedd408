#pragma once

#include "tests/support/DisplayProgram.h"
#include "tests/support/WindowWatch.h"
#include "tests/support/XdoTool.h"
#include "tests/support/XvfbDisplay.h"

#include <QSizeF>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace peliko::test {

inline const QString kApplication = QStringLiteral(PELIKO_APPLICATION);

// A text as an xdotool pattern that matches just that text.
QString literally(const QString& text);
// A window's name as xdotool searches for it.
QString named(const QString& text);
QString mainWindowName();

// Writes the job's PDF where the program looks for it: Pictures/<job>/<job>.pdf in its home.
void writeJob(const QString& home, const QString& job, QSizeF page);

// The built program on an X server of its own, driven from outside.
class ApplicationOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.isRunning()) << display_.errorString().toStdString();
        ASSERT_TRUE(windows_.isConnected());
    }

    // `prepare` sees the program before it starts, with its private folders made.
    DisplayProgram& start(const QString& program, const QStringList& arguments,
                          const std::function<void(DisplayProgram&)>& prepare = {});
    // Return on the sheet that shows `text`, then the program's status.
    std::optional<int> answerSheetWithReturn(const QString& text);

    XvfbDisplay display_{QSize(1024, 768)};
    XdoTool person_{display_};
    // Heard from the start, before the program maps its first window.
    WindowWatch windows_{display_};
    std::unique_ptr<DisplayProgram> program_;
};

} // namespace peliko::test
