/*
 * Sends a photograph to a simulated printer that refuses one chosen request of the transfer, and
 * checks that the task closes without a retry. A row supplies the refusal, the last request
 * expected and the error text. The refusal is set after ready() and before the print is sent, and
 * a second print then shows that service and printer have recovered.
 */
#include "tests/link/PrintImageFixture.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

using test::kSizeLimitKb;
using test::linesWith;
using test::realJpeg;

struct TransferRefusalCase {
    std::string description;
    // Changes the printer's model once it is connected, so that the refusal falls on the transfer
    // and not on the fetch.
    std::function<void(simulator::PrinterModel&)> refuse;
    // The request the printer refused, as the printer saw it.
    std::string refusedFrame;
    // The task error it ends in.
    std::string report;
};

void PrintTo(const TransferRefusalCase& c, std::ostream* out) { *out << c.description; }

// PrintImageFixture brings the connected printer, and the second base brings the row.
class TransferRefusalTest : public test::PrintImageFixture, public testing::WithParamInterface<TransferRefusalCase> {};

// Nothing asks a refused data packet or end of the transfer again: the task
// ends at once with the printer's result, busy or not, and sends nothing
// more, so the printer service takes the next print.
TEST_P(TransferRefusalTest, EndsTheTaskAtOnceWithAClosingErrorOfThePrintersResult) {
    const TransferRefusalCase& c = GetParam();
    ready();
    // The refusal is used up by the first print; the second one further down goes through on the
    // same model.
    c.refuse(printer_.model());
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);

    const Lines lines = take();
    // Comparing just the end leaves the time stamp out, while ElementsAre still insists on a
    // single error.
    EXPECT_THAT(linesWith(lines, "taskError"), ElementsAre(EndsWith(c.report)));
    // True marks a closing error. A busy answer to an information request leaves its task open,
    // but here the same busy result ends it.
    EXPECT_EQ(delegate_->taskErrorsClosing, std::vector<bool>{true});
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("didEnd IMAGE_TRANSFER"))));
    EXPECT_EQ(service_.task(), nullptr);
    EXPECT_EQ(frameNamesSinceFetch().back(), c.refusedFrame) << "nothing is sent after the refusal";
    // The count is taken before a wait of 60 s, longer than the 15 s of a time-out, so a late
    // repeat would raise it.
    const std::size_t sent = printer_.requests().size();
    scheduler_.advance(60s);
    EXPECT_EQ(printer_.requests().size(), sent);
    EXPECT_THAT(take(), testing::IsEmpty()) << "no time-out, no retry";
    // Even when the refusal comes at the end of the transfer, after the data packets, the image
    // does not count as received.
    EXPECT_TRUE(printer_.model().receivedImages().empty());

    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);
    EXPECT_THAT(linesWith(take(), "didEnd IMAGE_TRANSFER"), testing::SizeIs(1));
    EXPECT_EQ(printer_.model().receivedImages().size(), 1u);
}

// Packets are numbered from 0, so #40 is the 41st. The middle part of the report follows the
// printer's result: C2 for busy, C1 for a print to be looked at and B5 for another failure.
INSTANTIATE_TEST_SUITE_P(
    Refusals, TransferRefusalTest,
    testing::Values(
        TransferRefusalCase{"busy at the first data packet",
                            [](auto& m) { m.answerPacketWith(0, PelikoResult::NOW_PRINTING_ERROR); },
                            "PRINT_IMAGE_DOWNLOAD #0", "taskError (1100, C2, E0001) IMAGE_TRANSFER"},
        TransferRefusalCase{"busy at data packet 40",
                            [](auto& m) { m.answerPacketWith(40, PelikoResult::NOW_PRINTING_ERROR); },
                            "PRINT_IMAGE_DOWNLOAD #40", "taskError (1100, C2, E0001) IMAGE_TRANSFER"},
        TransferRefusalCase{"a print to be looked at at data packet 40",
                            [](auto& m) { m.answerPacketWith(40, PelikoResult::POST_VIEW_PRINT_ERROR); },
                            "PRINT_IMAGE_DOWNLOAD #40", "taskError (1100, C1, E0001) IMAGE_TRANSFER"},
        TransferRefusalCase{"another failure at data packet 40",
                            [](auto& m) { m.answerPacketWith(40, PelikoResult::OTHER_PRINT_ERROR); },
                            "PRINT_IMAGE_DOWNLOAD #40", "taskError (1100, B5, E0001) IMAGE_TRANSFER"},
        TransferRefusalCase{"busy at the end of the transfer",
                            [](auto& m) {
                                // The data packets have been accepted by now; the busy answer
                                // meets the closing request, which is not repeated.
                                m.answerNextWith(SID::PRINT_IMAGE_DOWNLOAD_END, std::nullopt,
                                                 PelikoResult::NOW_PRINTING_ERROR);
                            },
                            "PRINT_IMAGE_DOWNLOAD_END", "taskError (1100, C2, E0001) IMAGE_TRANSFER"},
        TransferRefusalCase{"another failure at the end of the transfer",
                            [](auto& m) {
                                // The same request with a result other than busy ends the same
                                // way, with B5 in the report instead of C2.
                                m.answerNextWith(SID::PRINT_IMAGE_DOWNLOAD_END, std::nullopt,
                                                 PelikoResult::OTHER_PRINT_ERROR);
                            },
                            "PRINT_IMAGE_DOWNLOAD_END", "taskError (1100, B5, E0001) IMAGE_TRANSFER"}),
    [](const auto& info) { return test::testName(info.param.description); });

} // namespace
} // namespace peliko
