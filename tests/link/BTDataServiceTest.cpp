/*
 * Checks how the data channel keeps one request at a time on the air: which writer gets a reply,
 * who waits, when a silent request is given up, and how a frame longer than one write is cut up.
 * The simulated printer can be made slow or silent or be made to speak unasked, and time moves
 * only when a test advances it. A table of dialogues between two writers compares their joint
 * journal line by line. The other tests connect a printer and then read the service's reports, the
 * printer's transcript or the channel's state.
 */
#include "protocol/Data/Request/ImageRequests.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "protocol/Response.h"
#include "tests/imaging/LogCapture.h"
#include "tests/link/CentralFixture.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using simulator::TranscriptEntry;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string kTimeOut = "(1009, F3, E0001)";
const std::string kFailToConnect = "(1010, F3, E0001)";

// This request and the battery request share one command and differ in the selector, 2 here and 1
// below, so the journal tells them apart in the request but not in the answer.
SupportFunctionInfoRequest statusRequest() { return SupportFunctionInfoRequest(SUPPORT_FUNCTION_INFO_TYPE::parse(2)); }
SupportFunctionInfoRequest batteryRequest() { return SupportFunctionInfoRequest(SUPPORT_FUNCTION_INFO_TYPE::parse(1)); }
Bytes versionsFrame() { return SupportFunctionVersionRequest().build(); }
Bytes statusFrame() { return statusRequest().build(); }

std::string commandOf(const std::optional<Bytes>& reply) {
    return reply ? std::string(Response(reply).sid().stringValue()) : std::string("(nothing)");
}

// A request as the printer took it: its command, and an information request's selector.
std::string requestName(const Bytes& frame) {
    // Bytes 4 and 5 hold the command and byte 6 the selector, so a status request reads
    // SUPPORT_FUNCTION_INFO 2. The frame needs at least six bytes, and seven for an information
    // request.
    const SID sid = SID::parse(frame[4], frame[5]);
    std::string name(sid.stringValue());
    if (sid == SID::SUPPORT_FUNCTION_INFO) {
        name += " " + std::to_string(frame[6]);
    }
    return name;
}

// What happened, line by line, with the virtual time since the journal began.
class Journal {
public:
    // Times count from here and not from the clock's zero. A journal begun at 1000 ms, after
    // connecting, gives a line noted at 3000 ms the stamp 2000 ms.
    explicit Journal(const test::VirtualScheduler& clock) : clock_(clock), start_(clock.elapsed()) {}

    void note(const std::string& line) {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.elapsed() - start_);
        lines.push_back(std::to_string(since.count()) + " ms " + line);
    }

    std::vector<std::string> lines;

private:
    const test::VirtualScheduler& clock_;
    Scheduler::Duration start_;
};

// A writer of requests, as a device task or a poll is one: it notes every
// answer it is handed; like the engine's steps, it waits on past a reply of
// another command and joins a reply that comes in parts.
class Writer final : public RunningTask, public std::enable_shared_from_this<Writer> {
public:
    // Holds the channel and the journal by reference, so both must outlive it. It has to be owned
    // by a shared pointer, since ask() hands out shared_from_this().
    Writer(std::string name, BTDataService& channel, Journal& journal)
        : name_(std::move(name)), channel_(channel), journal_(journal) {}

    void startTask() override {}
    void taskErrorDelegate(bool closeTask, const PelikoError& taskError) override {
        journal_.note(name_ + " taskError " + test::errorText(taskError) + (closeTask ? " closing" : ""));
        // letGo() makes the channel forget this writer; a request of it that still waits for its
        // turn then never goes out.
        if (closeTask) {
            channel_.letGo(*this);
        }
    }
    // The channel heeds this when a waiting request's turn comes: a dialogue below sets writes to
    // false after the request was queued, and it stays unsent.
    bool mayWrite() const override { return writes; }

    void ask(Request request) {
        // Both are set before the write, so that a reply is judged against this request and not
        // joined to the remains of an earlier one.
        asked_ = request.sid();
        reply_.clear();
        channel_.writeRequestToDevice(
            request, [this](const std::optional<Bytes>& data, std::exception_ptr) { replied(data); },
            shared_from_this());
    }

    bool writes = true;

private:
    void replied(const std::optional<Bytes>& data) {
        if (!data) {
            return;
        }
        reply_.insert(reply_.end(), data->begin(), data->end());
        // Bytes 2 and 3 hold the length of the whole reply, so fewer than four bytes cannot be
        // judged yet. A reply that begins 61 42 00 10 is complete at sixteen bytes.
        if (reply_.size() < 4 || reply_.size() < getUInt16(reply_, 2)) {
            journal_.note(name_ + " <- a part");
            // Keeps the channel on this request; without it the part would count as the answer,
            // and the next writer's request would go out between the parts.
            channel_.awaitTheRestOfTheReply(*this);
            return;
        }
        const SID answered = Response(reply_).sid();
        journal_.note(name_ + " <- " + std::string(answered.stringValue()));
        reply_.clear();
        // Returning without a word to the channel settles the request. A reply of another command
        // must not do that, so the channel is told to go on waiting, within the same fifteen
        // seconds.
        if (answered != asked_) {
            channel_.keepAwaiting(*this);
        }
    }

    std::string name_;
    BTDataService& channel_;
    Journal& journal_;
    SID asked_ = SID::UNKNOWN;
    Bytes reply_;
};

class BTDataServiceTest : public test::CentralFixture {
protected:
    // A printer connected, its notifications on and its information fetched;
    // the reports so far taken.
    simulator::SimulatedPrinter& establish(simulator::PrinterSettings settings = {}) {
        // The link comes up at 1000 ms, which is why a request written right after this times out
        // at 16000 ms on the service's stamps.
        simulator::SimulatedPrinter& printer = addPrinter({}, settings);
        start();
        connect(scan().front());
        service_.take();
        return printer;
    }

    // Usable once the link is established, as there is no data service before that; it is still
    // there after the link is lost.
    BTDataService& channel() { return *central_->dataService; }

    // The lengths of the values written to the printer from entry `from` on.
    std::vector<std::size_t> writesFrom(const simulator::SimulatedPrinter& printer, std::size_t from) {
        std::vector<std::size_t> lengths;
        for (std::size_t i = from; i < printer.transcript().size(); ++i) {
            // The transcript also has entries for whole requests; the write entries alone show how
            // a frame was cut.
            if (printer.transcript()[i].kind == TranscriptEntry::Kind::write) {
                lengths.push_back(printer.transcript()[i].bytes.size());
            }
        }
        return lengths;
    }
};

// DialogueCase needs the name before the class can be defined, because the class takes
// DialogueCase as its parameter.
class ChannelDialogueTest;

// A dialogue of two writers, A and B, with the printer; the journal holds
// the requests as the printer takes them, the answers as each writer is
// handed them, and at the end whether the channel still awaits an answer.
struct DialogueCase {
    const char* name;
    std::function<void(ChannelDialogueTest& t)> scenario;
    // The full expected journal: an extra line fails the row as much as a missing one.
    std::vector<std::string> journal;
};

void PrintTo(const DialogueCase& row, std::ostream* out) { *out << row.name; }

class ChannelDialogueTest : public BTDataServiceTest, public testing::WithParamInterface<DialogueCase> {
public:
    // The journal and the listener come after establish(), so the requests made while connecting
    // are not in it and its time starts at 0.
    void SetUp() override {
        printer = &establish();
        journal.emplace(scheduler_);
        printer->setTranscriptListener([this](const TranscriptEntry& entry) {
            if (entry.kind == TranscriptEntry::Kind::request) {
                journal->note("-> " + requestName(entry.bytes));
            }
        });
        a = std::make_shared<Writer>("A", channel(), *journal);
        b = std::make_shared<Writer>("B", channel(), *journal);
    }

    // Runs `work` `after` from now, in virtual time.
    void at(Scheduler::Duration after, std::function<void()> work) { scheduler_.schedule(after, std::move(work)); }
    void advance(Scheduler::Duration duration) { scheduler_.advance(duration); }
    // The printer's reply to `request`.
    Bytes replyTo(Request request) { return printer->model().answer(request.build()); }
    // A time-out is reported to the service's running task. With A in that place it hears of it
    // and closes; otherwise its request is given up without a line in the journal.
    void makeARunningTask() { service_.runningTask = a; }

    simulator::SimulatedPrinter* printer = nullptr;
    std::optional<Journal> journal;
    std::shared_ptr<Writer> a;
    std::shared_ptr<Writer> b;
};

const DialogueCase kDialogues[] = {
    {"a writer that asks again takes the place of its own unanswered request",
     [](ChannelDialogueTest& t) {
         t.printer->silenceAfter(0);
         t.a->ask(SupportFunctionVersionRequest());
         t.at(2s, [&t] {
             t.printer->speakAgain();
             t.a->ask(statusRequest());
         });
         // B goes out at once, which it could not do if A's first request were still awaited until
         // 15000 ms.
         t.at(3s, [&t] { t.b->ask(batteryRequest()); });
         t.advance(4s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "2000 ms -> SUPPORT_FUNCTION_INFO 2",
      "2000 ms A <- SUPPORT_FUNCTION_INFO", "3000 ms -> SUPPORT_FUNCTION_INFO 1", "3000 ms B <- SUPPORT_FUNCTION_INFO"}},
    {"a request is given up fifteen seconds after its own write, whatever comes meanwhile",
     [](ChannelDialogueTest& t) {
         t.makeARunningTask();
         t.printer->silenceAfter(0);
         t.a->ask(statusRequest());
         // Taken from the printer's model directly, so no request for it is sent or noted.
         const Bytes stray = t.replyTo(SupportFunctionVersionRequest());
         t.at(5s, [&t, stray] { t.printer->notifyUnasked(stray); });
         // A answers each stray with keepAwaiting(). If a stray restarted the fifteen seconds, the
         // end would come at 20000 or 25000 ms instead of 15000.
         t.at(10s, [&t, stray] { t.printer->notifyUnasked(stray); });
         t.advance(16s);
     },
     {"0 ms -> SUPPORT_FUNCTION_INFO 2", "5000 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO",
      "10000 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO", "15000 ms A taskError " + kTimeOut + " closing"}},
    {"a second notification for an answered request reaches no writer",
     [](ChannelDialogueTest& t) {
         t.a->ask(SupportFunctionVersionRequest());
         const Bytes again = t.replyTo(SupportFunctionVersionRequest());
         // A's request was settled at 0 ms, so the same reply coming again must leave no line.
         t.at(100ms, [&t, again] { t.printer->notifyUnasked(again); });
         t.advance(1s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "0 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO"}},
    {"another writer's request waits while one is awaited and goes out at its answer",
     [](ChannelDialogueTest& t) {
         t.printer->setReplyDelay(100ms);
         t.a->ask(SupportFunctionVersionRequest());
         // B asks while A's answer is still 50 ms away. It goes out at 100 ms, and its own answer
         // takes another 100.
         t.at(50ms, [&t] { t.b->ask(statusRequest()); });
         t.advance(1s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "100 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO",
      "100 ms -> SUPPORT_FUNCTION_INFO 2", "200 ms B <- SUPPORT_FUNCTION_INFO"}},
    {"another writer's request waits while one is awaited and goes out once it is given up",
     [](ChannelDialogueTest& t) {
         t.printer->silenceAfter(0);
         t.a->ask(SupportFunctionVersionRequest());
         t.at(1s, [&t] { t.b->ask(statusRequest()); });
         // The printer answers again from 2000 ms on, but A's request was lost to the silence and
         // holds the air until 15000 ms.
         t.at(2s, [&t] { t.printer->speakAgain(); });
         t.advance(16s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "15000 ms -> SUPPORT_FUNCTION_INFO 2",
      "15000 ms B <- SUPPORT_FUNCTION_INFO"}},
    {"a reply in parts is one answer, and the next writer waits for its last part",
     [](ChannelDialogueTest& t) {
         // The first two pieces end short of the stated length, so A joins three. B asks at the
         // same instant and goes out only after the last.
         t.printer->sendReplyInPieces(1, 6);
         t.a->ask(SupportFunctionVersionRequest());
         t.b->ask(statusRequest());
         t.advance(1s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "0 ms A <- a part", "0 ms A <- a part",
      "0 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO", "0 ms -> SUPPORT_FUNCTION_INFO 2",
      "0 ms B <- SUPPORT_FUNCTION_INFO"}},
    {"a waiting request of a writer that may no longer write does not go out",
     [](ChannelDialogueTest& t) {
         t.printer->setReplyDelay(100ms);
         t.a->ask(SupportFunctionVersionRequest());
         t.at(50ms, [&t] {
             t.b->ask(statusRequest());
             // No line of B may follow, and the queue must be empty at the end, so the request is
             // dropped at its turn and not kept for later.
             t.b->writes = false;
         });
         t.advance(1s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "100 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO"}},
    {"a writer that ends while its request waits for its turn asks nothing",
     [](ChannelDialogueTest& t) {
         t.printer->setReplyDelay(100ms);
         t.a->ask(SupportFunctionVersionRequest());
         t.at(50ms, [&t] {
             t.b->ask(statusRequest());
             t.b->taskErrorDelegate(true, PelikoError(PelikoErrorCode::CANCELLED));
         });
         t.advance(1s);
     },
     {"0 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO", "50 ms B taskError (1015, F3, E0001) closing",
      "100 ms A <- SUPPORT_FUNCTION_AND_VERSION_INFO"}},
};

TEST_P(ChannelDialogueTest, KeepsOneRequestOnTheAirAndHandsEachAnswerToItsOwnWriterOnce) {
    // A scenario has to advance the clock far enough itself: whatever is still awaited or queued
    // when it returns fails the last two checks.
    GetParam().scenario(*this);
    EXPECT_EQ(journal->lines, GetParam().journal);
    EXPECT_FALSE(channel().isAwaitingAnswer()) << "nothing is awaited for ever";
    EXPECT_EQ(channel().waitingWrites(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Dialogues, ChannelDialogueTest, testing::ValuesIn(kDialogues),
                         [](const auto& info) { return test::testName(info.param.name); });

TEST_F(BTDataServiceTest, ANotificationWhenNoRequestIsAwaitedIsLoggedAndDropped) {
    simulator::SimulatedPrinter& printer = establish();
    const LogCapture log;
    SupportFunctionVersionRequest versions;
    // The model makes up the reply without a request having been written; the bytes looked for in
    // the log are the start of this reply.
    printer.notifyUnasked(printer.model().answer(versions.build()));
    scheduler_.runDue();
    EXPECT_FALSE(channel().isAwaitingAnswer());
    EXPECT_THAT(log.entries(), HasSubstr("BC: no request awaits this notification; dropped: 61 42 00 10"));
}

TEST_F(BTDataServiceTest, WritesALongFrameInPiecesOfTheWriteLengthAsOneRequest) {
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
    // Lengths around the write length of 182: one byte more gives a second piece of a single byte,
    // twice the length gives no empty third piece, and 182 or less goes in one.
    for (const Case& c : {Case{183, {182, 1}}, Case{364, {182, 182}}, Case{182, {182}}, Case{100, {100}}}) {
        ImageRequest packet(SID::PRINT_IMAGE_DOWNLOAD);
        packet.setFrameLength(static_cast<std::uint16_t>(c.frameLength));
        packet.setSequenceNumber(sequence++);
        // Seven bytes of the frame are not picture data, so a frame of 183 carries 176.
        packet.data.resize(c.frameLength - 7, 0x5A);
        // Marks where this round's entries begin, since the transcript runs on from round to
        // round.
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

// The pieces of a frame of a writer whose turn has not come wait together,
// and go out together, behind the request on the air.
TEST_F(BTDataServiceTest, APieceWrittenWhileAnotherWritersRequestIsAwaitedWaitsWithTheRestOfItsFrame) {
    simulator::SimulatedPrinter& printer = establish();
    printer.setReplyDelay(100ms);
    const std::size_t before = printer.transcript().size();
    SupportFunctionVersionRequest versions;
    channel().writeRequestToDevice(versions, nullptr);
    ImageRequest packet(SID::PRINT_IMAGE_DOWNLOAD);
    packet.setFrameLength(300);
    packet.data.resize(293, 0x5A);
    std::vector<std::string> answers;
    // A different writer from the request above, which names none. The same writer asking again
    // would take the place of its own request and not wait.
    const auto writer = std::make_shared<test::StandInTask>(*central_, service_, std::vector<Bytes>{}, false);
    sendData(*central_, packet, [&](const auto& data, auto) { answers.push_back(commandOf(data)); }, writer);
    // Counts pieces and not frames: 300 bytes make one of 182 and one of 118.
    EXPECT_EQ(channel().waitingWrites(), 2u);
    scheduler_.advance(99ms);
    EXPECT_EQ(writesFrom(printer, before), std::vector<std::size_t>{7});
    scheduler_.advance(1ms);
    EXPECT_EQ(writesFrom(printer, before), (std::vector<std::size_t>{7, 182, 118})) << "at the versions' answer";
    // The packet went out at 100 ms and has a reply delay of its own, so its answer comes at 200
    // ms.
    scheduler_.advance(100ms);
    EXPECT_THAT(answers, ElementsAre("PRINT_IMAGE_DOWNLOAD"));
    EXPECT_FALSE(channel().isAwaitingAnswer());
}

TEST_F(BTDataServiceTest, ARequestAskedAgainIsAwaitedFifteenSecondsFromItsOwnWrite) {
    simulator::SimulatedPrinter& printer = establish();
    printer.silenceAfter(0);
    const auto task = service_.run({versionsFrame()});
    scheduler_.advance(10s);
    SupportFunctionVersionRequest again;
    // Naming the running task makes this the same writer asking again, so it goes out at once.
    // Written at 11000 ms, it is given up at 26000 ms and not at 16000, when the first would have
    // been.
    channel().writeRequestToDevice(again, nullptr, task);
    scheduler_.advance(14999ms);
    EXPECT_THAT(service_.take(), IsEmpty()) << "the second write started the 15 s again";
    scheduler_.advance(1ms);
    EXPECT_THAT(service_.take(), ElementsAre("26000 ms taskError " + kTimeOut + " closing"));
    EXPECT_FALSE(channel().isAwaitingAnswer());
    EXPECT_EQ(service_.runningTask, nullptr);
}

// The watchdog's timer left pending by an answer serves the next write; that
// write, 300 ms into the second, must still time out 15 s after itself: not
// on the earlier write's ticks, which would end it 700 ms late.
TEST_F(BTDataServiceTest, AWriteAfterAnAnsweredOneTimesOutFifteenSecondsAfterItself) {
    simulator::SimulatedPrinter& printer = establish();
    printer.setReplyDelay(300ms);
    // One more answer and then silence: the versions are answered at 1300 ms, the status request
    // goes out at that moment and is given up at 16300 ms.
    printer.silenceAfter(1);
    service_.run({versionsFrame(), statusFrame()});
    scheduler_.advance(300ms);
    EXPECT_TRUE(channel().isAwaitingAnswer()) << "the second write is awaited";
    scheduler_.advance(14999ms);
    EXPECT_THAT(service_.take(), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_THAT(service_.take(), ElementsAre("16300 ms taskError " + kTimeOut + " closing"));
    EXPECT_FALSE(channel().isAwaitingAnswer());
}

// The printer service hears each time nothing is awaited any more: after an
// answer, a time-out and a disconnection.
TEST_F(BTDataServiceTest, TellsThePrinterServiceWhenNoAnswerIsAwaited) {
    simulator::SimulatedPrinter& printer = establish();
    printer.setReplyDelay(100ms);
    // Connecting may already have raised the counter, so the checks look at the difference.
    const int settledBefore = service_.answersSettled;
    SupportFunctionVersionRequest versions;
    channel().writeRequestToDevice(versions, nullptr);
    scheduler_.advance(99ms);
    EXPECT_EQ(service_.answersSettled, settledBefore);
    scheduler_.advance(1ms);
    EXPECT_EQ(service_.answersSettled, settledBefore + 1) << "answered";

    printer.silenceAfter(0);
    channel().writeRequestToDevice(versions, nullptr);
    scheduler_.advance(14999ms);
    EXPECT_TRUE(channel().isAwaitingAnswer());
    scheduler_.advance(1ms);
    EXPECT_FALSE(channel().isAwaitingAnswer());
    EXPECT_EQ(service_.answersSettled, settledBefore + 2) << "given up";

    channel().writeRequestToDevice(versions, nullptr);
    // The request is still unanswered when the link drops; the loss settles it at once and not
    // fifteen seconds later.
    server_.drop(printer, "gone");
    scheduler_.runDue();
    EXPECT_FALSE(channel().isAwaitingAnswer());
    EXPECT_EQ(service_.answersSettled, settledBefore + 3) << "lost with the printer";
}

TEST_F(BTDataServiceTest, WaitsForTheFirstInformationReplyAskingAgainEverySecondTickUntilThe31st) {
    // Silent before the link exists, so even the first request of the information fetch gets no
    // reply.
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
    // One tick a second from the link at 1000 ms: tick 2 falls at 3000 ms and tick 30 at 31000 ms.
    // The odd ticks between them ask nothing.
    for (int tick = 2; tick <= 30; tick += 2) {
        expected.push_back(std::to_string(1000 + tick * 1000) + " ms getBasicInfo");
    }
    EXPECT_EQ(service_.take(), expected) << "no time-out at 15 s while the first reply is awaited";
    EXPECT_DOUBLE_EQ(channel().count, 30);
    // Tick 31 ends the wait with an error in place of another request, and the counter goes back
    // to zero.
    scheduler_.advance(1s);
    EXPECT_THAT(service_.take(), ElementsAre("32000 ms taskError " + kTimeOut + " closing"));
    EXPECT_EQ(channel().count, 0);
    // The first fetch and fifteen repeats; none gets past the versions request, as the status is
    // asked for only after its answer.
    EXPECT_EQ(printers_[0]->requests(), std::vector<Bytes>(16, versionsFrame()));
    EXPECT_FALSE(channel().isAwaitingAnswer());
}

TEST_F(BTDataServiceTest, AfterTheFirstInformationReplyTheOrdinaryRuleHolds) {
    // The versions are answered and the status request is not. That one reply ends the long wait,
    // so the status request has fifteen seconds from 1000 ms.
    addPrinter().silenceAfter(1);
    start();
    connect(scan().front());
    service_.take();
    scheduler_.advance(14999ms);
    EXPECT_THAT(service_.take(), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_THAT(service_.take(), ElementsAre("16000 ms taskError " + kTimeOut + " closing"));
}

TEST_F(BTDataServiceTest, AnAnswerAfterATimeOutReachesNoTask) {
    simulator::SimulatedPrinter& printer = establish();
    // Longer than the limit: the request is given up at 16000 ms, while its reply arrives at 21000
    // ms.
    printer.setReplyDelay(20s);
    const auto task = service_.run({versionsFrame()});
    scheduler_.advance(15s);
    EXPECT_THAT(service_.take(), ElementsAre("16000 ms taskError " + kTimeOut + " closing"));
    scheduler_.advance(5s);
    // Two replies belong to the information fetch and the third is the late one, so the task's
    // empty list means the channel kept it back.
    EXPECT_EQ(printer.replies().size(), 3u) << "the late reply did come";
    EXPECT_THAT(task->replies, IsEmpty());
}

TEST_F(BTDataServiceTest, AWriteWithoutAWriteCharacteristicEndsTheTaskAtOnce) {
    simulator::SimulatedPrinter& printer = establish();
    // Taken away while the link stands, so the printer is still connected but there is nothing to
    // write to.
    central_->writeCharacteristic = nullptr;
    const std::size_t before = printer.transcript().size();
    service_.run({versionsFrame()});
    EXPECT_THAT(service_.take(), ElementsAre("1000 ms taskError " + kFailToConnect + " closing"));
    EXPECT_FALSE(channel().isAwaitingAnswer());
    // Four times the limit, to show that the failed write left no timer behind and is not sent
    // later.
    scheduler_.advance(60s);
    EXPECT_EQ(printer.transcript().size(), before);
    EXPECT_THAT(service_.take(), IsEmpty());
}

TEST_F(BTDataServiceTest, WithoutAConnectedPrinterNothingIsWritten) {
    establish();
    server_.drop(*printers_[0], "gone");
    // Lets the clearing of the task half a second after the loss go by; it would otherwise take
    // away the task set below.
    scheduler_.advance(1s);
    service_.take();
    service_.runningTask = std::make_shared<test::StandInTask>(*central_, service_, std::vector<Bytes>{}, false);
    SupportFunctionVersionRequest versions;
    bool called = false;
    // With a running task in place the error goes to that task, and the request's callback is left
    // uncalled.
    channel().writeRequestToDevice(versions, [&](const auto&, auto) { called = true; });
    EXPECT_THAT(service_.take(), ElementsAre("2000 ms taskError " + kFailToConnect + " closing"));

    std::string error;
    // A write of bare data reports through its callback instead, and does so before it returns:
    // the error is compared below without moving the clock.
    channel().writeDataToDevice(versionsFrame(), [&](const auto& data, std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const PelikoError& refused) {
            // Data handed over beside the error would change the text and fail the comparison.
            error = test::errorText(refused) + (data ? " with data" : "");
        }
    });
    EXPECT_EQ(error, kFailToConnect);
    EXPECT_FALSE(called);
    EXPECT_FALSE(channel().isAwaitingAnswer());
}

} // namespace
} // namespace peliko
