#include "PrintRunOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include "core/Strings.h"

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

using BusyPrinterRun = PrintRunOnDisplay;

// A printer that answers one data packet "busy printing" does not take that
// packet, and nothing asks for it again: the print has failed, and the
// person learns it from the printer's result rather than from a window
// that stays greyed.
TEST_F(BusyPrinterRun, ABusyAnswerToOneDataPacketEndsInTheResultsAlertWhoseCancelGivesTheFailureStatus) {
    SimulatedPrinterProgram printer({QStringLiteral("--busy-at-packet"), QStringLiteral("40")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_NO_FATAL_FAILURE(
        answerTheFailureAlert(literally(Strings::error() + QStringLiteral(" : C2")) + QLatin1Char('$')));
    EXPECT_EQ(printer.printedCopies(), 0);
    EXPECT_TRUE(printer.receivedImages().isEmpty());
    // The service code and sequence number of data packet 40, and the end of the transfer.
    const QByteArray refusedPacket = QByteArray::fromHex("100100000028");
    const QByteArray transferEnd = QByteArray::fromHex("1002");
    int refusedPackets = 0;
    for (const QByteArray& request : printer.receivedRequests()) {
        refusedPackets += request.mid(4, refusedPacket.size()) == refusedPacket ? 1 : 0;
        EXPECT_NE(request.mid(4, transferEnd.size()), transferEnd) << "the transfer went on";
    }
    EXPECT_EQ(refusedPackets, 1) << "the refused packet is not sent again";
}

} // namespace
} // namespace peliko::test
