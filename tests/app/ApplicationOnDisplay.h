#pragma once

#include "tests/support/DisplayProgram.h"
#include "tests/support/WindowWatch.h"
#include "tests/support/XdoTool.h"
#include "tests/support/XvfbDisplay.h"

#include <QImage>
#include <QPoint>
#include <QSizeF>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace peliko::test {

inline const QString kApplication = QStringLiteral(PELIKO_APPLICATION);

// Places in the main view, which sits under the window's menu bar. From the
// view's geometry: a 30-point tab strip over the 465-point pane; the print
// bar below them, padded 10 on every side, has two rows of 14 points 2 apart
// in its 30 points. The bar's second row starts 1 + 10 + 9 (the style's layout
// margin) from the window's edge with the 200-point version text, then the
// 270-point button frames, whose last 185 points are Print (60), Cancel (65)
// and Apply (60).
inline constexpr int kMainViewHeight = 610;
inline constexpr int kTabStripHeight = 30;
inline constexpr QPoint kPrintButton(1 + 10 + 9 + 200 + 270 - 185 + 30, kTabStripHeight + 465 + 10 + 14 + 2 + 7);
// The preview pop-over's OK button has its top-left at (130, 203) of the pop-over.
inline constexpr QPoint kPreviewOkButton(130 + 10, 203 + 10);

// A text as an xdotool pattern that matches just that text.
QString literally(const QString& text);
// A window's name as xdotool searches for it.
QString named(const QString& text);
QString mainWindowName();

// Writes the job's PDF where the program looks for it: Pictures/<job>/<job>.pdf
// in its home; `picture`, when given, fills the right half of the page below
// its top-left quarter (samples::pdf).
void writeJob(const QString& home, const QString& job, QSizeF page, const QImage& picture = {});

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
    // A click at `position` of the main view, below the menu bar, whose
    // height is what the window has beyond the view's.
    void clickInMainView(QPoint position);
    // Waits for the print preview, a pop-over without a title that Qt names
    // after the program, and closes it with its OK.
    void closePreview(std::chrono::milliseconds deadline = std::chrono::seconds(30));

    XvfbDisplay display_{QSize(1024, 768)};
    XdoTool person_{display_};
    // Heard from the start, before the program maps its first window.
    WindowWatch windows_{display_};
    std::unique_ptr<DisplayProgram> program_;
};

} // namespace peliko::test
