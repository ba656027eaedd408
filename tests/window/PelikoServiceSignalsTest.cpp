/*
 * Checks the adapter that turns the service's delegate calls into Qt signals. A table pairs each
 * delegate call with the signal it must become, and the fixture attaches a spy to every signal the
 * adapter class declares, found through its meta-object. Running a table entry against all spies
 * shows both that the right signal came and that no other did. Further tests look at the passed
 * arguments and at the path from the service through its delegate pointer.
 */
#include "tests/window/FakeCentral.h"
#include "window/Service/PelikoServiceSignals.h"

#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace peliko {
namespace {

using Report = std::function<void(PelikoServiceDelegate& delegate, PelikoService& service)>;

// The signal name is also the key of its spy in the fixture's map, so it must match the declared
// name letter for letter.
struct ReportCase {
    const char* signal;
    Report report;
};

const PelikoError kError(PelikoErrorCode::CONNECTION_LOSE, PelikoResult::UNKNOWN,
                         supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY);

// Every report of the delegate, in the delegate's order, with the one signal it must become.
std::vector<ReportCase> reportCases() {
    // A default-made pointer is enough, as the adapter only passes it on. Its type still matters:
    // many reports share the name pelikoService and are told apart by their argument types, so a
    // disconnection carries an optional error and a failed connect an exception pointer. The
    // lambdas copy it because they outlive this function.
    const PeripheralPtr none;
    return {
        {"didStartScanning", [](auto& d, auto& s) { d.pelikoService(s, true, std::nullopt); }},
        {"didFound", [none](auto& d, auto& s) { d.pelikoServiceDidFound(s, none); }},
        {"didUpdate", [none](auto& d, auto& s) { d.pelikoServiceDidUpdate(s, none); }},
        {"didConnect", [none](auto& d, auto& s) { d.pelikoServiceDidConnect(s, none); }},
        {"didFetchConnectedDeviceDetails",
         [none](auto& d, auto& s) { d.pelikoServiceDidFetchConnectedDeviceDetails(s, none); }},
        {"didDisconnectDevice",
         [none](auto& d, auto& s) { d.pelikoService(s, none, std::optional<PelikoError>(kError)); }},
        {"didFailToConnect",
         [none](auto& d, auto& s) { d.pelikoService(s, none, std::make_exception_ptr(kError)); }},
        {"didUpdateDeviceName", [none](auto& d, auto& s) { d.pelikoServiceDidUpdateDeviceName(s, none); }},
        {"taskDidStart", [](auto& d, auto& s) { d.pelikoServiceDidStart(s, PelikoTask::IMAGE_TRANSFER); }},
        {"taskRunning", [](auto& d, auto& s) { d.pelikoService(s, 42, PelikoTask::IMAGE_TRANSFER); }},
        {"taskError", [](auto& d, auto& s) { d.pelikoService(s, kError, PelikoTask::IMAGE_TRANSFER, true); }},
        {"taskDidEnd", [](auto& d, auto& s) { d.pelikoServiceDidEnd(s, PelikoTask::INFO); }},
        {"didFoundAudioMorvi", [](auto& d, auto& s) { d.pelikoService(s, PelikoResult::OK); }},
        {"didFinishDownloadingAudioMorvi",
         [](auto& d, auto& s) { d.pelikoService(s, std::shared_ptr<AudioMorviData>(), true); }},
        {"didUpdatePrinterZoom", [](auto& d, auto& s) { d.pelikoService(s, std::shared_ptr<PrinterOriginals>()); }},
        {"didUpdatePrinterMode", [](auto& d, auto& s) { d.pelikoServiceDidUpdatePrinterMode(s, true); }},
        {"didCapture", [](auto& d, auto& s) { d.pelikoServiceDidCapture(s, true); }},
        {"displayPrinterInformation",
         [](auto& d, auto& s) { d.pelikoService(s, std::shared_ptr<PelikoPrinterInfo>()); }},
        {"didDownloadSubTotalLog", [](auto& d, auto& s) { d.pelikoService(s, std::shared_ptr<SubTotalLogInfo>(), 3); }},
        {"didDownloadDateLog",
         [](auto& d, auto& s) {
             d.pelikoService(s, std::shared_ptr<DateLogInfo>(), CAMERA_LOG_DATE_TYPE::PRINT_DATE);
         }},
        {"didDownloadFilterLog",
         [](auto& d, auto& s) {
             d.pelikoService(s, std::shared_ptr<FilterLogInfo>(), CAMERA_LOG_FILTER_TYPE::PRINT_FILTER);
         }},
        {"requestResponseLog",
         [](auto& d, auto& s) { d.pelikoService(s, std::string("request"), PelikoTask::INFO); }},
        {"didReceiveResponse",
         [](auto& d, auto& s) { d.pelikoServiceDidReceiveResponse(s, std::any(7), PelikoTask::INFO); }},
        {"didChangeBluetoothState",
         [](auto& d, auto& s) {
             d.pelikoService(s, BluetoothState::POWER_OFF, std::optional<PelikoError>(kError));
         }},
    };
}

class PelikoServiceSignalsTest : public testing::Test {
protected:
    PelikoServiceSignalsTest() {
        const QMetaObject& meta = PelikoServiceSignals::staticMetaObject;
        // Starting at methodOffset leaves out what is inherited from QObject, such as destroyed,
        // so the map holds the adapter's own signals alone.
        for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
            const QMetaMethod method = meta.method(index);
            if (method.methodType() == QMetaMethod::Signal) {
                // Keyed by name without the signature: emplace would ignore a second signal of the
                // same name, so the names must be unique.
                spies_.emplace(method.name().toStdString(), std::make_unique<QSignalSpy>(&reports_, method));
            }
        }
    }

    // The names of the signals emitted since the last call, and clears them.
    std::vector<std::string> takeEmitted() {
        std::vector<std::string> emitted;
        // The map is walked in name order, not in order of emission. A name is added once per
        // emission, so a signal sent twice appears twice and fails the comparison with a single
        // name.
        for (auto& [name, spy] : spies_) {
            for (int i = 0; i < spy->count(); ++i) {
                emitted.push_back(name);
            }
        }
        return emitted;
    }

    PelikoService service_{[] { return std::make_unique<test::FakeCentral>(); }};
    // Declared before the spies, so they are destroyed first, while the object they watch still
    // exists.
    PelikoServiceSignals reports_;
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies_;
};

TEST_F(PelikoServiceSignalsTest, EveryReportBecomesOneSignalOfItsOwnNameWithTheServiceFirst) {
    const std::vector<ReportCase> cases = reportCases();
    // Both counts are pinned: a signal added to the adapter fails here until the table gains an
    // entry for it and the numbers are raised.
    ASSERT_EQ(cases.size(), 24u);
    ASSERT_EQ(spies_.size(), 24u);
    for (const ReportCase& report : cases) {
        for (auto& [name, spy] : spies_) {
            // Spies add up what they hear, so they are emptied before each report; what is found
            // afterwards belongs to that report alone.
            spy->clear();
        }
        report.report(reports_, service_);
        EXPECT_EQ(takeEmitted(), std::vector<std::string>{report.signal});
        const QSignalSpy& spy = *spies_.at(report.signal);
        ASSERT_EQ(spy.count(), 1) << report.signal;
        // The report takes the service by reference and the signal carries its address, so the
        // pointer must be this very object and not a copy.
        EXPECT_EQ(spy.at(0).at(0).value<PelikoService*>(), &service_) << report.signal;
    }
}

TEST_F(PelikoServiceSignalsTest, TheArgumentsArePassedOnAsReported) {
    // Entry 9, counted from 0, is taskRunning. Reordering the table breaks this index and the 5
    // used below for didDisconnectDevice.
    reportCases()[9].report(reports_, service_);
    const QSignalSpy& running = *spies_.at("taskRunning");
    ASSERT_EQ(running.count(), 1);
    // Argument 0 is the service, so the progress of 42 comes at 1 and the task at 2.
    EXPECT_EQ(running.at(0).at(1).toInt(), 42);
    EXPECT_EQ(running.at(0).at(2).value<PelikoTask>(), PelikoTask::IMAGE_TRANSFER);

    reportCases()[5].report(reports_, service_);
    const QSignalSpy& disconnected = *spies_.at("didDisconnectDevice");
    ASSERT_EQ(disconnected.count(), 1);
    // Here the device sits at 1 and the error at 2; the whole optional is compared, so the error
    // must arrive equal to the one reported.
    EXPECT_EQ(disconnected.at(0).at(2).value<std::optional<PelikoError>>(), std::optional<PelikoError>(kError));
}

TEST_F(PelikoServiceSignalsTest, TheServiceHandsItsReportsToTheAdapterAsItsDelegate) {
    // The delegate is assigned from a shared pointer, which the fixture's member cannot supply;
    // the local pointer also keeps the adapter alive for the whole test.
    auto receiver = std::make_shared<PelikoServiceSignals>();
    QSignalSpy stateChanges(receiver.get(), &PelikoServiceSignals::didChangeBluetoothState);
    service_.delegate = receiver;
    // Called on the service, not on the adapter, so the signal can arrive only through the
    // delegate set above.
    service_.didChangeBluetoothState(BluetoothState::POWER_OFF, kError);
    ASSERT_EQ(stateChanges.count(), 1);
    EXPECT_EQ(stateChanges.at(0).at(1).value<BluetoothState>(), BluetoothState::POWER_OFF);
}

} // namespace
} // namespace peliko
