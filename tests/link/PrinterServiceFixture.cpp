/*
 * Records a printer service's traffic and reports as lines of text, and builds the service,
 * virtual radio and simulated printer that tests run on. Frames from the printer's transcript,
 * calls to the delegate and notifications on the error bus all end in Dialogue::add, so one list
 * shows them in the order they happened. In the fixture they share one virtual scheduler, whose
 * time the connecting methods advance by fixed steps, which makes the time stamps exact enough to
 * compare. The server must listen before a test connects, and taking the lines empties the list.
 */
#include "PrinterServiceFixture.h"

#include "core/NotificationSender.h"
#include "link/Service/BTConnectionService.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "protocol/SID.h"
#include "tests/link/RecordingPrinterService.h"

#include <QSettings>

#include <numeric>

namespace peliko::test {
namespace {

// Offset of the first payload byte. In a reply that byte is the result code; in either direction
// the frame's last byte is the checksum and not payload.
constexpr std::size_t kPayloadStart = 6;

// A code outside the table is written as "result" and its hex value, so an unexpected reply still
// gives a line that can be told from the named ones.
std::string resultName(std::uint8_t raw) {
    static constexpr std::pair<PelikoResult, const char*> kNames[] = {
        {PelikoResult::OK, "OK"},
        {PelikoResult::PELIKO_INVALID_SID, "PELIKO_INVALID_SID"},
        {PelikoResult::PARAMETER_ERROR, "PARAMETER_ERROR"},
        {PelikoResult::BATTERY_SHORTAGE, "BATTERY_SHORTAGE"},
        {PelikoResult::NO_FILM_REMAINING, "NO_FILM_REMAINING"},
        {PelikoResult::NOW_PRINTING_ERROR, "NOW_PRINTING_ERROR"},
    };
    for (const auto& [result, name] : kNames) {
        if (rawValue(result) == raw) {
            return name;
        }
    }
    return "result " + hexBytes(Bytes{raw});
}

// The command is in bytes 4 and 5, so the frame must hold at least six bytes. addFrame handles
// shorter replies before it gets here.
std::string commandName(const Bytes& frame) { return std::string(SID::parse(frame[4], frame[5]).stringValue()); }

// Keeps a missing device, "(none)", apart from a device that has no name, "(no name)".
std::string nameOf(const PeripheralPtr& device) { return device ? device->name().value_or("(no name)") : "(none)"; }

std::string withError(std::string line, const std::optional<PelikoError>& error) {
    if (error) {
        line += ' ';
        line += errorText(*error);
    }
    return line;
}

} // namespace

// The table is built by including the task list with a macro that turns each entry into its
// spelling. The task's value is the index, so the enumerators must count up from 0 in the order of
// that list. The views point to string literals and stay valid.
std::string_view nameOf(PelikoTask task) {
    static constexpr std::string_view kNames[] = {
#define PELIKO_TASK(name, text) #name,
#include "protocol/PelikoTasks.def"
#undef PELIKO_TASK
    };
    return kNames[static_cast<std::size_t>(task)];
}

// Time counts from the dialogue's construction and is cut to whole milliseconds, so 1.9 ms is
// written as "1 ms".
void Dialogue::add(const std::string& line) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - start_);
    lines_.push_back(std::to_string(elapsed.count()) + " ms " + line);
}

// Writes requests with "->" and replies with "<-"; entries of another kind add no line. The test
// for short replies has to come before the general reply branch, which reads the bytes at offsets
// 4 to 6.
void Dialogue::addFrame(const simulator::TranscriptEntry& entry) {
    const Bytes& frame = entry.bytes;
    if (entry.kind == simulator::TranscriptEntry::Kind::request) {
        // Takes what lies between the header and the checksum: an 8-byte frame has one payload
        // byte, a 7-byte frame none. The frame must have at least 7 bytes for this range to be
        // valid.
        const Bytes payload(frame.begin() + kPayloadStart, frame.end() - 1);
        std::string line = "-> " + commandName(frame);
        if (!payload.empty()) {
            line += ' ';
            line += hexBytes(payload);
        }
        add(line);
    } else if (entry.kind == simulator::TranscriptEntry::Kind::reply && frame.size() <= kPayloadStart) {
        // A test's stand-in for a reply, too short to name a command.
        add("<- " + hexBytes(frame) + " (no frame)");
    } else if (entry.kind == simulator::TranscriptEntry::Kind::reply) {
        // The sum over the whole frame, checksum included, must end in 0xFF. If the other bytes
        // add up to 0x123, the checksum has to be 0xDC, giving 0x1FF. Starting from 0u keeps the
        // sum from wrapping at one byte.
        const bool checksumHolds = (std::accumulate(frame.begin(), frame.end(), 0u) & 0xFF) == 0xFF;
        add("<- " + commandName(frame) + " " + resultName(frame[kPayloadStart]) +
            (checksumHolds ? "" : " (bad checksum)"));
    }
}

// The list stays as it is when no line holds the marker.
void Dialogue::dropThrough(std::string_view marker) {
    const auto found = std::find_if(lines_.begin(), lines_.end(),
                                    [&](const std::string& line) { return line.find(marker) != std::string::npos; });
    if (found != lines_.end()) {
        lines_.erase(lines_.begin(), found + 1);
    }
}

// Compares addresses, so it tells whether the report names the very service this delegate was made
// for. A report from another one is kept and marked, which makes a comparison of the lines fail
// visibly.
void RecordingDelegate::record(const PelikoService& service, const std::string& line) {
    dialogue_.add(&service == &service_ ? line : line + " (another service)");
}

void RecordingDelegate::pelikoService(PelikoService& service, bool didStart, const std::optional<PelikoError>& error) {
    record(service, withError(didStart ? "didStart true" : "didStart false", error));
}

void RecordingDelegate::pelikoServiceDidFound(PelikoService& service, const PeripheralPtr& didFound) {
    record(service, "didFound " + nameOf(didFound));
}

void RecordingDelegate::pelikoServiceDidUpdate(PelikoService& service, const PeripheralPtr& didUpdate) {
    record(service, "didUpdate " + nameOf(didUpdate));
}

void RecordingDelegate::pelikoServiceDidConnect(PelikoService& service, const PeripheralPtr& didConnect) {
    record(service, "didConnect " + nameOf(didConnect));
}

void RecordingDelegate::pelikoServiceDidFetchConnectedDeviceDetails(PelikoService& service,
                                                                    const PeripheralPtr& device) {
    record(service, "didFetchConnectedDeviceDetails " + nameOf(device));
}

void RecordingDelegate::pelikoService(PelikoService& service, const PeripheralPtr& didDisconnectDevice,
                                      const std::optional<PelikoError>& error) {
    record(service, withError("didDisconnectDevice " + nameOf(didDisconnectDevice), error));
}

void RecordingDelegate::pelikoService(PelikoService& service, const PeripheralPtr& didFailToConnect,
                                      std::exception_ptr error) {
    std::string line = "didFailToConnect " + nameOf(didFailToConnect);
    // An exception_ptr gives access to its error only by being rethrown, so it must not be null
    // here. An error of a type other than PelikoError leaves this method before the line is
    // recorded.
    try {
        std::rethrow_exception(error);
    } catch (const PelikoError& failure) {
        line += ' ';
        line += errorText(failure);
    }
    record(service, line);
}

void RecordingDelegate::pelikoServiceDidUpdateDeviceName(PelikoService& service, const PeripheralPtr& device) {
    record(service, "didUpdateDeviceName " + nameOf(device));
}

void RecordingDelegate::pelikoServiceDidStart(PelikoService& service, PelikoTask didStart) {
    record(service, "didStart " + std::string(nameOf(didStart)));
}

void RecordingDelegate::pelikoService(PelikoService& service, int taskRunning, PelikoTask task) {
    record(service, "taskRunning " + std::to_string(taskRunning) + " " + std::string(nameOf(task)));
}

void RecordingDelegate::pelikoService(PelikoService& service, const PelikoError& taskError, PelikoTask task,
                                      bool closesTask) {
    // The flag is not part of the line, so a test reads it here: entry n belongs to the nth task
    // error reported.
    taskErrorsClosing.push_back(closesTask);
    record(service, "taskError " + errorText(taskError) + " " + std::string(nameOf(task)));
}

void RecordingDelegate::pelikoServiceDidEnd(PelikoService& service, PelikoTask didEnd) {
    record(service, "didEnd " + std::string(nameOf(didEnd)));
}

void RecordingDelegate::pelikoService(PelikoService& service, BluetoothState didChangeBluetoothState,
                                      const std::optional<PelikoError>& connectionError) {
    // Only POWER_OFF is spelled out; every other state gives the same text.
    record(service, withError(didChangeBluetoothState == BluetoothState::POWER_OFF ? "didChangeBluetoothState POWER_OFF"
                                                                                   : "didChangeBluetoothState other",
                              connectionError));
}

void RecordingDelegate::pelikoService(PelikoService& service, PelikoResult didFoundAudioMorvi) {
    record(service, "didFoundAudioMorvi " + resultName(rawValue(didFoundAudioMorvi)));
}

void RecordingDelegate::pelikoService(PelikoService& service,
                                      const std::shared_ptr<AudioMorviData>& didFinishDownloadingAudioMorvi,
                                      bool isDataCompleted) {
    // The line shows only the flag; the record itself is kept, shared with the service's pointer,
    // so a test can look into it after the call.
    downloadedUploads.push_back(didFinishDownloadingAudioMorvi);
    record(service, std::string("didFinishDownloadingAudioMorvi ") + (isDataCompleted ? "true" : "false"));
}

// The service gets a factory for its central that uses the path and the scheduler, both of which
// are declared, and so initialized, before it. The delegate comes last because it refers to the
// dialogue and the service.
PrinterServiceFixture::PrinterServiceFixture()
    : path_(folder_.filePath(QStringLiteral("radio"))), printer_({}, {}, scheduler_),
      service_([this] { return std::make_unique<radio::VirtualRadioCentral>(path_, scheduler_); }),
      delegate_(std::make_shared<RecordingDelegate>(dialogue_, service_)) {
    // Settings outlive a test, so they are emptied to keep one test's values out of the next.
    QSettings(UserDefaults::kOrganization, UserDefaults::kApplication).clear();
    // With no interval between advertisements, connect() can find the printer by running due work
    // alone, without moving the virtual time.
    server_.setAdvertisingInterval(Scheduler::Duration::zero());
    server_.addPeripheral(printer_);
    printer_.setTranscriptListener([this](const simulator::TranscriptEntry& entry) { dialogue_.addFrame(entry); });
    service_.delegate = delegate_;
    // The bus is one shared object that outlives the fixture, so the connection is kept for the
    // destructor to undo.
    errorBus_ = QObject::connect(&NotificationSender::shared(), &NotificationSender::errorNotification,
                                 [this](const ErrorNotification& notification) {
                                     // The error is a variant: a PelikoResult is written by name,
                                     // any other alternative as "connection code".
                                     const auto* result = std::get_if<PelikoResult>(&notification.error);
                                     dialogue_.add("errorBus " + rawValue(notification.group).toStdString() + " " +
                                                   std::to_string(notification.errorType) + " " +
                                                   (result ? resultName(rawValue(*result)) : "connection code"));
                                 });
}

// Runs before the members are destroyed. Without it a later notification would call the lambda
// with a fixture that is gone.
PrinterServiceFixture::~PrinterServiceFixture() { QObject::disconnect(errorBus_); }

// Listening is done here and not in the constructor because ASSERT_TRUE returns from the function
// and does not compile in a constructor.
void PrinterServiceFixture::SetUp() { ASSERT_TRUE(server_.listen(path_)); }

void PrinterServiceFixture::connect() {
    service_.startScanning();
    // Runs what is already due, which brings in the advertisement while the time stays the same.
    scheduler_.runDue();
    ASSERT_FALSE(service_.devices().empty());
    service_.connectDevice(service_.devices().front());
    // Gives the connection a full second of virtual time; the lines up to its report are then
    // dropped. A failed assertion above ends only this method, not the test that called it.
    scheduler_.advance(std::chrono::seconds(1));
    dialogue_.dropThrough("didConnect");
}

void PrinterServiceFixture::connectAndFetch() {
    connect();
    scheduler_.advance(std::chrono::milliseconds(100));
    const std::vector<std::string> fetch = take();
    ASSERT_FALSE(fetch.empty());
    // One second in connect() and 100 ms here make the stamp 1100 ms. The check fixes both the
    // time of the fetch's end and that nothing is reported after it, and since take() emptied the
    // dialogue, the test starts with no lines.
    ASSERT_EQ(fetch.back(), "1100 ms didFetchConnectedDeviceDetails PELIKO-P-A3-0001");
}

} // namespace peliko::test
