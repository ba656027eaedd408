/*
 * Drives the alert handler by posting error codes on a bus of its own and checks which alert comes
 * up, what it says and what its buttons do. A table covers postings made outside a print; separate
 * tests then answer the alerts, change the stage between raising and answering, and post twice to
 * one group. The flag that shows a group and the message stored for it are separate state, and the
 * tests change one without the other. Exits are recorded rather than carried out, so a test goes
 * on after an answer that ends the process.
 */
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "tests/support/TestNames.h"
#include "tests/window/FakeBluetoothPower.h"
#include "window/Alerts/NotificationHandler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <variant>

namespace peliko {
namespace {

using Error = std::variant<supplementaryErrorrResult, PelikoResult>;

struct AlertCase {
    const char* name;
    std::int64_t errorType;
    Error error;
    bool bluetoothOn;
    // The alert expected, or none.
    std::optional<MessageGroup> group;
    // A function rather than a string, so the text is built when the test runs and not while the
    // static table is being initialised.
    QString (*content)();
    AlertButtonType buttonType;
    // Outside a print.
    bool endsTheProcess = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the bytes of the struct.
void PrintTo(const AlertCase& alert, std::ostream* out) { *out << alert.name; }

QString unableToConnectText() {
    return Strings::unableToConnect() + ", " + Strings::error() + " :  DE002\n" + Strings::removeBtPairing();
}
QString bluetoothOffText() { return Strings::checkPCBle() + "\n" + Strings::error() + " :  DE004"; }
QString deviceOffText() { return Strings::deviceOFFAlert(); }
QString noFilmText() { return Strings::deviceOFFAlert() + "\n\n " + Strings::error() + " : B2"; }
QString okResultText() { return Strings::deviceOFFAlert() + "\n\n " + Strings::error() + " : 0"; }
QString unknownText() { return Strings::unknownError(); }
// Fills the content column of rows that expect no alert; it is not called there, since the text is
// compared only when a message exists.
QString none() { return {}; }

using S = supplementaryErrorrResult;
using R = PelikoResult;
using G = MessageGroup;
using B = AlertButtonType;

// Type 32 goes with connection codes, and a device result under it raises nothing. Device results
// do raise an alert under 16 and also under 7, whatever the Bluetooth state, while a connection
// code under 16 raises nothing. For connection codes the power state must fit the report:
// UNABLE_TO_CONNECT needs Bluetooth on, PC_BLUETOOTH_OFF needs it off.
const AlertCase kAlertCases[] = {
    {"unable to connect, Bluetooth on", 32, S::UNABLE_TO_CONNECT, true, G::abnormal, unableToConnectText, B::ok},
    {"unable to connect, Bluetooth off", 32, S::UNABLE_TO_CONNECT, false, std::nullopt, none, B::ok},
    {"Bluetooth off reported while on", 32, S::PC_BLUETOOTH_OFF, true, std::nullopt, none, B::ok},
    {"Bluetooth off", 32, S::PC_BLUETOOTH_OFF, false, G::abnormal, bluetoothOffText, B::ok},
    {"printer off, Bluetooth on", 32, S::PRINTER_OFF_UNEXPECTEDLY, true, G::information, deviceOffText, B::cancel},
    {"printer off, Bluetooth off", 32, S::PRINTER_OFF_UNEXPECTEDLY, false, std::nullopt, none, B::ok},
    {"not enough film code", 32, S::NOT_ENOUGH_FILM, true, std::nullopt, none, B::ok},
    {"unknown connection code", 32, S::UNKNOWN, true, std::nullopt, none, B::ok},
    {"no film remaining", 16, R::NO_FILM_REMAINING, true, G::bleErrorCode, noFilmText, B::cancel, true},
    {"no film remaining, Bluetooth off", 16, R::NO_FILM_REMAINING, false, G::bleErrorCode, noFilmText, B::cancel, true},
    {"result OK", 16, R::OK, true, G::bleErrorCode, okResultText, B::cancel, true},
    {"unknown result", 16, R::UNKNOWN, true, G::bleErrorCode, unknownText, B::cancel, true},
    {"result under another type", 7, R::NO_FILM_REMAINING, true, G::bleErrorCode, noFilmText, B::cancel, true},
    {"connection code under the result type", 16, S::UNABLE_TO_CONNECT, true, std::nullopt, none, B::ok},
    {"result under the connection type", 32, R::NO_FILM_REMAINING, true, std::nullopt, none, B::ok},
};

class NotificationHandlerTest : public testing::Test {
protected:
    // The stage is process-wide and decides whether a connection alert ends the process, so it is
    // set before each test as well as after.
    NotificationHandlerTest() { AppState::shared().stage = AppState::Stage::INITAL; }
    ~NotificationHandlerTest() override { AppState::shared().stage = AppState::Stage::INITAL; }

    void post(std::int64_t errorType, Error error, MessageGroup group = MessageGroup::bleErrorCode) {
        // The visit unwraps the variant, so the bus receives the code in its own enum type; that
        // type is what tells a connection code from a device result.
        std::visit([&](auto code) { bus_.postValueNotification(group, errorType, code); }, error);
    }

    // Which flags are up, in the order of the groups.
    std::vector<bool> flags() const {
        std::vector<bool> up;
        for (const MessageGroup group : kAllMessageGroups) {
            up.push_back(handler_.isShowing(group));
        }
        return up;
    }

    test::FakeBluetoothPower power_;
    test::RecordingExit exit_;
    NotificationSender bus_;
    // Declared last because it is built from the power, the exit recorder and the bus above. The
    // bus is a separate object from NotificationSender::shared(), which keeps these postings apart
    // from the process-wide one.
    NotificationHandler handler_{power_, exit_, bus_};
};

class AlertTableTest : public NotificationHandlerTest, public testing::WithParamInterface<AlertCase> {};

TEST_P(AlertTableTest, EachPostingGivesItsTextButtonsAndGroupOrNothing) {
    const AlertCase& alert = GetParam();
    // Must come before the posting, because the handler weighs the power state when the code
    // arrives.
    power_.setOn(alert.bluetoothOn);
    std::vector<CustomMessage> raised;
    // A connection to a plain lambda is direct, so the vector is already filled when post returns.
    QObject::connect(&handler_, &NotificationHandler::alertRaised,
                     [&raised](const CustomMessage& message) { raised.push_back(message); });
    // The group the poster names is not read.
    post(alert.errorType, alert.error, MessageGroup::uiErrorCode);

    for (const MessageGroup group : kAllMessageGroups) {
        // An empty optional equals no group, so a row without an alert expects every flag down and
        // every message absent.
        const bool expected = alert.group == group;
        EXPECT_EQ(handler_.isShowing(group), expected) << rawValue(group).toStdString();
        const std::optional<CustomMessage> message = handler_.messageManager().getMessage(group);
        // Fatal on a mismatch, so an unexpected message stops the test before its content is
        // compared with a row that has none.
        ASSERT_EQ(message.has_value(), expected) << rawValue(group).toStdString();
        if (message) {
            EXPECT_EQ(message->group, group);
            EXPECT_EQ(message->content, alert.content());
            EXPECT_EQ(message->buttonType, alert.buttonType);
            EXPECT_EQ(message->alertTask, AlertTask::general);
            EXPECT_EQ(message->endsTheProcess, alert.endsTheProcess);
        }
    }
    EXPECT_EQ(raised.size(), alert.group ? 1u : 0u);
    EXPECT_EQ(handler_.hasAlertEndingTheProcess(), alert.endsTheProcess);
}

// Test names may hold only letters, digits and underscores, while the case names contain spaces
// and commas, hence the conversion.
INSTANTIATE_TEST_SUITE_P(Postings, AlertTableTest, testing::ValuesIn(kAlertCases),
                         [](const auto& info) { return test::testName(info.param.name); });

TEST_F(NotificationHandlerTest, UnableToConnectOkClosesTheAlertAndClearsTheConnectFailure) {
    // Set by hand on the shared service, so the check after OK proves that the button's action
    // cleared it.
    BTConnectionService::sharedCentralService().isFailedToConnect = true;
    post(32, S::UNABLE_TO_CONNECT);
    handler_.messageManager().getMessage(G::abnormal)->okAction();
    EXPECT_FALSE(handler_.showAbnormalError());
    EXPECT_FALSE(handler_.messageManager().getMessage(G::abnormal));
    EXPECT_FALSE(BTConnectionService::sharedCentralService().isFailedToConnect);
    EXPECT_TRUE(exit_.statuses.empty());
}

// The print the alert told of is lost even when the stage has moved on by
// the answer, as a reconnection after Bluetooth came back moves it.
TEST_F(NotificationHandlerTest, BluetoothOffTakesDownTheFilmQuestionAndItsOkEndsTheProcessWhenRaisedWhilePrinting) {
    power_.setOn(false);
    // Raises the flag alone, with no message behind it; the Bluetooth posting must lower it again.
    handler_.setShowUIError(true);
    post(32, S::PC_BLUETOOTH_OFF);
    EXPECT_FALSE(handler_.showUIError());
    // The alert was raised at INITAL, so moving to PRINTING before the answer must not turn its OK
    // into an exit.
    handler_.appState().setStage(AppState::Stage::PRINTING);
    handler_.messageManager().getMessage(G::abnormal)->okAction();
    EXPECT_FALSE(handler_.showAbnormalError());
    EXPECT_TRUE(exit_.statuses.empty());

    // This posting is made at PRINTING. It can be stored only because the first answer emptied the
    // group, as a group keeps its first message.
    post(32, S::PC_BLUETOOTH_OFF);
    EXPECT_TRUE(handler_.hasAlertEndingTheProcess());
    handler_.appState().setStage(AppState::Stage::CONNECTED);
    handler_.messageManager().getMessage(G::abnormal)->okAction();
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

TEST_F(NotificationHandlerTest, PrinterOffCancelEndsTheProcessWhenRaisedWhilePrintingOtherwiseMarksTheDisconnection) {
    post(32, S::PRINTER_OFF_UNEXPECTEDLY);
    handler_.messageManager().getMessage(G::information)->cancelAction();
    EXPECT_TRUE(exit_.statuses.empty());
    EXPECT_FALSE(handler_.showInformation());
    EXPECT_FALSE(handler_.messageManager().getMessage(G::information));
    // The disconnection must show both in the handler's own state object and in the process-wide
    // stage behind it.
    EXPECT_EQ(handler_.appState().stage(), AppState::Stage::DISCONNECT);
    EXPECT_EQ(AppState::shared().stage, AppState::Stage::DISCONNECT);

    // Whether cancel exits is fixed when the alert is raised, so the stage is set before the
    // posting and the later move to CONNECTED changes nothing.
    handler_.appState().setStage(AppState::Stage::PRINTING);
    post(32, S::PRINTER_OFF_UNEXPECTEDLY);
    EXPECT_TRUE(handler_.hasAlertEndingTheProcess());
    handler_.appState().setStage(AppState::Stage::CONNECTED);
    handler_.messageManager().getMessage(G::information)->cancelAction();
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

TEST_F(NotificationHandlerTest, ADeviceResultCancelEndsTheProcessInEveryStage) {
    // Unlike the connection alerts, a device result does not depend on printing. Each round must
    // also empty the group, or the next posting would find the old message; the four stages then
    // leave four recorded exits.
    for (const AppState::Stage stage : {AppState::Stage::INITAL, AppState::Stage::CONNECTED,
                                        AppState::Stage::PRINTING, AppState::Stage::COMPLETED}) {
        handler_.appState().setStage(stage);
        post(16, R::UNKNOWN);
        handler_.messageManager().getMessage(G::bleErrorCode)->cancelAction();
        EXPECT_FALSE(handler_.showBLEError());
        EXPECT_FALSE(handler_.messageManager().getMessage(G::bleErrorCode));
    }
    EXPECT_EQ(exit_.statuses, (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(NotificationHandlerTest, ASecondMessageOfAGroupWaitsOutTheFirstButStillRaisesTheFlag) {
    post(16, R::NO_FILM_REMAINING);
    // Lowers the flag but leaves the film message stored, which is what makes the next posting the
    // second of its group.
    handler_.setShowBLEError(false);
    QSignalSpy raised(&handler_, &NotificationHandler::showBLEErrorChanged);
    post(16, R::UNKNOWN);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_TRUE(handler_.showBLEError());
    EXPECT_EQ(handler_.messageManager().getMessage(G::bleErrorCode)->content, noFilmText());

    // Clearing the group is what lets a new text in; with the old message still stored, the
    // posting below would be dropped again.
    handler_.messageManager().clearMessages(G::bleErrorCode);
    post(16, R::UNKNOWN);
    EXPECT_EQ(handler_.messageManager().getMessage(G::bleErrorCode)->content, unknownText());
}

TEST_F(NotificationHandlerTest, SeveralGroupsAreUpAtOnce) {
    post(32, S::UNABLE_TO_CONNECT);
    post(16, R::NO_FILM_REMAINING);
    post(32, S::PRINTER_OFF_UNEXPECTEDLY);
    // The single false is uiErrorCode, the group nothing was posted to; the other three stand side
    // by side without replacing each other.
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, true}));
}

TEST(MessageManagerTest, KeepsTheFirstMessageOfAGroupUntilTheGroupIsCleared) {
    MessageManager manager;
    QSignalSpy changes(&manager, &MessageManager::messagesChanged);
    manager.addMessage({.group = G::uiErrorCode, .content = "first", .buttonType = B::okCancel});
    manager.addMessage({.group = G::uiErrorCode, .content = "second", .buttonType = B::ok});
    manager.addMessage({.group = G::abnormal, .content = "other", .buttonType = B::ok});
    EXPECT_EQ(manager.getMessage(G::uiErrorCode)->content, "first");
    EXPECT_EQ(manager.getMessage(G::abnormal)->content, "other");
    // Three additions but two changes: "second" is refused because its group is taken, and a
    // refusal is not announced.
    EXPECT_EQ(changes.count(), 2);

    manager.clearMessages(G::uiErrorCode);
    // The group is already empty here, so this call emits nothing and the count goes from 2 to 3,
    // not 4.
    manager.clearMessages(G::uiErrorCode);
    EXPECT_FALSE(manager.getMessage(G::uiErrorCode));
    EXPECT_TRUE(manager.getMessage(G::abnormal));
    EXPECT_EQ(changes.count(), 3);
}

} // namespace
} // namespace peliko
