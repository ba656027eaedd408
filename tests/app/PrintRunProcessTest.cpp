#include "PrintRunOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include "core/Strings.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

using namespace std::chrono_literals;

// The link gives up on a silent printer after its own time-out.
constexpr auto kSilenceDeadline = 120s;

// The printing road on the virtual radio, the simulated printer on it.
using PrintRun = PrintRunOnDisplay;

TEST_F(PrintRun, AClickOnPrintPrintsTwoCopiesOfTheFilmsSizeAndEndsWithStatusZero) {
    SimulatedPrinterProgram printer({QStringLiteral("--busy-ms"), QStringLiteral("200"),
                                     QStringLiteral("--print-seconds"), QStringLiteral("1")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_TRUE(program_->waitForExit(kPrintDeadline));
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 2);
    const QStringList images = printer.receivedImages();
    ASSERT_EQ(images.size(), 1) << "one transfer, printed twice";
    QImage received;
    ASSERT_TRUE(received.load(images.front(), "JPEG"));
    EXPECT_EQ(received.size(), QSize(1260, 840));
    EXPECT_FALSE(QFileInfo::exists(jobFolder()));
}

TEST_F(PrintRun, WithoutFilmThePrintEndsInTheFilmQuestionWhoseCancelGivesTheFailureStatus) {
    SimulatedPrinterProgram printer({QStringLiteral("--film"), QStringLiteral("0")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    const auto question = person_.findWindow(named(Strings::filmEnoughOkCancelAlert()));
    ASSERT_TRUE(question) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*question, {"Tab", "Return"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    EXPECT_EQ(program_->exitCode(), 255);
    EXPECT_EQ(printer.printedCopies(), 0);
}

// OK on the film question asks the printer again: loaded meanwhile, it
// prints without a second question, which no one would answer here.
TEST_F(PrintRun, TheFilmQuestionAnsweredOkAfterARefillPrintsAtOnce) {
    SimulatedPrinterProgram printer({QStringLiteral("--film"), QStringLiteral("0"), QStringLiteral("--busy-ms"),
                                     QStringLiteral("200"), QStringLiteral("--print-seconds"), QStringLiteral("1")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    const auto question = person_.findWindow(named(Strings::filmEnoughOkCancelAlert()));
    ASSERT_TRUE(question) << person_.errorString().toStdString();
    printer.loadFilm(5);
    ASSERT_TRUE(person_.pressKeys(*question, {"Return"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit(kPrintDeadline)) << program_->output().toStdString();
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 2);
}

// Bluetooth switched off takes the film question down with the alert it
// raises; once Bluetooth is back, Print answers as for any window without a
// printer, and the program ends as the person chooses.
TEST_F(PrintRun, BluetoothOffUnderTheFilmQuestionThenOnLeavesAWindowWhosePrintAnswers) {
    SimulatedPrinterProgram printer({QStringLiteral("--film"), QStringLiteral("0")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_TRUE(person_.findWindow(named(Strings::filmEnoughOkCancelAlert()))) << person_.errorString().toStdString();
    printer.switchAdapter(false);
    const auto bluetoothOff = person_.findWindow(QLatin1Char('^') + literally(Strings::checkPCBle()));
    ASSERT_TRUE(bluetoothOff) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*bluetoothOff, {"Return"})) << person_.errorString().toStdString();
    printer.switchAdapter(true);

    ASSERT_NO_FATAL_FAILURE(pressPrint());
    const auto noPrinter = person_.findWindow(named(Strings::noDeviceConnectedAlert()));
    ASSERT_TRUE(noPrinter) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*noPrinter, {"Return"})) << person_.errorString().toStdString();
    const auto window = person_.findWindow(mainWindowName());
    ASSERT_TRUE(window) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*window, {"ctrl+q"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 0);
}

// The time-out carries no result of the printer's: the alert is the
// unidentified error, not the printer-off text.
TEST_F(PrintRun, APrinterFallingSilentDuringTheTransferEndsInTheErrorAlertWhoseCancelGivesTheFailureStatus) {
    SimulatedPrinterProgram printer({QStringLiteral("--silence-after"), QStringLiteral("400")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_NO_FATAL_FAILURE(answerTheFailureAlert(named(Strings::unknownError()), kSilenceDeadline));
    EXPECT_EQ(printer.printedCopies(), 0);
    EXPECT_TRUE(printer.receivedImages().isEmpty());
}

} // namespace
} // namespace peliko::test
