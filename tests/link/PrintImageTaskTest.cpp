/*
 * Whole prints are run here against a simulated printer on a virtual clock: the image is encoded
 * and transferred by sendPrintImage(), then startPrintImage() prints each copy. Tests read the
 * result from three places: the frames the printer saw, the timed dialogue lines that take()
 * returns and empties, and the state of the printer and the service. Settings are changed before
 * ready() when the fetch must see them, and faults are armed after it so that they hit the print.
 * Exact times in the expectations follow from the send at 1100 ms and the waits after it.
 */
#include "core/Resources.h"
#include "imaging/Image.h"
#include "imaging/Peliko3DLut.h"
#include "link/Printing/PrintLookUp.h"
#include "link/Service/BTConnectionService.h"
#include "link/Task/PrintImageTask.h"
#include "tests/imaging/LogCapture.h"
#include "tests/link/PrintImageFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"
#include "tools/simulated_printer/ReplyFrame.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

using test::frameName;
using test::kLargestJpeg;
using test::kSizeLimitKb;
using test::linesWith;
using test::realJpeg;
using test::refusal;
using test::transferFrames;
using PrintImageTest = test::PrintImageFixture;

struct WholePrintCase {
    // A single write carries 3 bytes less than this: 182 for 185, and 20 for 23.
    std::uint16_t radioMtu;
    std::uint32_t frameSize;
    bool rich;
};

void PrintTo(const WholePrintCase& c, std::ostream* out) {
    *out << "write length " << c.radioMtu - 3 << ", frame size " << c.frameSize << (c.rich ? ", rich" : ", natural");
}

class WholePrintTest : public PrintImageTest, public testing::WithParamInterface<WholePrintCase> {};

TEST_P(WholePrintTest, TheImageArrivesWholeInPacketOrderAndPrints) {
    const WholePrintCase& c = GetParam();
    // Has to exist before the transfer, since the log is searched below for how the packets were
    // written.
    const LogCapture log;
    // The radio's MTU and the frame size are set before ready(), so that the connection and the
    // information fetch already work with them.
    printer_.radioSettings().mtu = c.radioMtu;
    settings().frameSize = c.frameSize;
    ready();
    const Image image = realJpeg();
    Peliko3DLut table;
    ASSERT_EQ(table.loadLutFile(), Peliko3DLut::kLoaded);
    // The expected bytes take the same way as the print: in rich mode first through the colour
    // table, then through the packetiser. The MTU is read from the connection, so this comes after
    // ready().
    const Bytes expected = packetiserJpeg(c.rich ? table.processLut(image) : image);

    service_.sendPrintImage(image, kSizeLimitKb,
                            c.rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT : PICTURE_OPTION::PICINF_PICOP_NONE, c.rich);
    scheduler_.advance(1s);

    // Rounds up for a partly filled last packet: with a frame size of 990, 990 bytes make one
    // packet and 991 make two.
    const std::size_t packets = (expected.size() + c.frameSize - 1) / c.frameSize;
    EXPECT_EQ(frameNamesSinceFetch(), transferFrames(packets));
    // Frame 5 is PRINT_IMAGE_DOWNLOAD_START in the list just compared. The picture option is its
    // byte 7 and the length starts at byte 10.
    const Bytes start = framesSinceFetch()[5];
    EXPECT_EQ(start[7], c.rich ? 0x08 : 0x00) << "the picture option";
    EXPECT_EQ(getUInt32(start, 10), expected.size()) << "the JPEG's own length";

    const Lines lines = take();
    EXPECT_THAT(linesWith(linesWith(lines, "did"), "IMAGE_TRANSFER"),
                ElementsAre(testing::EndsWith("didStart IMAGE_TRANSFER"), testing::EndsWith("didEnd IMAGE_TRANSFER")));
    const Lines progress = linesWith(lines, "taskRunning");
    // There is one progress line more than there are packets, as the row starts with a 0: three
    // packets would give four lines.
    ASSERT_EQ(progress.size(), packets + 1);
    EXPECT_THAT(progress.front(), testing::EndsWith("taskRunning 0 IMAGE_TRANSFER"));
    EXPECT_THAT(progress.back(), testing::EndsWith("taskRunning 100 IMAGE_TRANSFER"));
    // 100 may be reported only once, by the last line. Rounding up shortly before the end would
    // show it twice.
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(),
                            [](const std::string& line) { return line.find(" 100 ") != std::string::npos; }),
              1);

    // A packet whose frame fits one write goes out whole, any other in pieces.
    const bool split = c.frameSize + 11 > static_cast<std::uint32_t>(c.radioMtu - 3);
    // With a frame size of 171 the whole frame is 182 bytes, which just fits the write length of
    // MTU 185. It does not fit the 20 bytes of MTU 23, and 990 + 11 = 1001 fits neither. The log
    // must hold the text of the one way and not that of the other.
    EXPECT_THAT(log.entries(), testing::HasSubstr(split ? "\n171   " : "\n184   "));
    EXPECT_THAT(log.entries(), testing::Not(testing::HasSubstr(split ? "\n184   " : "\n171   ")));

    ASSERT_EQ(printer_.model().receivedImages().size(), 1u);
    EXPECT_EQ(printer_.model().receivedImages().front(), expected);
    EXPECT_LE(expected.size(), kLargestJpeg);
    EXPECT_NE(service_.task(), nullptr) << "kept for the copies";
}

// The first two cases send whole frames and the other three split them, so both ways of writing
// are covered.
INSTANTIATE_TEST_SUITE_P(WriteLengthsFrameSizesAndModes, WholePrintTest,
                         testing::Values(WholePrintCase{185, 171, false}, WholePrintCase{185, 171, true},
                                         WholePrintCase{185, 990, true}, WholePrintCase{23, 171, false},
                                         WholePrintCase{23, 990, true}));

TEST_F(PrintImageTest, RichModeSendsTheLookUpOfTheImageNotTheImage) {
    ready();
    const Image image = realJpeg();
    service_.sendPrintImage(image, kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_3DLUT, true);
    scheduler_.advance(1s);
    ASSERT_EQ(printer_.model().receivedImages().size(), 1u);
    // The plain image's JPEG is what natural mode would deliver. That the bytes are those of the
    // looked-up image is checked by the rich cases of WholePrintTest.
    EXPECT_NE(printer_.model().receivedImages().front(), packetiserJpeg(image));
}

TEST_F(PrintImageTest, ThreeCopiesTransferOnceAndPrintThreeTimes) {
    ready();
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);
    take();
    // Marks where the copies' frames begin, so that the transfer's own start frame is not counted
    // below.
    const std::size_t transferred = printer_.requests().size();

    Lines reports;
    for (int copy = 0; copy < 3; ++copy) {
        service_.startPrintImage();
        // Long enough for one copy to finish, so the next startPrintImage() does not meet a print
        // still running.
        scheduler_.advance(30s);
        const Lines lines = take();
        for (const std::string& line : lines) {
            // Progress lines are left out because their number depends on the polling; only the
            // start and end of each copy are compared.
            if (line.find(" PRINTING") != std::string::npos && line.find("taskRunning") == std::string::npos) {
                // Cuts the time off: "1900 ms didStart PRINTING" becomes "didStart PRINTING". The
                // 4 is the length of " ms ".
                reports.push_back(line.substr(line.find(" ms ") + 4));
            }
        }
    }
    EXPECT_THAT(reports, ElementsAre("didStart PRINTING", "didEnd PRINTING", "didStart PRINTING", "didEnd PRINTING",
                                     "didStart PRINTING", "didEnd PRINTING"));
    const auto all = printer_.requests();
    Lines afterTransfer;
    for (auto frame = all.begin() + static_cast<std::ptrdiff_t>(transferred); frame != all.end(); ++frame) {
        afterTransfer.push_back(frameName(*frame));
    }
    EXPECT_EQ(std::count(afterTransfer.begin(), afterTransfer.end(), "PRINT_IMAGE"), 3);
    EXPECT_EQ(std::count(afterTransfer.begin(), afterTransfer.end(), "PRINT_IMAGE_DOWNLOAD_START"), 0);
    EXPECT_EQ(printer_.model().receivedImages().size(), 1u);
    // Each copy takes one sheet of film. A single print leaves 9 in the tests below, so three
    // leave 7.
    EXPECT_EQ(settings().filmCount, 7);
    // The task is gone after a finished print, but lastPrintTask stays set, and startPrintImage()
    // could still print the second and third copies.
    EXPECT_EQ(service_.task(), nullptr);
    EXPECT_NE(service_.lastPrintTask, nullptr);
}

TEST_F(PrintImageTest, PrintProgressFollowsTheAnnouncedTimeAndStaysFullUntilThePrinterStops) {
    settings().printSeconds = 12;
    // The printer works on for longer than the 15 s that progress is measured against, so there is
    // a stretch in which progress is full and the print is not over.
    settings().busyTime = 25s;
    ready();
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);
    take();
    service_.startPrintImage();
    scheduler_.advance(5s);
    const Lines early = linesWith(take(), "taskRunning");
    ASSERT_FALSE(early.empty());
    // 15 s announced (12 plus 3); the last poll within 5 s is at 4.8 s: 10.2 s left, 68 % to go.
    EXPECT_THAT(early.back(), testing::EndsWith("taskRunning 32 PRINTING"));
    // Now 20 s into the print, the announced 15 s are used up. Progress has to stay at 100 and
    // must not end the task by itself.
    scheduler_.advance(15s);
    EXPECT_THAT(linesWith(take(), "taskRunning").back(), testing::EndsWith("taskRunning 100 PRINTING"));
    EXPECT_NE(service_.task(), nullptr) << "the printer still operates";
    scheduler_.advance(10s);
    // The print starts at 2100 ms and is polled every 800 ms. The printer stops at 27100 ms; the
    // poll at 26900 ms comes too early, so the one at 27700 ms is the first to see it.
    EXPECT_THAT(linesWith(take(), "didEnd PRINTING"), ElementsAre("27700 ms didEnd PRINTING"))
        << "the printer stops 25 s after the print command";
}

TEST_F(PrintImageTest, ABusyPrinterIsAskedAgainAfterItsPrintTimeAndTheTransferGoesOn) {
    ready();
    printer_.model().busyOnce();
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    // Has to cover the wait of 15 s before the printer is asked again, and the transfer after it.
    scheduler_.advance(20s);
    const Lines lines = take();
    EXPECT_THAT(linesWith(lines, "taskError"), ElementsAre("1100 ms taskError (1100, C2, E0001) IMAGE_TRANSFER"));
    // The false says that this error leaves the task open. An error that closed it would allow no
    // second attempt.
    EXPECT_EQ(delegate_->taskErrorsClosing, std::vector<bool>{false}) << "the printer is asked again";
    // The busy answer comes at 1100 ms, and 15000 ms later the transfer runs through at once,
    // which gives 16100.
    EXPECT_THAT(linesWith(lines, "didEnd IMAGE_TRANSFER"), ElementsAre("16100 ms didEnd IMAGE_TRANSFER"))
        << "asked again after the announced 12 s plus 3";
    EXPECT_EQ(printer_.model().receivedImages().size(), 1u);
}

TEST_F(PrintImageTest, ABusyAnswerToThePrintCommandIsOneOpenTaskErrorAndTheCommandAgainAfterThePrintTime) {
    // Short times let everything fit into the 30 s below: a wait of 2 + 3 = 5 s after the busy
    // answer, then the print itself.
    settings().printSeconds = 2;
    settings().busyTime = 2s;
    ready();
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);
    take();
    // Only the next print command gets the busy answer; the repeated one is answered normally.
    // Armed after the transfer, together with the emptied dialogue, so that the lines below belong
    // to the print alone.
    printer_.model().answerNextWith(SID::PRINT_IMAGE, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    const std::size_t before = printer_.requests().size();
    service_.startPrintImage();
    scheduler_.advance(30s);

    const Lines lines = take();
    EXPECT_THAT(linesWith(lines, "taskError"), ElementsAre(testing::EndsWith("taskError (1100, C2, E0001) PRINTING")));
    EXPECT_EQ(delegate_->taskErrorsClosing, std::vector<bool>{false}) << "the command is sent again";
    EXPECT_THAT(linesWith(lines, "didEnd PRINTING"), testing::SizeIs(1));
    std::vector<std::string> commands;
    const auto all = printer_.requests();
    for (auto frame = all.begin() + static_cast<std::ptrdiff_t>(before); frame != all.end(); ++frame) {
        // Status requests run before and after the print command, so the frames are filtered by
        // name before they are counted.
        if (frameName(*frame) == "PRINT_IMAGE") {
            commands.push_back(frameName(*frame));
        }
    }
    EXPECT_EQ(commands.size(), 2u) << "the busy answer, then the print";
    // The busy answer uses no film: two commands, but one sheet gone.
    EXPECT_EQ(settings().filmCount, 9);
}

TEST_F(PrintImageTest, TheAdapterSwitchedOffDuringTheTransferEndsIt) {
    ready();
    // Slows the packets down so that the transfer is still under way after a second. With
    // immediate replies it would be over before the adapter goes off. Set after ready(), it does
    // not slow the fetch.
    printer_.setReplyDelay(10ms);
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);
    server_.setAdapterState(CentralState::poweredOff);
    // Runs past the 15 s after which a silent printer is given up, so a late end of the transfer
    // would show as well.
    scheduler_.advance(20s);
    const Lines lines = take();
    EXPECT_THAT(lines, Contains(testing::HasSubstr("didChangeBluetoothState POWER_OFF")));
    EXPECT_THAT(lines, testing::Not(Contains(testing::HasSubstr("didEnd IMAGE_TRANSFER"))));
    EXPECT_TRUE(printer_.model().receivedImages().empty());
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(PrintImageTest, AnImageThatCannotBeEncodedOrLookedUpStartsNoTask) {
    ready();
    const std::size_t before = printer_.requests().size();
    // An empty image fails in two places, in the encoding in natural mode and in the look-up in
    // rich mode, and both must give the same error before a task exists.
    for (const bool rich : {false, true}) {
        EXPECT_EQ(refusal([&] {
                      service_.sendPrintImage(Image(), kSizeLimitKb,
                                              rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT
                                                   : PICTURE_OPTION::PICINF_PICOP_NONE,
                                              rich);
                  }),
                  "Invalid image");
    }
    // Gives a wrongly started task the time to send something; without it the frame count would
    // prove little.
    scheduler_.advance(1s);
    EXPECT_EQ(printer_.requests().size(), before);
    EXPECT_EQ(service_.task(), nullptr);
}

TEST(PrintLookUpTest, OnlyAWholeTableFileIsUsed) {
    QTemporaryDir folder;
    const QString shortFile = folder.filePath(QStringLiteral("short.bin"));
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Too few bytes for a whole table. The file opens and reads well, so it is the length that has
    // to be noticed.
    file.write(QByteArray(4096, '\x7f'));
    // Closing writes out what QFile still buffers, so the look-up finds all 4096 bytes on disk.
    file.close();
    const Image image(samples::photograph(40, 30));

    EXPECT_EQ(refusal([&] { printLookUp(image, shortFile); }), "Invalid image");
    EXPECT_EQ(refusal([&] { printLookUp(image, folder.filePath(QStringLiteral("missing.bin"))); }), "Invalid image");
    EXPECT_EQ(refusal([&] { printLookUp(image, std::nullopt); }), "Invalid image") << "no resource";

    const auto resource = resourcePath(QLatin1String(Peliko3DLut::kResourceName));
    // The path is dereferenced below, so a missing resource has to stop the test here.
    ASSERT_TRUE(resource);
    Peliko3DLut loaded;
    ASSERT_EQ(loaded.loadLutFile(*resource), Peliko3DLut::kLoaded);
    // A good file must give the same pixels as the table applied directly; the refusals above
    // alone would also pass if printLookUp() refused everything.
    EXPECT_EQ(printLookUp(image, resource).toQImage(), loaded.processLut(image).toQImage());
}

TEST_F(PrintImageTest, StartPrintImageWithoutAPrintTaskDoesNothing) {
    // The printer is connected and ready, so the missing task is the only thing that keeps the
    // print from starting. The dialogue also lists sent frames, so an empty one means neither a
    // frame nor a report.
    ready();
    service_.startPrintImage();
    scheduler_.advance(1s);
    EXPECT_THAT(take(), IsEmpty());
}

struct RefusalCase {
    std::string description;
    // Runs before the connection, so the changed settings are what the service learns in the
    // fetch.
    std::function<void(test::PrinterServiceFixture&, simulator::PrinterSettings&)> arrange;
    // When false, ready() is skipped and the service has no printer at the time of the call.
    bool connect;
    std::string error;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.description; }

class PrintRefusalTest : public PrintImageTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PrintRefusalTest, NothingIsSentAndNoTaskStays) {
    const RefusalCase& c = GetParam();
    c.arrange(*this, settings());
    if (c.connect) {
        ready();
    }
    // Counted after the fetch, so an equal count later means that the refused print sent no frame
    // of its own.
    const std::size_t before = printer_.requests().size();
    EXPECT_EQ(refusal([&] {
                  // Rich mode with the look-up option is used for all cases, because the case
                  // without the 3D look-up would have nothing to refuse otherwise.
                  service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_3DLUT, true);
              }),
              c.error);
    scheduler_.advance(1s);
    EXPECT_EQ(printer_.requests().size(), before);
    EXPECT_EQ(service_.task(), nullptr);
}

// A missing printer gives 1010; a connected one that does not fit gives 1006, whatever the reason.
// XR-9 is refused here although sendPrintImageData() accepts it, so the two calls do not share one
// list of models.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PrintRefusalTest,
    testing::Values(
        RefusalCase{"no printer", [](auto&, auto&) {}, false, "(1010, F3, E0001)"},
        RefusalCase{"another model", [](auto&, auto& s) { s.modelNumber = "XR-9"; }, true, "(1006, F3, E0001)"},
        RefusalCase{"no print capability", [](auto&, auto& s) { s.supportFunctionInfo = 0; }, true,
                    "(1006, F3, E0001)"},
        RefusalCase{"no 3D look-up", [](auto&, auto& s) { s.pictureOptions = 0; }, true, "(1006, F3, E0001)"}),
    [](const auto& info) { return test::testName(info.param.description); });

struct FaultCase {
    std::string description;
    std::function<void(simulator::SimulatedPrinter&, simulator::RadioServer&)> fault;
    // 2 s are enough for faults reported at once. Those that end in the watchdog need 20 s, as it
    // reports 15 s after the last progress.
    Scheduler::Duration runFor;
    // The report the fault ends in, and when.
    std::string report;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.description; }

class PrintFaultTest : public PrintImageTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(PrintFaultTest, TheTransferEndsWithItsReport) {
    const FaultCase& c = GetParam();
    ready();
    // Applied between the fetch and the send: earlier it would disturb the connection, and replies
    // counted from here would be other ones.
    c.fault(printer_, server_);
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(c.runFor);
    const Lines lines = take();
    // The whole line must match, its time included, so a report that comes too early or too late
    // fails too.
    EXPECT_THAT(lines, Contains(c.report));
    EXPECT_THAT(lines, testing::Not(Contains(testing::HasSubstr("didEnd IMAGE_TRANSFER"))));
    EXPECT_TRUE(printer_.model().receivedImages().empty());
    EXPECT_EQ(service_.task(), nullptr);
}

// Faults the printer names itself, and frame sizes out of range, are reported at 1100 ms, the time
// of the send. Where a usable reply is missing, the watchdog reports 1009 at 1100 + 15000 = 16100
// ms; a bad checksum counts as such a missing reply. The numbers given to replaceReply() follow
// the order of transferFrames(): 1 is the battery information and 3 the first printer status.
// Frame size 0 has to be refused before it is used to divide the image into packets.
INSTANTIATE_TEST_SUITE_P(
    Faults, PrintFaultTest,
    testing::Values(
        FaultCase{"no film", [](auto& p, auto&) { p.model().settings().filmCount = 0; }, 2s,
                  "1100 ms taskError (1100, B2, E0001) IMAGE_TRANSFER"},
        FaultCase{"cover open", [](auto& p, auto&) { p.model().settings().coverOpen = true; }, 2s,
                  "1100 ms taskError (1100, B0, E0001) IMAGE_TRANSFER"},
        FaultCase{"low battery", [](auto& p, auto&) { p.model().settings().batteryPercent = 5; }, 2s,
                  "1100 ms taskError (1100, 90, E0001) IMAGE_TRANSFER"},
        FaultCase{"disconnection at packet 40", [](auto& p, auto&) { p.disconnectAtPacket(40); }, 2s,
                  "1100 ms didDisconnectDevice PELIKO-P-A3-0001 (1003, F3, DE005)"},
        FaultCase{"silence", [](auto& p, auto&) { p.silenceAfter(p.requests().size() + 10); }, 20s,
                  "16100 ms taskError (1009, F3, E0001) IMAGE_TRANSFER"},
        FaultCase{"failure on a packet acknowledgement",
                  [](auto& p, auto&) { p.model().answerNextWith(SID::PRINT_IMAGE_DOWNLOAD, std::nullopt,
                                                                PelikoResult::PARAMETER_ERROR); },
                  2s, "1100 ms taskError (1100, 81, E0001) IMAGE_TRANSFER"},
        FaultCase{"bad checksum on a packet acknowledgement",
                  [](auto& p, auto&) { p.corruptChecksumOfReply(p.replies().size() + 12); }, 20s,
                  "16100 ms taskError (1009, F3, E0001) IMAGE_TRANSFER"},
        // The chain of information requests goes on only on OK: a reply that
        // tells nothing stops it without a report, and the watchdog ends it.
        FaultCase{"a battery reply shorter than a frame",
                  [](auto& p, auto&) { p.replaceReply(1, Bytes{0x61, 0x42, 0x00}); }, 20s,
                  "16100 ms taskError (1009, F3, E0001) IMAGE_TRANSFER"},
        FaultCase{"another command's reply to the printer status",
                  [](auto& p, auto&) { p.replaceReply(3, simulator::replyFrame(SID::BLE_CONNECT, PelikoResult::OK)); },
                  20s, "16100 ms taskError (1009, F3, E0001) IMAGE_TRANSFER"},
        FaultCase{"frame size 0", [](auto& p, auto&) { p.model().settings().frameSize = 0; }, 2s,
                  "1100 ms taskError (1005, F3, E0001) IMAGE_TRANSFER"},
        FaultCase{"frame size 70000", [](auto& p, auto&) { p.model().settings().frameSize = 70000; }, 2s,
                  "1100 ms taskError (1005, F3, E0001) IMAGE_TRANSFER"}),
    [](const auto& info) { return test::testName(info.param.description); });

// After startPrintImage() the printer's replies are: the printer status (1),
// the print command (2), then the status polls (3 on).
constexpr std::size_t kPrintCommandReply = 2;
constexpr std::size_t kFirstPollReply = 3;

struct PrintPhaseReplyCase {
    std::string description;
    // Counted from 1 at the moment the damage is applied, which is right before startPrintImage().
    std::size_t reply;
    // Applied to the printer at `reply`.
    std::function<void(simulator::SimulatedPrinter&, std::size_t reply)> damage;
};

void PrintTo(const PrintPhaseReplyCase& c, std::ostream* out) { *out << c.description; }

const auto kShortFrame = [](simulator::SimulatedPrinter& p, std::size_t n) { p.replaceReply(n, Bytes{0x61, 0x42, 0x00}); };
// A complete OK reply to the print command in which just the first byte is changed. Length,
// command and result would pass, so the signature itself has to be checked.
const auto kUnsignedFrame = [](simulator::SimulatedPrinter& p, std::size_t n) {
    Bytes frame = simulator::replyFrame(SID::PRINT_IMAGE, PelikoResult::OK, Bytes{0x0C});
    frame[0] = 'x';
    p.replaceReply(n, frame);
};

// A print whose reply of the case is damaged.
class DamagedPrintReplyTest : public PrintImageTest, public testing::WithParamInterface<PrintPhaseReplyCase> {
protected:
    // The dialogue from the print's start, after the image went over, for 30 s.
    Lines printWithTheDamage() {
        ready();
        service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
        scheduler_.advance(1s);
        take();
        // The order matters: the transfer must be over, or its replies would use up the count, and
        // the print must not have begun, or the reply to damage might be gone already.
        GetParam().damage(printer_, GetParam().reply);
        service_.startPrintImage();
        scheduler_.advance(30s);
        return take();
    }
};

class PrintCommandReplyTest : public DamagedPrintReplyTest {};

// Bytes that are no reply to the print command end the task with an error of
// the link; they never reach past it.
TEST_P(PrintCommandReplyTest, ThatIsNoReplyEndsTheTaskWithAnInvalidResponse) {
    const Lines lines = printWithTheDamage();
    EXPECT_THAT(linesWith(lines, "taskError"), ElementsAre(testing::EndsWith("taskError (1005, F3, E0001) PRINTING")));
    // The start is reported only once the printer has accepted the command, so a reply that cannot
    // be read must not bring it about.
    EXPECT_THAT(lines, testing::Not(Contains(testing::HasSubstr("didStart PRINTING"))));
    EXPECT_EQ(service_.task(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Replies, PrintCommandReplyTest,
                         testing::Values(PrintPhaseReplyCase{"shorter than a frame", kPrintCommandReply, kShortFrame},
                                         PrintPhaseReplyCase{"without the reply signature", kPrintCommandReply,
                                                             kUnsignedFrame}),
                         [](const auto& info) { return test::testName(info.param.description); });

// The virtual time of a dialogue line, "1900 ms -> ...".
long millisecondsOf(const std::string& line) { return std::stol(line.substr(0, line.find(' '))); }

class StatusPollReplyTest : public DamagedPrintReplyTest {};

// The status record still holds what the printer said before the print
// command ("not operating"), so a poll reply that tells nothing must not end
// a print that is going fine: the printer is polled again 0.8 s later.
TEST_P(StatusPollReplyTest, ThatTellsNothingIsPolledAgainAndThePrintEndsNormally) {
    const Lines lines = printWithTheDamage();
    // The damaged reply is passed over silently; an error line here would tell the user of a
    // failure although the print goes on.
    EXPECT_THAT(linesWith(lines, "taskError"), IsEmpty());
    EXPECT_THAT(linesWith(lines, "didEnd PRINTING"), testing::SizeIs(1));
    EXPECT_EQ(service_.task(), nullptr);
    // One sheet is gone, so the print command was carried out once and was not repeated because of
    // the damaged poll.
    EXPECT_EQ(settings().filmCount, 9);

    // The search starts at the print command because a status request also goes out before it,
    // which would be taken for the first poll. Without a print command the list is empty and the
    // size check below fails.
    const Lines afterCommand = linesWith(Lines(std::find_if(lines.begin(), lines.end(),
                                                            [](const std::string& line) {
                                                                return line.find("-> PRINT_IMAGE") != std::string::npos;
                                                            }),
                                               lines.end()),
                                         "-> SUPPORT_FUNCTION_INFO 02");
    ASSERT_GE(afterCommand.size(), 2u);
    // Entry 0 is the poll with the damaged reply and entry 1 the next. A gap of 800 ms is the
    // normal polling step, so the damage causes neither an immediate repeat nor a wait for the
    // watchdog.
    EXPECT_EQ(millisecondsOf(afterCommand[1]) - millisecondsOf(afterCommand[0]), 800)
        << "the damaged poll is followed by the next one 0.8 s later";
}

// Each case leaves the poll without a usable status in another way. The second and third are
// well-formed frames with result OK, so OK alone must not be taken as news about the print: the
// command and the information type have to match the request too.
INSTANTIATE_TEST_SUITE_P(
    Replies, StatusPollReplyTest,
    testing::Values(
        PrintPhaseReplyCase{"a bad checksum", kFirstPollReply,
                            [](simulator::SimulatedPrinter& p, std::size_t n) { p.corruptChecksumOfReply(n); }},
        PrintPhaseReplyCase{"another command",
                            kFirstPollReply,
                            [](simulator::SimulatedPrinter& p, std::size_t n) {
                                p.replaceReply(n, simulator::replyFrame(SID::BLE_CONNECT, PelikoResult::OK));
                            }},
        PrintPhaseReplyCase{"another information type",
                            kFirstPollReply,
                            [](simulator::SimulatedPrinter& p, std::size_t n) {
                                p.replaceReply(n, simulator::replyFrame(SID::SUPPORT_FUNCTION_INFO, PelikoResult::OK,
                                                                        Bytes{0x01, 0x00, 0x00, 0x00, 0x00}));
                            }},
        PrintPhaseReplyCase{"shorter than a frame", kFirstPollReply, kShortFrame}),
    [](const auto& info) { return test::testName(info.param.description); });

} // namespace
} // namespace peliko
