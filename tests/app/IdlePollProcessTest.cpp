#include "PrintRunOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include "protocol/Response.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace peliko::test {
namespace {

using namespace std::chrono_literals;

// The print time the printer tells; after a "busy printing" answer the link
// asks again that long and its margin of 3 s later.
constexpr int kPrintSeconds = 3;
constexpr auto kAskAgainAfter = std::chrono::seconds(kPrintSeconds + 3);
// Late enough that the transfer, some hundreds of packets each waiting for
// its acknowledgement, lasts well beyond the link's asking again.
constexpr int kReplyDelayMilliseconds = 15;
// The idle poll asks every 2 s, the battery first.
constexpr auto kPollDeadline = 30s;

bool isBusyStatusReply(const QByteArray& frame) {
    const Response reply(Bytes(frame.begin(), frame.end()));
    return reply.sid() == SID::SUPPORT_FUNCTION_INFO && reply.resultCode() == PelikoResult::NOW_PRINTING_ERROR;
}

qsizetype busyStatusReplies(const SimulatedPrinterProgram& printer) {
    const QList<QByteArray> replies = printer.sentReplies();
    return std::count_if(replies.begin(), replies.end(), isBusyStatusReply);
}

qsizetype receivedRequests(const SimulatedPrinterProgram& printer, const SID& command) {
    const QList<QByteArray> requests = printer.receivedRequests();
    return std::count_if(requests.begin(), requests.end(), [&](const QByteArray& request) {
        return SID::parse(static_cast<std::uint8_t>(request[4]), static_cast<std::uint8_t>(request[5])) == command;
    });
}

// Lets `duration` pass on the event loop, which reads both programs' output meanwhile.
void letPass(std::chrono::milliseconds duration) {
    QEventLoop passing;
    QTimer::singleShot(duration, &passing, &QEventLoop::quit);
    passing.exec();
}

// The idle poll that finds the printer busy asks again after the print time,
// whatever the person does meanwhile: a print pressed in that time is under
// way when it does, and must still be printed.
using IdlePollRun = PrintRunOnDisplay;

TEST_F(IdlePollRun, PrintPressedWhileThePollWaitsOutABusyAnswerPrintsAndEndsWithStatusZero) {
    SimulatedPrinterProgram printer({QStringLiteral("--reply-delay-ms"), QString::number(kReplyDelayMilliseconds),
                                     QStringLiteral("--print-seconds"), QString::number(kPrintSeconds),
                                     QStringLiteral("--busy-ms"), QStringLiteral("200")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));

    // Nothing but the poll asks for the status before Print.
    printer.answerNextStatusBusy();
    ASSERT_TRUE(printer.waitForTranscript([&] { return busyStatusReplies(printer) == 1; }, kPollDeadline))
        << "the idle poll did not ask for the printer's status";
    const QDeadlineTimer askingAgain(kAskAgainAfter);
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_FALSE(askingAgain.hasExpired()) << "Print was pressed only after the poll had asked again";
    letPass(std::chrono::milliseconds(askingAgain.remainingTime()) + 1s);
    EXPECT_EQ(receivedRequests(printer, SID::PRINT_IMAGE_DOWNLOAD_END), 0)
        << "the transfer ended before the poll's asking again was due";

    ASSERT_TRUE(program_->waitForExit(kPrintDeadline))
        << "the print did not end; data packets received: " << receivedRequests(printer, SID::PRINT_IMAGE_DOWNLOAD);
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 2);
    EXPECT_EQ(printer.receivedImages().size(), 1) << "one transfer, printed twice";
}

} // namespace
} // namespace peliko::test
