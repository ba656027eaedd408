/*
 * Exercises the simulated printer, its radio server and the virtual central together in one
 * process, joined by a local socket and driven by a virtual clock. A test starts or opens the
 * fixture, sets a fault or delay on the printer, sends frames through the client and lets the
 * scheduler run. Results are read at both ends: notifications and events at the client, and
 * requests, replies and the transcript at the printer. Time passes only when a test advances it,
 * so delays of seconds are checked to the millisecond without waiting.
 */
#include "core/PelikoError.h"
#include "platform/bluetooth/virtualradio/RadioLineBuffer.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "protocol/Response.h"
#include "tests/platform/bluetooth/BluetoothRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/tools/simulated_printer/RequestFrames.h"
#include "tests/tools/simulated_printer/PrinterClient.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/ReplyFrame.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QLocalSocket>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace peliko::simulator {
namespace {

using namespace std::chrono_literals;
using test::announce;
using test::packet;
using test::request;
using testing::ElementsAre;
using testing::IsEmpty;
using Kind = TranscriptEntry::Kind;

// Bytes 2 and 3 hold the length of the whole frame, and the last byte brings the sum of all bytes
// to 0xFF in its low byte: 0x41 + 0x62 + 0x07 = 0xAA, and 0xAA + 0x55 = 0xFF. A changed byte needs
// a new last byte.
const Bytes kVersions{0x41, 0x62, 0x00, 0x07, 0x00, 0x00, 0x55};
const Bytes kPrinterStatus{0x41, 0x62, 0x00, 0x08, 0x00, 0x02, 0x02, 0x50};


// Turns the exception of validate() into a value, so a test can compare it: nullopt means the
// reply is valid.
std::optional<PelikoError> validationError(const Bytes& reply) {
    try {
        Response(std::optional<Bytes>(reply)).validate();
        return std::nullopt;
    } catch (const PelikoError& error) {
        return error;
    }
}

// Holds both ends of the link. Nothing is connected until a test calls start() or open(), which
// leaves room to choose the radio settings first.
class SimulatedPrinterTest : public testing::Test {
protected:
    SimulatedPrinterTest() : scope_(scheduler_), path_(folder_.filePath(QStringLiteral("radio"))) {}

    // Stops short of connecting, for tests that need the connection itself to fail or stay
    // pending. The printer is registered before the server listens, and the server listens before
    // the central is made, so the central finds a complete radio at its first attempt.
    void start(PrinterRadioSettings radio = {}, PrinterSettings settings = {}) {
        printer_ = std::make_unique<SimulatedPrinter>(std::move(radio), std::move(settings), scheduler_);
        server_ = std::make_unique<RadioServer>(scheduler_);
        server_->addPeripheral(*printer_);
        ASSERT_TRUE(server_->listen(path_));
        central_ = std::make_unique<radio::VirtualRadioCentral>(path_, scheduler_);
        // The client's wait runs what is due now and never moves the clock, so an exchange that
        // gets no reply gives up without virtual time passing.
        client_ = std::make_unique<test::PrinterClient>(*central_, [this](const std::function<bool()>& done) {
            scheduler_.runDue();
            return done();
        });
    }

    void open(PrinterRadioSettings radio = {}, PrinterSettings settings = {}) {
        start(std::move(radio), std::move(settings));
        ASSERT_TRUE(client_->open());
        // Drops the events of connecting, so tests that use open() see just what happens
        // afterwards; after start() the list still begins with "state poweredOn".
        client_->events().clear();
    }

    std::vector<Kind> transcriptKinds() const {
        std::vector<Kind> kinds;
        for (const TranscriptEntry& entry : printer_->transcript()) {
            kinds.push_back(entry.kind);
        }
        return kinds;
    }

    // Members are destroyed from the last to the first: the client goes before the central it was
    // built on, and the scheduler outlives everything that was given a reference to it.
    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_;
    QTemporaryDir folder_;
    QString path_;
    std::unique_ptr<SimulatedPrinter> printer_;
    std::unique_ptr<RadioServer> server_;
    std::unique_ptr<radio::VirtualRadioCentral> central_;
    std::unique_ptr<test::PrinterClient> client_;
};

TEST_F(SimulatedPrinterTest, IsAPrinterWithItsNameAndDeviceInformation) {
    open();
    EXPECT_EQ(client_->printer()->name(), "PELIKO-P-A3-0001");
    EXPECT_EQ(client_->deviceInformation(0x2A29), "VORTALUX");
    EXPECT_EQ(client_->deviceInformation(0x2A24), "QZ731");
    EXPECT_EQ(client_->deviceInformation(0x2A26), "0104");
    EXPECT_EQ(client_->printer()->maximumWriteValueLengthWithoutResponse(), 182u);
    EXPECT_TRUE(server_->isConnected(*printer_));
}

// One generation setting with the service UUIDs expected in the order they are discovered, and the
// characteristic the client should listen on.
struct GenerationCase {
    ServiceGeneration generation;
    std::vector<std::string> services;
    std::string notify;
};

std::string nameOf(ServiceGeneration generation) {
    switch (generation) {
    case ServiceGeneration::first:
        return "first";
    case ServiceGeneration::second:
        return "second";
    case ServiceGeneration::both:
        // Leaves the switch for the return below; without a default label the compiler can warn
        // when an enumerator is added.
        break;
    }
    return "both";
}

// Found by GoogleTest through argument-dependent lookup, so a failure names the generation instead
// of dumping the bytes of the struct.
void PrintTo(const GenerationCase& c, std::ostream* out) { *out << nameOf(c.generation); }

class SimulatedPrinterGenerations : public SimulatedPrinterTest,
                                    public testing::WithParamInterface<GenerationCase> {};

// When both generations are offered, the client has to end up on the notify characteristic of the
// second one, and the exchange shows that replies arrive there.
TEST_P(SimulatedPrinterGenerations, OfferTheirServicesAndAnswerOnTheirOwnCharacteristic) {
    PrinterRadioSettings radio;
    radio.generation = GetParam().generation;
    open(radio);
    std::vector<std::string> services;
    for (const ServicePtr& service : client_->printer()->services()) {
        services.push_back(service->uuid().toShortestString());
    }
    EXPECT_EQ(services, GetParam().services);
    EXPECT_EQ(client_->notifyCharacteristic()->uuid().toShortestString(), GetParam().notify);
    const auto reply = client_->exchange(kVersions);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(validationError(*reply), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Services, SimulatedPrinterGenerations,
    testing::Values(GenerationCase{ServiceGeneration::first, {"0000E0FF-3C17-D293-8E48-14FE2E4DA212", "180A"}, "FFE1"},
                    GenerationCase{ServiceGeneration::second,
                                   {"70954782-2D83-473D-9E5F-81E1D02D5273", "180A"},
                                   "70954784-2D83-473D-9E5F-81E1D02D5273"},
                    GenerationCase{ServiceGeneration::both,
                                   {"0000E0FF-3C17-D293-8E48-14FE2E4DA212", "70954782-2D83-473D-9E5F-81E1D02D5273",
                                    "180A"},
                                   "70954784-2D83-473D-9E5F-81E1D02D5273"}),
    [](const auto& info) { return nameOf(info.param.generation); });

// Frames are cut by their length and not by write boundaries. Seven bytes in pieces of 3 are three
// writes (3, 3 and 1) but one request; then two frames of 7 and 8 bytes joined in one write are
// two requests, each answered before the next is taken.
TEST_F(SimulatedPrinterTest, AnswersEachWholeFrameOnceHoweverItWasWritten) {
    open();
    client_->write(kVersions, 3);
    scheduler_.runDue();
    ASSERT_EQ(client_->notifications().size(), 1u);
    client_->write([] {
        Bytes both = kVersions;
        both.insert(both.end(), kPrinterStatus.begin(), kPrinterStatus.end());
        return both;
    }());
    scheduler_.runDue();
    ASSERT_EQ(client_->notifications().size(), 3u);
    EXPECT_EQ(Response(std::optional<Bytes>(client_->notifications()[2])).sid(), SID::SUPPORT_FUNCTION_INFO);
    EXPECT_THAT(transcriptKinds(), ElementsAre(Kind::write, Kind::write, Kind::write, Kind::request, Kind::reply,
                                               Kind::write, Kind::request, Kind::reply, Kind::request, Kind::reply));
    EXPECT_EQ(printer_->requests(), (std::vector<Bytes>{kVersions, kVersions, kPrinterStatus}));
    EXPECT_EQ(printer_->replies(), client_->notifications());
}

// 400 bytes travel in three packets of 171: two full ones and a last one with 58 bytes of image
// and 113 zeros. The stored image must equal the original 400 bytes, so the announced size decides
// where the padding is cut off.
TEST_F(SimulatedPrinterTest, KeepsEveryImageItReceivedAndPrintsIt) {
    open();
    const std::size_t size = 400;
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(i);
    }
    // The payload is the packet size as a big-endian 32-bit number, 171, which the loop below uses
    // for its chunks.
    ASSERT_EQ(client_->exchange(announce(size)).value(), replyFrame(SID::PRINT_IMAGE_DOWNLOAD_START, PelikoResult::OK,
                                                                      Bytes{0, 0, 0, 171}));
    for (std::uint32_t sequence = 0; sequence < 3; ++sequence) {
        // The end is clamped to the image: for sequence 2 it would be 513, past the 400 bytes.
        Bytes chunk(image.begin() + sequence * 171, image.begin() + std::min<std::size_t>(size, (sequence + 1) * 171));
        chunk.resize(171, 0);
        const auto reply = client_->exchange(packet(sequence, chunk));
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(getUInt32(Response(reply).payload(), 0), sequence);
    }
    EXPECT_EQ(validationError(client_->exchange(request(SID::PRINT_IMAGE_DOWNLOAD_END)).value()), std::nullopt);
    EXPECT_EQ(validationError(client_->exchange(request(SID::PRINT_IMAGE)).value()), std::nullopt);
    EXPECT_THAT(printer_->model().receivedImages(), ElementsAre(image));
    EXPECT_EQ(printer_->model().settings().filmCount, 9);
}

TEST_F(SimulatedPrinterTest, AWriteLongerThanTheConnectionAllowsBreaksTheLink) {
    open();
    // One byte more than the 182 allowed. The second argument is the piece size, so 183 keeps it a
    // single write.
    client_->write(Bytes(183, 0x41), 183);
    scheduler_.runDue();
    EXPECT_THAT(client_->events(),
                ElementsAre("disconnected: a write without response longer than the MTU allows"));
    EXPECT_FALSE(server_->isConnected(*printer_));
    EXPECT_THAT(printer_->requests(), IsEmpty());
}

// Silence affects the replies and not the reception: the second request is recorded though it gets
// no answer. The 60 s show that the reply is withheld and not merely late.
TEST_F(SimulatedPrinterTest, FallsSilentAfterTheFramesItWasToldToAnswer) {
    open();
    printer_->silenceAfter(1);
    EXPECT_TRUE(client_->exchange(kVersions).has_value());
    EXPECT_FALSE(client_->exchange(kPrinterStatus).has_value());
    scheduler_.advance(60s);
    EXPECT_EQ(client_->notifications().size(), 1u);
    EXPECT_EQ(printer_->requests().size(), 2u);
    printer_->speakAgain();
    EXPECT_TRUE(client_->exchange(kVersions).has_value());
}

// Replies are counted from 1 and the fault strikes once: the third reply, to the same request as
// the spoilt second, is valid again.
TEST_F(SimulatedPrinterTest, SpoilsTheChecksumOfTheReplyItWasToldTo) {
    open();
    printer_->corruptChecksumOfReply(2);
    EXPECT_EQ(validationError(client_->exchange(kVersions).value()), std::nullopt);
    const auto spoilt = validationError(client_->exchange(kPrinterStatus).value());
    ASSERT_TRUE(spoilt.has_value());
    EXPECT_EQ(spoilt->errorCode(), PelikoErrorCode::INVALID_CHECKSUM);
    EXPECT_EQ(validationError(client_->exchange(kPrinterStatus).value()), std::nullopt);
}

// The 13-byte second reply arrives as notifications of 5, 5 and 3 bytes. The transcript keeps it
// as one entry, so here the replies and the notifications differ in number.
TEST_F(SimulatedPrinterTest, SendsTheReplyItWasToldToInPiecesAndKeepsItWholeInTheTranscript) {
    open();
    printer_->sendReplyInPieces(2, 5);
    client_->write(kVersions);
    client_->write(kPrinterStatus);
    scheduler_.runDue();
    const std::vector<Bytes> replies = printer_->replies();
    ASSERT_EQ(replies.size(), 2u);
    ASSERT_EQ(replies[1].size(), 13u);
    const Bytes& status = replies[1];
    EXPECT_EQ(client_->notifications(),
              (std::vector<Bytes>{replies[0], Bytes(status.begin(), status.begin() + 5),
                                  Bytes(status.begin() + 5, status.begin() + 10), Bytes(status.begin() + 10, status.end())}));
}

TEST_F(SimulatedPrinterTest, BreaksTheLinkWithAnErrorAtTheChosenPacket) {
    open();
    // The number is matched with packets counted from 0: packet 0 is still answered, and packet 1
    // breaks the link in place of a reply.
    printer_->disconnectAtPacket(1);
    ASSERT_TRUE(client_->exchange(announce(400)).has_value());
    EXPECT_TRUE(client_->exchange(packet(0, Bytes(171, 1))).has_value());
    EXPECT_FALSE(client_->exchange(packet(1, Bytes(171, 2))).has_value());
    EXPECT_THAT(client_->events(), ElementsAre("disconnected: the printer went out of range"));
    EXPECT_EQ(client_->printer()->state(), PeripheralState::disconnected);
}

TEST_F(SimulatedPrinterTest, DelaysEachReplyByTheChosenTime) {
    open();
    printer_->setReplyDelay(2s);
    client_->write(kVersions);
    // One millisecond short of the delay nothing may have arrived; the next millisecond completes
    // it.
    scheduler_.advance(1999ms);
    EXPECT_THAT(client_->notifications(), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_EQ(client_->notifications().size(), 1u);
}

// The client hears of the adapter's state alone and gets no "disconnected" event, so the
// peripheral's own state has to be checked. The event list is not cleared in between, hence both
// states in the second comparison. Afterwards the same peripheral object can be connected again.
TEST_F(SimulatedPrinterTest, AnAdapterSwitchedOffEndsTheConnectionSilentlyAndComesBack) {
    open();
    server_->setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    EXPECT_THAT(client_->events(), ElementsAre("state poweredOff"));
    EXPECT_EQ(client_->printer()->state(), PeripheralState::disconnected);
    EXPECT_FALSE(server_->isConnected(*printer_));

    server_->setAdapterState(CentralState::poweredOn);
    scheduler_.runDue();
    EXPECT_THAT(client_->events(), ElementsAre("state poweredOff", "state poweredOn"));
    central_->connect(client_->printer());
    scheduler_.runDue();
    EXPECT_EQ(client_->printer()->state(), PeripheralState::connected);
}

// A pending connection has no timeout of its own: after 30 s it is still connecting and no failure
// has been reported.
TEST_F(SimulatedPrinterTest, APrinterSilentToConnectionsLeavesThemPending) {
    start();
    printer_->setAnswersConnections(false);
    EXPECT_FALSE(client_->open());
    scheduler_.advance(30s);
    EXPECT_EQ(client_->printer()->state(), PeripheralState::connecting);
    EXPECT_THAT(client_->events(), ElementsAre("state poweredOn"));
}

TEST_F(SimulatedPrinterTest, ANotifyCharacteristicWithoutTheNotifyBitRefusesNotifications) {
    PrinterRadioSettings radio;
    // Only read is set, so the connection itself succeeds and opening fails at the later step of
    // enabling notifications.
    radio.notifyProperties = CharacteristicProperty::read;
    start(radio);
    EXPECT_FALSE(client_->open());
    EXPECT_THAT(client_->events(),
                ElementsAre("state poweredOn", "notifications refused: the characteristic does not notify"));
}

TEST_F(SimulatedPrinterTest, IsHeardEverySecondWhileAScanLastsAndOnlyByOneCentralAtATime) {
    start();
    scheduler_.runDue();
    radio::VirtualRadioCentral other(path_, scheduler_);
    test::BluetoothRecorder recorder;
    // The delegate is set before the scheduler runs, or the recorder would miss the first
    // poweredOn, which is one of the four events counted below.
    other.setDelegate(&recorder);
    scheduler_.runDue();
    other.scanForPeripherals(std::nullopt);
    scheduler_.advance(2s);
    EXPECT_EQ(recorder.take().size(), 4u) << "poweredOn, then heard at once and at 1 s and 2 s";
    other.stopScan();
    scheduler_.advance(5s);
    EXPECT_THAT(recorder.take(), IsEmpty());

    // The first central takes the printer, so the second, which knows it from its scan, must be
    // refused with an error and not left pending.
    ASSERT_TRUE(client_->open());
    other.connect(recorder.lastPeripheral());
    scheduler_.runDue();
    EXPECT_THAT(recorder.take(), ElementsAre("failed to connect, error the peripheral is connected to another central"));
}

TEST_F(SimulatedPrinterTest, TheRadioDropsMalformedLinesAndClosesAConnectionOnAnOverLongOne) {
    start();
    // A bare socket stands in for the central, because these lines are ones the central would not
    // send.
    QLocalSocket application;
    application.connectToServer(path_);
    scheduler_.runDue();
    EXPECT_EQ(application.readLine().toStdString(), "{\"op\":\"state\",\"state\":\"poweredOn\"}\n");
    // Both lines go out in one write: the first is dropped, and the scan after it must still be
    // answered on the same connection.
    application.write("not a message\n{\"op\":\"scan\",\"services\":null,\"since\":3}\n");
    application.flush();
    scheduler_.runDue();
    EXPECT_TRUE(application.readLine().startsWith("{\"op\":\"advertisement\",\"peripheral\":\"6A1B0C2D"));
    // One byte over the limit and without a line end, so the buffer has to give up before it ever
    // sees a complete line.
    application.write(QByteArray(radio::RadioLineBuffer::kMaximumLineLength + 1, 'x'));
    application.flush();
    scheduler_.runDue();
    // The closing shows in the state of a real socket, so it is awaited in real time and not on
    // the virtual clock.
    EXPECT_TRUE(test::waitUntil([&] { return application.state() == QLocalSocket::UnconnectedState; }));
}

TEST_F(SimulatedPrinterTest, AnApplicationThatGoesAwayLeavesThePrinterFree) {
    open();
    // The client goes first because it was built on the central. No disconnect is requested, so
    // the server has to free the printer when the socket closes.
    client_.reset();
    central_.reset();
    scheduler_.runDue();
    EXPECT_FALSE(server_->isConnected(*printer_));
    EXPECT_EQ(server_->applicationCount(), 0u);
}

} // namespace
} // namespace peliko::simulator
