#include "protocol/Data/Request/ImageRequests.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "protocol/Response.h"
#include "tests/link/CentralFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using simulator::TranscriptEntry;
using testing::ElementsAre;
using testing::IsEmpty;

const std::string kTimeOut = "(1009, F3, E0001)";
const std::string kFailToConnect = "(1010, F3, E0001)";

Bytes versionsFrame() { return SupportFunctionVersionRequest().build(); }
Bytes statusFrame() { return SupportFunctionInfoRequest(SUPPORT_FUNCTION_INFO_TYPE::parse(2)).build(); }

std::string commandOf(const std::optional<Bytes>& reply) {
    return reply ? std::string(Response(reply).sid().stringValue()) : std::string("(nothing)");
}

class BTDataServiceTest : public test::CentralFixture {
protected:
    // A printer connected, its notifications on and its information fetched;
    // the reports so far taken.
    simulator::SimulatedPrinter& establish(simulator::PrinterSettings settings = {}) {
        simulator::SimulatedPrinter& printer = addPrinter({}, settings);
        start();
        connect(scan().front());
        service_.take();
        return printer;
    }

    BTDataService& channel() { return *central_->dataService; }

    // The lengths of the values written to the printer from entry `from` on.
    std::vector<std::size_t> writesFrom(const simulator::SimulatedPrinter& printer, std::size_t from) {
        std::vector<std::size_t> lengths;
        for (std::size_t i = from; i < printer.transcript().size(); ++i) {
            if (printer.transcript()[i].kind == TranscriptEntry::Kind::write) {
                lengths.push_back(printer.transcript()[i].bytes.size());
            }
        }
        return lengths;
    }
};

TEST_F(BTDataServiceTest, HasOneCompletionAndEveryAnswerGoesToTheLatest) {
    establish();
    std::vector<std::string> answers;
    SupportFunctionVersionRequest versions;
    SupportFunctionInfoRequest status(SUPPORT_FUNCTION_INFO_TYPE::parse(2));
    channel().writeRequestToDevice(versions, [&](const auto& data, auto) { answers.push_back("first " + commandOf(data)); });
    channel().writeRequestToDevice(status, [&](const auto& data, auto) { answers.push_back("second " + commandOf(data)); });
    scheduler_.runDue();
    EXPECT_THAT(answers, ElementsAre("second SUPPORT_FUNCTION_AND_VERSION_INFO", "second SUPPORT_FUNCTION_INFO"));
    EXPECT_FALSE(channel().isWatching()) << "an answer stops the watchdog";
}

TEST_F(BTDataServiceTest, KeepsTheCompletionAfterAnAnswer) {
    establish();
    Bytes twoFrames = versionsFrame();
    const Bytes status = statusFrame();
    twoFrames.insert(twoFrames.end(), status.begin(), status.end());
    std::vector<std::string> answers;
    channel().writeDataToDevice(twoFrames, [&](const auto& data, auto) { answers.push_back(commandOf(data)); });
    scheduler_.runDue();
    EXPECT_THAT(answers, ElementsAre("SUPPORT_FUNCTION_AND_VERSION_INFO", "SUPPORT_FUNCTION_INFO"));
    EXPECT_TRUE(channel().hasCompletion());
}

TEST_F(BTDataServiceTest, WritesALongFrameInPiecesOfTheWriteLengthWithOneCompletion) {
    simulator::PrinterSettings settings;
    settings.frameSize = 990;
    simulator::SimulatedPrinter& printer = establish(settings);
    ASSERT_EQ(central_->mtu, 182u);
    PrintImageRequest start(SID::PRINT_IMAGE_DOWNLOAD_START, 5000, PICTURE_TYPE::PICINF_PICTYPE_JPEG,
                            PICTURE_OPTION::PICINF_PICOP_NONE);
    channel().writeRequestToDevice(start, nullptr);
    scheduler_.runDue();

    struct Case {
        std::size_t frameLength;
        std::vector<std::size_t> writes;
    };
    std::uint32_t sequence = 0;
    for (const Case& c : {Case{183, {182, 1}}, Case{364, {182, 182}}, Case{182, {182}}, Case{100, {100}}}) {
        ImageRequest packet(SID::PRINT_IMAGE_DOWNLOAD);
        packet.setFrameLength(static_cast<std::uint16_t>(c.frameLength));
        packet.setSequenceNumber(sequence++);
        packet.data.resize(c.frameLength - 7, 0x5A);
        const std::size_t before = printer.transcript().size();
        std::vector<std::string> answers;
        sendData(*central_, packet, [&](const auto& data, auto) { answers.push_back(commandOf(data)); });
        EXPECT_TRUE(channel().isAwaitingAnswer()) << c.frameLength;
        scheduler_.runDue();
        EXPECT_FALSE(channel().isAwaitingAnswer()) << "the pieces of a frame await one answer";
        EXPECT_EQ(writesFrom(printer, before), c.writes) << c.frameLength;
        EXPECT_THAT(answers, ElementsAre("PRINT_IMAGE_DOWNLOAD")) << c.frameLength;
        EXPECT_EQ(Response(printer.replies().back()).resultCode(), PelikoResult::OK) << c.frameLength;
    }
}

TEST_F(BTDataServiceTest, TimesTheTaskOutFifteenSecondsAfterItsLastWrite) {
    simulator::SimulatedPrinter& printer = establish();
    printer.silenceAfter(0);
    service_.run({versionsFrame()});
    scheduler_.advance(10s);
    SupportFunctionVersionRequest again;
    channel().writeRequestToDevice(again, nullptr);
    scheduler_.advance(14999ms);
    EXPECT_THAT(service_.take(), IsEmpty()) << "the second write started the 15 s again";
    scheduler_.advance(1ms);
    EXPECT_THAT(service_.take(), ElementsAre("26000 ms taskError " + kTimeOut + " closing"));
    EXPECT_FALSE(channel().isWatching());
    EXPECT_EQ(service_.runningTask, nullptr);
}

// An answer leaves the watchdog's timer pending for the next write; that
// write, 300 ms into the second, must still time out 15 s after itself: not
// on the earlier write's ticks, which would end it 700 ms late.
TEST_F(BTDataServiceTest, AWriteAfterAnAnsweredOneTimesOutFifteenSecondsAfterItself) {
    simulator::SimulatedPrinter& printer = establish();
    printer.setReplyDelay(300ms);
    printer.silenceAfter(1);
    service_.run({versionsFrame(), statusFrame()});
    scheduler_.advance(300ms);
    EXPECT_TRUE(channel().isWatching()) << "the second write is watched";
    scheduler_.advance(14999ms);
    EXPECT_THAT(service_.take(), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_THAT(service_.take(), ElementsAre("16300 ms taskError " + kTimeOut + " closing"));
    EXPECT_FALSE(channel().isWatching());
}

// The idle poll may write before its last request is answered: the channel
// awaits an answer as long as any request written has had none, and tells the
// printer service once none is awaited.
TEST_F(BTDataServiceTest, AwaitsAnAnswerForEveryRequestWrittenAndTellsWhenNoneIsAwaited) {
    simulator::SimulatedPrinter& printer = establish();
    printer.setReplyDelay(100ms);
    const int settledBefore = service_.answersSettled;
    SupportFunctionVersionRequest versions;
    SupportFunctionInfoRequest status(SUPPORT_FUNCTION_INFO_TYPE::parse(2));
    channel().writeRequestToDevice(versions, nullptr);
    scheduler_.advance(50ms);
    channel().writeRequestToDevice(status, nullptr);
    EXPECT_TRUE(channel().isAwaitingAnswer());
    scheduler_.advance(50ms);
    EXPECT_TRUE(channel().isAwaitingAnswer()) << "the first is answered, the second not yet";
    EXPECT_FALSE(channel().isWatching()) << "though the watchdog stopped at the answer";
    EXPECT_EQ(service_.answersSettled, settledBefore);
    scheduler_.advance(50ms);
    EXPECT_FALSE(channel().isAwaitingAnswer());
    EXPECT_EQ(service_.answersSettled, settledBefore + 1);
}

// A request that will never be answered, given up by the watchdog or lost
// with the printer, is awaited no more.
TEST_F(BTDataServiceTest, NoAnswerIsAwaitedAfterATimeOutOrADisconnection) {
    simulator::SimulatedPrinter& printer = establish();
    printer.silenceAfter(0);
    const int settledBefore = service_.answersSettled;
    SupportFunctionVersionRequest versions;
    channel().writeRequestToDevice(versions, nullptr);
    scheduler_.advance(14999ms);
    EXPECT_TRUE(channel().isAwaitingAnswer());
    scheduler_.advance(1ms);
    EXPECT_FALSE(channel().isAwaitingAnswer()) << "given up with the time-out";
    EXPECT_EQ(service_.answersSettled, settledBefore + 1);

    channel().writeRequestToDevice(versions, nullptr);
    server_.drop(printer, "gone");
    scheduler_.runDue();
    EXPECT_FALSE(channel().isAwaitingAnswer()) << "lost with the printer";
    EXPECT_EQ(service_.answersSettled, settledBefore + 2);
}

TEST_F(BTDataServiceTest, WaitsForTheFirstInformationReplyAskingAgainEverySecondTickUntilThe31st) {
    addPrinter().silenceAfter(0);
    start();
    connect(scan().front());
    std::vector<std::string> fetches;
    for (const std::string& line : service_.take()) {
        if (line.ends_with("getBasicInfo")) {
            fetches.push_back(line);
        }
    }
    EXPECT_THAT(fetches, ElementsAre("1000 ms getBasicInfo"));

    scheduler_.advance(30s);
    std::vector<std::string> expected;
    for (int tick = 2; tick <= 30; tick += 2) {
        expected.push_back(std::to_string(1000 + tick * 1000) + " ms getBasicInfo");
    }
    EXPECT_EQ(service_.take(), expected) << "no time-out at 15 s while the first reply is awaited";
    EXPECT_DOUBLE_EQ(channel().count, 30);
    scheduler_.advance(1s);
    EXPECT_THAT(service_.take(), ElementsAre("32000 ms taskError " + kTimeOut + " closing"));
    EXPECT_EQ(channel().count, 0);
    EXPECT_EQ(printers_[0]->requests(), std::vector<Bytes>(16, versionsFrame()));
}

TEST_F(BTDataServiceTest, AfterTheFirstInformationReplyTheOrdinaryRuleHolds) {
    addPrinter().silenceAfter(1);
    start();
    connect(scan().front());
    service_.take();
    scheduler_.advance(14999ms);
    EXPECT_THAT(service_.take(), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_THAT(service_.take(), ElementsAre("16000 ms taskError " + kTimeOut + " closing"));
}

TEST_F(BTDataServiceTest, AnAnswerAfterATimeOutFindsNoCompletion) {
    simulator::SimulatedPrinter& printer = establish();
    printer.setReplyDelay(20s);
    const auto task = service_.run({versionsFrame()});
    scheduler_.advance(15s);
    EXPECT_THAT(service_.take(), ElementsAre("16000 ms taskError " + kTimeOut + " closing"));
    scheduler_.advance(5s);
    EXPECT_EQ(printer.replies().size(), 3u) << "the late reply did come";
    EXPECT_THAT(task->replies, IsEmpty());
}

TEST_F(BTDataServiceTest, AWriteWithoutAWriteCharacteristicEndsTheTaskAtOnce) {
    simulator::SimulatedPrinter& printer = establish();
    central_->writeCharacteristic = nullptr;
    const std::size_t before = printer.transcript().size();
    service_.run({versionsFrame()});
    EXPECT_THAT(service_.take(), ElementsAre("1000 ms taskError " + kFailToConnect + " closing"));
    EXPECT_FALSE(channel().isWatching());
    scheduler_.advance(60s);
    EXPECT_EQ(printer.transcript().size(), before);
    EXPECT_THAT(service_.take(), IsEmpty());
}

TEST_F(BTDataServiceTest, WithoutAConnectedPrinterNothingIsWritten) {
    establish();
    server_.drop(*printers_[0], "gone");
    scheduler_.advance(1s);
    service_.take();
    service_.runningTask = std::make_shared<test::StandInTask>(*central_, service_, std::vector<Bytes>{}, false);
    SupportFunctionVersionRequest versions;
    bool called = false;
    channel().writeRequestToDevice(versions, [&](const auto&, auto) { called = true; });
    EXPECT_THAT(service_.take(), ElementsAre("2000 ms taskError " + kFailToConnect + " closing"));
    EXPECT_FALSE(channel().hasCompletion());

    std::string error;
    channel().writeDataToDevice(versionsFrame(), [&](const auto& data, std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const PelikoError& refused) {
            error = test::errorText(refused) + (data ? " with data" : "");
        }
    });
    EXPECT_EQ(error, kFailToConnect);
    EXPECT_TRUE(channel().hasCompletion()) << "the piece's completion stays";
    EXPECT_FALSE(called);
    EXPECT_FALSE(channel().isWatching());
}

} // namespace
} // namespace peliko
