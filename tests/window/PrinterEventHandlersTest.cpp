/*
 * Hands the reports of a printer service to PrinterEventHandlers and checks what they do to the
 * window's model, the analytics events, the log and the exit status. A test first sets the state
 * that decides the outcome (stage, consent, Bluetooth power, connected printer), then sends a
 * report through reports_, and reads the results from model_ and the recording fakes. That order
 * matters, because the handlers look at this state when a report arrives. Most cases are rows of
 * tables, where the same report leads to different alerts and events depending on the stage and
 * the consent.
 */
#include "core/ConfigDatas/Config.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "tests/imaging/LogCapture.h"
#include "tests/support/TestNames.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/FakeCentral.h"
#include "tests/window/FakePeripheral.h"
#include "tests/window/PrintFlowFixture.h"
#include "tests/window/RecordingAnalytics.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PrinterEventHandlers.h"
#include "window/Service/PelikoServiceSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

namespace peliko {
namespace {

using Stage = AppState::Stage;
using S = supplementaryErrorrResult;
using R = PelikoResult;
using test::FakePeripheral;

// The handlers on the reports of a printer service whose central finds and
// connects nothing: each test hands the reports in itself.
class PrinterEventHandlersTest : public testing::Test {
protected:
    PrinterEventHandlersTest() {
        // These two make up the "QZ731-70420815" at the end of the print_failure events.
        model_.printerInfo().setDeviceModelNumber(QStringLiteral("QZ731"));
        model_.printerInfo().setDeviceSerialNumber(QStringLiteral("70420815"));
    }

    void setStage(Stage stage) { model_.notificationHandler().appState().setStage(stage); }
    // The consent is held by a shared object, not by the model, so it has to be set there for the
    // handlers to see it.
    void setConsent(bool consent) {
        DatasForPostHog::shared().selectedLogCollection =
            rawValue(consent ? AgreeLogCollection::Agree : AgreeLogCollection::Disagree);
    }
    std::vector<std::string> events() const {
        std::vector<std::string> lines;
        for (const QString& event : analytics_.events) {
            lines.push_back(event.toStdString());
        }
        return lines;
    }
    std::optional<CustomMessage> alertOf(MessageGroup group) {
        return model_.notificationHandler().messageManager().getMessage(group);
    }
    // The printer of the job, connected and remembered as the handlers remember it.
    std::shared_ptr<FakePeripheral> connectedPrinter() {
        auto printer = FakePeripheral::make("PELIKO-P-A3-0001", PeripheralState::connected);
        DeviceList& devices = model_.connectedDeviceDisplay();
        devices.setScannedBLEDevices({printer});
        devices.setConnectedDevice(printer);
        devices.setPreviousDevice(printer);
        devices.setConnectedDeviceName(QStringLiteral("PELIKO-P-A3-0001"));
        // A static member, like errorCode, so it belongs to the whole process and not to this
        // model.
        PrinterInfo::peripheralDevice = printer;
        model_.printerStatusInstance().setSpinnerFlag(true);
        return printer;
    }

    // The order of these members matters. fresh_ and the scheduler are in place before the service
    // and the model are built, the three objects that model_ is given come before it, and
    // handlers_ comes last because it takes model_ and analytics_. They are destroyed in the
    // reverse order.
    test::FreshProcessState fresh_;
    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_{scheduler_};
    PelikoService service_{[] { return std::make_unique<test::FakeCentral>(); }};
    // pelikoService is one name for several reports: a task's error, its progress, a
    // disconnection, a failed connection and a change of Bluetooth. The types of the arguments
    // choose between them.
    PelikoServiceSignals reports_;
    test::FakeBluetoothPower power_;
    test::RecordingExit exit_;
    test::RecordingAnalytics analytics_;
    MainViewModel model_{{reports_, power_, exit_}};
    PrinterEventHandlers handlers_{model_, analytics_};
};

// One device found by a scan that already has PELIKO-P-A3-0001 in its list, and whether it joins
// that list.
struct FoundCase {
    const char* name;
    std::optional<std::string> ownName;
    // The name the scan recorded for the device, when it recorded one.
    std::optional<std::optional<std::string>> advertisedName;
    bool listed;
};

void PrintTo(const FoundCase& row, std::ostream* out) { *out << row.name; }

// The recorded name, when there is one, replaces the device's own name even if it is empty or
// absent. So "Vexa" is listed for its advertised name, while PELIKO-P-A3-0004 is passed over
// although its own name would do.
const FoundCase kFoundCases[] = {
    {"no name", std::nullopt, std::nullopt, false},
    {"another maker's name", "OTHER-0001", std::nullopt, false},
    {"a printer", "PELIKO-P-A3-0002", std::nullopt, true},
    {"a printer listed under the same name", "PELIKO-P-A3-0001", std::nullopt, false},
    {"the advertised name counts", "Vexa", std::optional<std::string>("PELIKO-P-A3-0003"), true},
    {"an empty advertised name hides the own name", "PELIKO-P-A3-0004", std::optional<std::string>(""), false},
    {"a recorded absent name hides the own name", "PELIKO-P-A3-0005", std::optional<std::string>(), false},
};

class FoundPrinterTest : public PrinterEventHandlersTest, public testing::WithParamInterface<FoundCase> {};

TEST_P(FoundPrinterTest, OnlyPrintersWithTheNamePrefixAndANewNameAreListed) {
    const FoundCase& row = GetParam();
    const auto listed = FakePeripheral::make("PELIKO-P-A3-0001");
    model_.connectedDeviceDisplay().setScannedBLEDevices({listed});
    const auto found = FakePeripheral::make(row.ownName);
    // Tests the outer optional only. A name recorded as absent still gets here and puts an empty
    // optional into deviceNames, which is not the same as having no entry.
    if (row.advertisedName) {
        service_.central().deviceNames[found->identifier().toString()] = *row.advertisedName;
    }
    reports_.pelikoServiceDidFound(service_, found);
    // The comparison covers the order as well: a new printer goes behind those already listed.
    const std::vector<DeviceList::Peripheral> expected =
        row.listed ? std::vector<DeviceList::Peripheral>{listed, found} : std::vector<DeviceList::Peripheral>{listed};
    EXPECT_EQ(model_.connectedDeviceDisplay().scannedBLEDevices(), expected);
}

INSTANTIATE_TEST_SUITE_P(Peripherals, FoundPrinterTest, testing::ValuesIn(kFoundCases),
                         [](const auto& info) { return test::testName(info.param.name); });

struct TaskErrorCase {
    const char* name;
    PelikoTask task;
    PelikoResult result;
    // For a busy printer this decides the outcome. With false the link will ask again and nothing
    // has failed; with true the task is over and the answer counts as a failure with code C2.
    bool closesTask;
    bool consent;
    // The error code the events carry, and whether the device-result alert goes up.
    const char* errorCode;
    bool alert;
    std::vector<std::string> events;
};

void PrintTo(const TaskErrorCase& row, std::ostream* out) { *out << row.name; }

// An event needs all of three things: a failure, a transfer or print task, and consent. No film
// during a transfer gives "print_failure B2 QZ731-70420815"; the same error without consent, or
// from an information task, still raises the alert but sends nothing.
const TaskErrorCase kTaskErrors[] = {
    {"no film during the transfer", PelikoTask::IMAGE_TRANSFER, R::NO_FILM_REMAINING, true, true, "B2", true,
     {"print_failure B2 QZ731-70420815"}},
    {"no film during the transfer without consent", PelikoTask::IMAGE_TRANSFER, R::NO_FILM_REMAINING, true, false,
     "B2", true, {}},
    {"a pending response while printing", PelikoTask::PRINTING, R::PELIKO_PENDING_RESPONSE, true, true, "7F", true,
     {"print_failure 7F QZ731-70420815"}},
    {"an information task's error", PelikoTask::INFO, R::NO_FILM_REMAINING, true, true, "B2", true, {}},
    {"a busy printer the link asks again", PelikoTask::PRINTING, R::NOW_PRINTING_ERROR, false, true, "", false, {}},
    {"a busy printer during the transfer the link asks again", PelikoTask::IMAGE_TRANSFER, R::NOW_PRINTING_ERROR,
     false, true, "", false, {}},
    // A busy answer that ends the task (a data packet's, the end of the
    // transfer's) leaves nothing that would ask again: the print has failed.
    {"a busy printer that ends the transfer", PelikoTask::IMAGE_TRANSFER, R::NOW_PRINTING_ERROR, true, true, "C2",
     true, {"print_failure C2 QZ731-70420815"}},
    {"a busy printer that ends the print", PelikoTask::PRINTING, R::NOW_PRINTING_ERROR, true, false, "C2", true, {}},
};

class TaskErrorTest : public PrinterEventHandlersTest, public testing::WithParamInterface<TaskErrorCase> {};

TEST_P(TaskErrorTest, ATaskErrorRaisesItsAlertAndSendsThePrintFailureOnlyForPrintsWithConsent) {
    const TaskErrorCase& row = GetParam();
    // The log is compared as a whole below, so the setup that follows must not write to it either.
    const LogCapture log;
    connectedPrinter();
    setStage(Stage::PRINTING);
    setConsent(row.consent);
    reports_.pelikoService(service_, PelikoError(PelikoErrorCode::PELIKO_ERROR, row.result, S::UNKNOWN), row.task,
                           row.closesTask);

    EXPECT_EQ(PrinterInfo::errorCode, QString::fromLatin1(row.errorCode));
    EXPECT_EQ(events(), row.events);
    EXPECT_EQ(model_.printerStatusInstance().spinnerFlag(), !row.alert) << "a busy printer keeps the print going";
    EXPECT_EQ(model_.notificationHandler().showBLEError(), row.alert);
    // The error doesn't move the stage on; it is still PRINTING while the alert is up.
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::PRINTING);
    const std::string logged = log.entries();
    if (!row.alert) {
        EXPECT_EQ(logged, "COMMUNICATION LOG : PRINTER BUSY, ASKED AGAIN AFTER ITS PRINT TIME C2\n");
        // A busy printer raises no alert, so there is none to read or cancel.
        return;
    }
    EXPECT_EQ(logged, "COMMUNICATION LOG : PRINT FAILURE DUETO TASK ERROR " + std::string(row.errorCode) + "\n");
    const auto alert = alertOf(MessageGroup::bleErrorCode);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->content,
              Strings::deviceOFFAlert() + "\n\n " + Strings::error() + " : " + QString::fromLatin1(row.errorCode));
    alert->cancelAction();
    // exit_ records the status instead of ending the process. The one entry shows that cancelling
    // asked for exactly one exit.
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(Errors, TaskErrorTest, testing::ValuesIn(kTaskErrors),
                         [](const auto& info) { return test::testName(info.param.name); });

// A request that finds the printer gone tells nothing itself: the loss's own
// report tells the user. A printer still connected that cannot be written to
// is the task's failure, told as any other.
class PrinterGoneAtAWriteTest : public PrinterEventHandlersTest, public testing::WithParamInterface<bool> {};

TEST_P(PrinterGoneAtAWriteTest, IsToldByTheLossAloneWhileAPrinterStillConnectedFailsTheTask) {
    const bool stillConnected = GetParam();
    const LogCapture log;
    const auto printer = connectedPrinter();
    // The printer object says connected in both cases. What differs is whether the central still
    // holds it as its connected device, and that is what separates a failed task from a loss.
    if (stillConnected) {
        service_.central().connectedDevice = printer;
    }
    setStage(Stage::PRINTING);
    reports_.pelikoService(service_, PelikoError(PelikoErrorCode::FAIL_TO_CONNECT), PelikoTask::IMAGE_TRANSFER, true);
    EXPECT_EQ(model_.notificationHandler().showBLEError(), stillConnected);
    // Consent isn't set in this test, so the state a test starts with already lets events through.
    EXPECT_EQ(events().size(), stillConnected ? 1u : 0u);
    EXPECT_EQ(log.entries().empty(), !stillConnected);
    // When the printer is gone the spinner stays up after this report; the report of the loss is
    // what takes it down.
    EXPECT_EQ(model_.printerStatusInstance().spinnerFlag(), !stillConnected);
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterGoneAtAWriteTest, testing::Bool(), [](const auto& info) {
    return info.param ? "StillConnected" : "Gone";
});

struct DisconnectCase {
    const char* name;
    Stage stage;
    // Without a value the disconnection is reported with no error at all.
    std::optional<supplementaryErrorrResult> code;
    bool consent;
    bool printerOffAlert;
    std::vector<std::string> events;
};

void PrintTo(const DisconnectCase& row, std::ostream* out) { *out << row.name; }

// The alert goes up if the code is PRINTER_OFF_UNEXPECTEDLY or the stage is PRINTING. The event
// needs the PRINTING stage and consent, whatever the code: a disconnection without an error during
// a print still sends DE005, while the same one at idle does nothing visible here.
const DisconnectCase kDisconnections[] = {
    {"the printer off while idle", Stage::CONNECTED, S::PRINTER_OFF_UNEXPECTEDLY, true, true, {}},
    {"the printer off while printing", Stage::PRINTING, S::PRINTER_OFF_UNEXPECTEDLY, true, true,
     {"print_failure DE005 QZ731-70420815"}},
    {"the printer off while printing without consent", Stage::PRINTING, S::PRINTER_OFF_UNEXPECTEDLY, false, true, {}},
    {"no error while printing", Stage::PRINTING, std::nullopt, true, true, {"print_failure DE005 QZ731-70420815"}},
    {"another code while printing", Stage::PRINTING, S::UNKNOWN, true, true, {"print_failure DE005 QZ731-70420815"}},
    {"another code while idle", Stage::CONNECTED, S::UNKNOWN, true, false, {}},
    {"no error while idle", Stage::CONNECTED, std::nullopt, true, false, {}},
};

class DisconnectionTest : public PrinterEventHandlersTest, public testing::WithParamInterface<DisconnectCase> {};

// A print cut short by a lost printer always ends in the printer-off alert,
// whatever the link could tell about the disconnection.
TEST_P(DisconnectionTest, ThePrinterOffAlertForAnUnexpectedLossOrAnyLossDuringAPrint) {
    const DisconnectCase& row = GetParam();
    const auto printer = connectedPrinter();
    const auto other = FakePeripheral::make("PELIKO-P-A3-0002");
    // With a second printer listed, the size of the list tells whether only the lost one was taken
    // out: 2 becomes 1 with the alert and stays 2 without it.
    model_.connectedDeviceDisplay().appendScannedBLEDevice(other);
    model_.imageSettings().setCopyCount(3);
    setStage(row.stage);
    setConsent(row.consent);
    std::optional<PelikoError> error;
    if (row.code) {
        error = PelikoError(PelikoErrorCode::CONNECTION_LOSE, R::UNKNOWN, *row.code);
    }
    printer->setState(PeripheralState::disconnected);
    reports_.pelikoService(service_, printer, error);

    EXPECT_EQ(model_.notificationHandler().showInformation(), row.printerOffAlert);
    EXPECT_EQ(events(), row.events);
    // A loss without an alert leaves the spinner as it was, unlike a manual disconnection, which
    // takes it down.
    EXPECT_EQ(model_.printerStatusInstance().spinnerFlag(), !row.printerOffAlert);
    const std::vector<DeviceList::Peripheral> listed = model_.connectedDeviceDisplay().scannedBLEDevices();
    EXPECT_EQ(listed.size(), row.printerOffAlert ? 1u : 2u) << "a printer switched off is no longer listed";
    EXPECT_EQ(PrinterInfo::errorCode, row.printerOffAlert ? QStringLiteral("DE005") : QString());

    // The printer that went away was the previous one: the window forgets it.
    EXPECT_EQ(model_.connectedDeviceDisplay().connectedDeviceName(), Strings::noDeviceConnected());
    EXPECT_EQ(model_.connectedDeviceDisplay().connectedDevice(), nullptr);
    EXPECT_EQ(model_.printerStatusInstance().printerStatusDisplay(), Strings::disconnected());
    // The count of 3 set above goes back to 1 in every row, also when no print was running.
    EXPECT_EQ(model_.imageSettings().copyCount(), 1);

    if (row.printerOffAlert) {
        alertOf(MessageGroup::information)->cancelAction();
        // The stage decides what closing the alert does: during a print it asks for an exit with
        // 255, at idle it asks for none.
        EXPECT_EQ(exit_.statuses, row.stage == Stage::PRINTING ? std::vector<int>{255} : std::vector<int>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Disconnections, DisconnectionTest, testing::ValuesIn(kDisconnections),
                         [](const auto& info) { return test::testName(info.param.name); });

// The lines of `entries` that hold `word`.
std::vector<std::string> linesWith(const std::string& entries, std::string_view word) {
    std::vector<std::string> found;
    std::istringstream lines(entries);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(word) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// How a print's printer goes, and the one alert, event and log line that tell it.
struct PrintLossCase {
    const char* name;
    // The state power_ has when the disconnection arrives. It alone leads to DE004 in "the adapter
    // gone", where there is neither an error nor a Bluetooth report.
    CentralState bluetooth;
    std::optional<supplementaryErrorrResult> disconnection;
    // The link reports Bluetooth switched off after the disconnection.
    bool bluetoothReport;
    MessageGroup alert;
    std::string event;
    std::string logLine;
};

void PrintTo(const PrintLossCase& row, std::ostream* out) { *out << row.name; }

// In the first row Bluetooth is told of twice, by its state at the disconnection and by its own
// report, and the write fails after that. Still only one DE004 event and one log line are
// expected.
const PrintLossCase kPrintLosses[] = {
    {"Bluetooth switched off", CentralState::poweredOff, std::nullopt, true, MessageGroup::abnormal,
     "print_failure DE004 QZ731-70420815", "COMMUNICATION LOG : PRINT FAILURE DUETO BLUETOOTH STATE CHANGE DE004"},
    {"the adapter gone", CentralState::unsupported, std::nullopt, false, MessageGroup::abnormal,
     "print_failure DE004 QZ731-70420815", "COMMUNICATION LOG : PRINT FAILURE DUETO BLUETOOTH STATE CHANGE DE004"},
    {"the printer switched off", CentralState::poweredOn, S::PRINTER_OFF_UNEXPECTEDLY, false,
     MessageGroup::information, "print_failure DE005 QZ731-70420815",
     "COMMUNICATION LOG : PRINT FAILURE DUETO PRINTER OFF UNEXPECTEDLY DE005"},
};

class PrintLossTest : public PrinterEventHandlersTest, public testing::WithParamInterface<PrintLossCase> {};

// A print fails once: what the link reports after the loss (Bluetooth's
// state, the print task's write to a printer already gone) tells nothing more.
TEST_P(PrintLossTest, RaisesOneAlertAndSendsOneEventWithOneLogLine) {
    const PrintLossCase& row = GetParam();
    const LogCapture log;
    const auto printer = connectedPrinter();
    setStage(Stage::PRINTING);
    setConsent(true);
    // Has to come before the disconnection is reported: the handlers choose between the Bluetooth
    // alert and the printer-off alert at that moment.
    power_.setState(row.bluetooth);
    printer->setState(PeripheralState::disconnected);
    std::optional<PelikoError> error;
    if (row.disconnection) {
        error = PelikoError(PelikoErrorCode::CONNECTION_LOSE, R::UNKNOWN, *row.disconnection);
    }
    reports_.pelikoService(service_, printer, error);
    if (row.bluetoothReport) {
        reports_.pelikoService(service_, BluetoothState::POWER_OFF,
                               PelikoError(PelikoErrorCode::CONNECTION_LOSE, R::UNKNOWN, S::PC_BLUETOOTH_OFF));
    }
    // Every row ends with this failed write. The central has no connected device here, so it is
    // taken as part of the loss and adds nothing.
    reports_.pelikoService(service_, PelikoError(PelikoErrorCode::FAIL_TO_CONNECT), PelikoTask::PRINTING, true);

    // Goes through all the groups, so a second alert of another kind would fail the test as well
    // as a missing one.
    for (const MessageGroup group : kAllMessageGroups) {
        EXPECT_EQ(model_.notificationHandler().isShowing(group), group == row.alert) << rawValue(group).toStdString();
    }
    EXPECT_EQ(events(), std::vector<std::string>{row.event});
    // Other lines may be logged along the way; among those about a print failure there must be
    // exactly this one.
    EXPECT_EQ(linesWith(log.entries(), "PRINT FAILURE"), std::vector<std::string>{row.logLine});
    const auto alert = alertOf(row.alert);
    ASSERT_TRUE(alert);
    // The alerts differ in their buttons, so the test presses the one this alert has. Both ways
    // end in the same exit status.
    alert->buttonType == AlertButtonType::ok ? alert->okAction() : alert->cancelAction();
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(Losses, PrintLossTest, testing::ValuesIn(kPrintLosses),
                         [](const auto& info) { return test::testName(info.param.name); });

TEST_F(PrinterEventHandlersTest, AManualDisconnectionForgetsTheRememberedPrinterAndTakesTheBusyIndicatorDown) {
    const auto printer = connectedPrinter();
    CONFIG::App().writeRecentlyConnectedDevice(QStringLiteral("PELIKO-P-A3-0001"), true);
    service_.central().isManualDisConnect = true;
    // The empty optional is given its type so that this is the report of a disconnection, not that
    // of a failed connection, which takes an exception_ptr.
    reports_.pelikoService(service_, printer, std::optional<PelikoError>());
    // The handlers put the flag back, so that a later loss isn't taken for a manual disconnection.
    EXPECT_FALSE(service_.central().isManualDisConnect);
    EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
    // A second CONFIG on the file at the standard path shows that the printer was forgotten on
    // disk, not only in the memory of CONFIG::App().
    EXPECT_EQ(CONFIG(std::make_unique<ConfigFile>(ConfigFile::standardPath())).bluetoothDeviceId(), QString());
}

struct BluetoothCase {
    const char* name;
    BluetoothState state;
    // Whether the report carries the PC_BLUETOOTH_OFF error along with the state.
    bool withError;
    Stage stage;
    bool consent;
    bool alert;
    std::vector<std::string> events;
};

void PrintTo(const BluetoothCase& row, std::ostream* out) { *out << row.name; }

// Switching off always raises the alert, and the stage and consent decide only about the event.
// Another state raises no alert, but during a print it still sends a failure, with whatever error
// code was stored before: B2, which the test puts there.
const BluetoothCase kBluetoothCases[] = {
    {"switched off while idle", BluetoothState::POWER_OFF, true, Stage::CONNECTED, true, true, {}},
    {"switched off while printing", BluetoothState::POWER_OFF, true, Stage::PRINTING, true, true,
     {"print_failure DE004 QZ731-70420815"}},
    {"switched off while printing without consent", BluetoothState::POWER_OFF, true, Stage::PRINTING, false, true,
     {}},
    {"another state while printing", BluetoothState::OTHER, false, Stage::PRINTING, true, false,
     {"print_failure B2 QZ731-70420815"}},
    {"another state while idle", BluetoothState::OTHER, false, Stage::CONNECTED, true, false, {}},
};

class BluetoothChangeTest : public PrinterEventHandlersTest, public testing::WithParamInterface<BluetoothCase> {};

TEST_P(BluetoothChangeTest, SwitchedOffEmptiesTheListsWithItsAlertAndDuringAPrintAnyChangeIsAFailure) {
    const BluetoothCase& row = GetParam();
    connectedPrinter();
    // A code from before the report. It shows whether the handlers replace it, with DE004, or send
    // it on unchanged.
    PrinterInfo::errorCode = QStringLiteral("B2");
    power_.setOn(row.state != BluetoothState::POWER_OFF);
    setStage(row.stage);
    setConsent(row.consent);
    std::optional<PelikoError> error;
    if (row.withError) {
        error = PelikoError(PelikoErrorCode::CONNECTION_LOSE, R::UNKNOWN, S::PC_BLUETOOTH_OFF);
    }
    reports_.pelikoService(service_, row.state, error);

    EXPECT_EQ(model_.notificationHandler().showAbnormalError(), row.alert);
    EXPECT_EQ(events(), row.events);
    // The list is emptied exactly when the alert goes up; any other state leaves the printer
    // listed and connected.
    EXPECT_EQ(model_.connectedDeviceDisplay().scannedBLEDevices().empty(), row.alert);
    EXPECT_EQ(model_.connectedDeviceDisplay().connectedDevice() == nullptr, row.alert);
    EXPECT_EQ(model_.printerStatusInstance().spinnerFlag(), !row.alert);
    EXPECT_EQ(PrinterInfo::errorCode, row.alert ? QStringLiteral("DE004") : QStringLiteral("B2"));
    if (row.alert) {
        EXPECT_EQ(model_.eventHandler().search(), Strings::search());
        alertOf(MessageGroup::abnormal)->okAction();
        // The alert is the same in both stages, but pressing its button asks for an exit only
        // during a print.
        EXPECT_EQ(exit_.statuses, row.stage == Stage::PRINTING ? std::vector<int>{255} : std::vector<int>{});
    }
}

INSTANTIATE_TEST_SUITE_P(States, BluetoothChangeTest, testing::ValuesIn(kBluetoothCases),
                         [](const auto& info) { return test::testName(info.param.name); });

TEST_F(PrinterEventHandlersTest, AFailedConnectionRaisesItsAlertAndDropsThePrinterOfThatName) {
    const auto failed = FakePeripheral::make("PELIKO-P-A3-0001");
    // A different object with the same name. Both must go from the list, so the handlers have to
    // compare names rather than objects; `other` stands between them and must stay.
    const auto sameName = FakePeripheral::make("PELIKO-P-A3-0001");
    const auto other = FakePeripheral::make("PELIKO-P-A3-0002");
    model_.connectedDeviceDisplay().setScannedBLEDevices({failed, other, sameName});
    model_.printerStatusInstance().setSpinnerFlag(true);
    // Set to the text for stopping a search, so that the change back to Strings::search() can be
    // seen.
    model_.eventHandler().setSearch(Strings::stopSearch());
    // This report takes its error as an exception_ptr, which is also what tells it apart from a
    // disconnection of the same printer.
    reports_.pelikoService(service_, failed, std::make_exception_ptr(PelikoError(PelikoErrorCode::FAIL_TO_CONNECT)));

    EXPECT_TRUE(model_.notificationHandler().showAbnormalError());
    EXPECT_EQ(PrinterInfo::errorCode, QStringLiteral("DE002"));
    EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
    EXPECT_EQ(model_.eventHandler().search(), Strings::search());
    EXPECT_EQ(model_.connectedDeviceDisplay().scannedBLEDevices(), std::vector<DeviceList::Peripheral>{other});
    // Unlike print_failure, this event carries the code only, without the model and serial number.
    EXPECT_EQ(events(), std::vector<std::string>{"connect_failure DE002"});

    setConsent(false);
    reports_.pelikoService(service_, other, std::make_exception_ptr(PelikoError(PelikoErrorCode::FAIL_TO_CONNECT)));
    // The list still holds the one event from the first failure; the second added none.
    EXPECT_EQ(events(), std::vector<std::string>{"connect_failure DE002"}) << "no event without consent";
}

// A disconnection puts the copy count back to 1 while copies may already be
// counted: the loop ends all the same rather than asking the printer for ever.
TEST_F(PrinterEventHandlersTest, TheCopyLoopEndsOnceTheCurrentCopyIsNoLongerBelowTheCount) {
    connectedPrinter();
    setStage(Stage::PRINTING);
    model_.imageSettings().setCopyCount(3);
    // The end of a copy first raises the current copy, then compares it with the count: 1 becomes
    // 2, and 2 is below 3, so the print goes on.
    model_.imageSettings().setCurrentCopy(1);
    reports_.pelikoServiceDidEnd(service_, PelikoTask::PRINTING);
    EXPECT_EQ(model_.imageSettings().currentCopy(), 2);
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::PRINTING) << "the third copy is asked for";

    // Now the count is below the current copy, as a disconnection can leave it. The next end makes
    // the copy 3 against a count of 1. A test for equality would never be met from here; "no
    // longer below" ends the loop.
    model_.imageSettings().setCopyCount(1);
    reports_.pelikoServiceDidEnd(service_, PelikoTask::PRINTING);
    EXPECT_EQ(model_.imageSettings().currentCopy(), 3);
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::COMPLETED);
}

TEST_F(PrinterEventHandlersTest, ProgressReportsOfTransfersAndPrintsShowTheirTextAndMarkThePrint) {
    model_.imageSettings().setCopyCount(2);
    // Progress of an information task is ignored: the stage and the text both stay as they were.
    reports_.pelikoService(service_, 42, PelikoTask::INFO);
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::INITAL);
    EXPECT_TRUE(model_.printerStatusInstance().TaskProgress().isEmpty());

    reports_.pelikoService(service_, 42, PelikoTask::IMAGE_TRANSFER);
    EXPECT_EQ(model_.printerStatusInstance().TaskProgress(), QStringLiteral("Sending image... 42 %"));
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::PRINTING);
    // The stage is passed on to the link's central too, so the two must agree after a progress
    // report.
    EXPECT_EQ(service_.central().appState, Stage::PRINTING);

    reports_.pelikoService(service_, 10, PelikoTask::PRINTING);
    // The 10 doesn't appear: during the print the text counts copies, with the 2 taken from the
    // copy count, whereas a transfer shows its percentage.
    EXPECT_EQ(model_.printerStatusInstance().TaskProgress(), QStringLiteral("Printing: 1 out of 2"));
    // Nothing in this test turned the spinner on, so the progress reports did.
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag());
}

} // namespace
} // namespace peliko
