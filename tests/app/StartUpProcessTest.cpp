#include "ApplicationOnDisplay.h"

#include "core/Strings.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace peliko::test {
namespace {

// A window manager may open the program on another workspace or minimised:
// its main window is shown but never drawn. The start-up does not wait for a
// drawing, so what it ends in still comes, here a sheet whose own mapping the
// same window manager withholds as well.
struct WithheldWindowCase {
    const char* name;
    // Writes the job, or not, into the program's home.
    std::function<void(const QString& home)> writeJobInto;
    std::function<QString()> sheetText;
};

std::ostream& operator<<(std::ostream& out, const WithheldWindowCase& entry) { return out << entry.name; }

class StartUpWithWithheldWindow : public ApplicationOnDisplay,
                                   public testing::WithParamInterface<WithheldWindowCase> {};

TEST_P(StartUpWithWithheldWindow, TheJobIsReadAndTheStartUpRunsThoughTheWindowIsNeverDrawn) {
    ASSERT_TRUE(windows_.withholdMaps());
    start(kApplication, {"job", "1"}, [](DisplayProgram& program) { GetParam().writeJobInto(program.homeFolder()); });
    ASSERT_TRUE(windows_.waitForWithheldWindow(Strings::titles())) << "the main window was never shown";
    EXPECT_TRUE(windows_.waitForWithheldWindow(GetParam().sheetText())) << "the start-up did not run";
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, StartUpWithWithheldWindow,
    testing::Values(WithheldWindowCase{"missing job", [](const QString&) {}, [] { return Strings::unknownError(); }},
                    WithheldWindowCase{"page not of the film size",
                                       [](const QString& home) { writeJob(home, "job", QSizeF(285, 190)); },
                                       [] { return Strings::chooseLFPaper(); }}),
    [](const auto& info) { return testName(info.param.name); });

} // namespace
} // namespace peliko::test
