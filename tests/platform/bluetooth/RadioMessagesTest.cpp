/*
 * Checks the JSON lines spoken between the application and a virtual radio, in both directions:
 * parsing a line into a typed message, refusing a malformed one with a reason, and encoding a
 * message back into a line. Events and commands have a parser each, and both return an optional
 * message together with a problem text. The tests share one set of UUID constants and the JSON
 * fragments kPeripheral and kAttribute, which name the same peripheral and characteristic as
 * kNotifyPath, so lines and expected messages have to be changed together.
 */
#include "platform/bluetooth/virtualradio/RadioMessages.h"

#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <string>

namespace peliko::radio {
namespace {

// The constants are dereferenced without a check, so a UUID text that doesn't parse would break
// the program before any test runs. Upper and lower case are mixed between these and the lines
// below on purpose of comparison: the same UUID must be equal in either case.
const BluetoothUuid kPrinter = *BluetoothUuid::parse("6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3");
const BluetoothUuid kService = *BluetoothUuid::parse("70954782-2d83-473d-9e5f-81e1d02d5273");
const BluetoothUuid kNotify = *BluetoothUuid::parse("70954784-2d83-473d-9e5f-81e1d02d5273");
const BluetoothUuid kInfo = BluetoothUuid::fromShort(0x180A);
const BluetoothUuid kModel = BluetoothUuid::fromShort(0x2A24);
// Built from the three constants above, so it has to stay below them: globals of one source file
// are initialized in the order they are written.
const AttributePath kNotifyPath{kPrinter, kService, kNotify};

// A line as it comes from the radio and the message it must give. The name becomes part of the
// test's name through testName(), so it has to stay unique among the cases.
struct EventCase {
    const char* name;
    std::string line;
    RadioEvent expected;
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class RadioEventLines : public testing::TestWithParam<EventCase> {};

TEST_P(RadioEventLines, ParseToTheirMessages) {
    const auto parsed = parseRadioEvent(GetParam().line);
    // Stops here when there is no message, since the next line dereferences the optional; the
    // parser's reason is printed with the failure.
    ASSERT_TRUE(parsed.message.has_value()) << parsed.problem;
    EXPECT_EQ(*parsed.message, GetParam().expected);
}

// A member without braces or commas around it, to be set in the middle of a line. The UUID is in
// lower case while kPrinter is parsed from upper case.
const std::string kPeripheral = R"("peripheral":"6a1b0c2d-3e4f-4a5b-8c6d-7e8f90a1b2c3")";
// Starts with kPeripheral and so must be defined after it. Together the three members give the
// path in kNotifyPath.
const std::string kAttribute =
    kPeripheral + R"(,"service":"70954782-2D83-473D-9E5F-81E1D02D5273","characteristic":"70954784-2d83-473d-9e5f-81e1d02d5273")";

// The cases pin down what null, missing and empty mean. A null name and a missing "connectable"
// both give nullopt, and a missing "error" reads like a null one. For a value, "data":"" is an
// empty byte array, while a line with an error and no data has no value at all. Hex digits count
// in either case, so "6142aBcd" gives 61 42 AB CD. Members the parser doesn't know, such as
// "future" and "phy", must not make it refuse the line.
INSTANTIATE_TEST_SUITE_P(
    Contract, RadioEventLines,
    testing::Values(
        EventCase{"state", R"({"op":"state","state":"poweredOff"})", StateMessage{CentralState::poweredOff}},
        EventCase{"advertisement",
                  R"({"op":"advertisement",)" + kPeripheral +
                      R"(,"name":"own","localName":"PELIKO-P-A3 1","connectable":false,"services":["180a","70954782-2d83-473d-9e5f-81e1d02d5273"],"rssi":-61})",
                  AdvertisementMessage{kPrinter, "own", "PELIKO-P-A3 1", false, {kInfo, kService}, -61}},
        EventCase{"advertisement with nulls and without connectable",
                  R"({"op":"advertisement",)" + kPeripheral + R"(,"name":null,"localName":null,"services":[],"rssi":0})",
                  AdvertisementMessage{kPrinter, std::nullopt, std::nullopt, std::nullopt, {}, 0}},
        EventCase{"unknown members are ignored",
                  R"({"future":{"x":[1,2]},"op":"connected",)" + kPeripheral + R"(,"mtu":185,"phy":"2M"})",
                  ConnectedMessage{kPrinter, 185}},
        EventCase{"connect failure", R"({"op":"connectFailed",)" + kPeripheral + R"(,"error":"busy"})",
                  ConnectFailedMessage{kPrinter, "busy"}},
        EventCase{"disconnection asked for", R"({"op":"disconnected",)" + kPeripheral + R"(,"error":null})",
                  DisconnectedMessage{kPrinter, std::nullopt}},
        EventCase{"disconnection with an error", R"({"op":"disconnected",)" + kPeripheral + R"(,"error":"lost"})",
                  DisconnectedMessage{kPrinter, "lost"}},
        EventCase{"services",
                  R"({"op":"services",)" + kPeripheral +
                      R"(,"services":[{"uuid":"180A","characteristics":[{"uuid":"2A24","properties":2}]}],"error":null})",
                  ServicesMessage{kPrinter, {{kInfo, {{kModel, 0x02}}}}, std::nullopt}},
        EventCase{"services failed", R"({"op":"services",)" + kPeripheral + R"(,"services":[],"error":"gone"})",
                  ServicesMessage{kPrinter, {}, "gone"}},
        EventCase{"notify state", R"({"op":"notifyState",)" + kAttribute + R"(,"notifying":true,"error":null})",
                  NotifyStateMessage{kNotifyPath, true, std::nullopt}},
        EventCase{"value in either case", R"({"op":"value",)" + kAttribute + R"(,"data":"6142aBcd","error":null})",
                  ValueMessage{kNotifyPath, ByteArray{0x61, 0x42, 0xAB, 0xCD}, std::nullopt}},
        EventCase{"empty value", R"({"op":"value",)" + kAttribute + R"(,"data":""})",
                  ValueMessage{kNotifyPath, ByteArray{}, std::nullopt}},
        EventCase{"failed read", R"({"op":"value",)" + kAttribute + R"(,"error":"not readable"})",
                  ValueMessage{kNotifyPath, std::nullopt, "not readable"}},
        EventCase{"written", R"({"op":"written",)" + kAttribute + R"(,"error":null})",
                  WrittenMessage{kNotifyPath, std::nullopt}},
        EventCase{"name", R"({"op":"name",)" + kPeripheral + R"(,"name":"new"})", NameMessage{kPrinter, "new"}}),
    [](const auto& info) { return test::testName(info.param.name); });

// A refused line has to give no message and also a problem text, so that whoever reads the radio
// can tell what was wrong.
TEST(RadioEventLines, MalformedLinesAreRefusedWithAReason) {
    // Many of these sit just past a limit. An MTU of 65536 is one more than 16 bits hold,
    // properties of 256 one more than a byte holds, and an rssi of 4294967296 is 2 to the 32nd,
    // which would pass as 0 if it were cut to 32 bits. "614" has an odd number of hex digits, and
    // a value with both data and error null says nothing. The last line is an ordinary literal
    // because a raw string would keep \xff as four characters; as a single byte it is not valid
    // UTF-8.
    const std::string bad[] = {
        "",
        "not json",
        R"(["op","state"])",
        R"({"state":"poweredOn"})",
        R"({"op":7,"state":"poweredOn"})",
        R"({"op":"teleport"})",
        R"({"op":"state","state":"sleeping"})",
        R"({"op":"state"})",
        R"({"op":"connected","mtu":185})",
        R"({"op":"connected","peripheral":"not-a-uuid","mtu":185})",
        R"({"op":"connected",)" + kPeripheral + R"(,"mtu":65536})",
        R"({"op":"connected",)" + kPeripheral + R"(,"mtu":-1})",
        R"({"op":"connected",)" + kPeripheral + R"(,"mtu":185.5})",
        R"({"op":"connected",)" + kPeripheral + R"(,"mtu":"185"})",
        R"({"op":"connectFailed",)" + kPeripheral + R"(,"error":null})",
        R"({"op":"advertisement",)" + kPeripheral + R"(,"services":[],"rssi":"-40"})",
        R"({"op":"advertisement",)" + kPeripheral + R"(,"services":[],"rssi":4294967296})",
        R"({"op":"advertisement",)" + kPeripheral + R"(,"services":"180A","rssi":-40})",
        R"({"op":"advertisement",)" + kPeripheral + R"(,"services":[],"rssi":-40,"connectable":"yes"})",
        R"({"op":"services",)" + kPeripheral + R"(,"services":[{"uuid":"180A","characteristics":[{"uuid":"2A24","properties":256}]}]})",
        R"({"op":"services",)" + kPeripheral + R"(,"services":[{"uuid":"180A"}]})",
        R"({"op":"value",)" + kAttribute + R"(,"data":"614"})",
        R"({"op":"value",)" + kAttribute + R"(,"data":"61zz"})",
        R"({"op":"value",)" + kAttribute + R"(,"data":null,"error":null})",
        R"({"op":"notifyState",)" + kAttribute + R"(,"notifying":1})",
        R"({"op":"written",)" + kPeripheral + R"(,"characteristic":"FFE1"})",
        R"({"op":"name",)" + kPeripheral + "}",
        "{\"op\":\"name\"," + kPeripheral + ",\"name\":\"\xff\"}",
    };
    for (const std::string& line : bad) {
        const auto parsed = parseRadioEvent(line);
        EXPECT_FALSE(parsed.message.has_value()) << line;
        EXPECT_FALSE(parsed.problem.empty()) << line;
    }
}

// Commands go from the application to the radio and have their own parser, so an event's "op" is
// refused here even when the line is well formed.
TEST(RadioCommandLines, ParseToTheirMessagesAndRefuseMalformedOnes) {
    // A null filter and a missing one mean the same: a default ScanCommand, which scans without a
    // filter.
    EXPECT_EQ(parseRadioCommand(R"({"op":"scan","services":null})").message, RadioCommand(ScanCommand{}));
    EXPECT_EQ(parseRadioCommand(R"({"op":"scan"})").message, RadioCommand(ScanCommand{}));
    // The UUIDs keep their order, and "180a" equals kInfo whatever its case.
    EXPECT_EQ(parseRadioCommand(R"({"op":"scan","services":["FFE0","180a"]})").message,
              RadioCommand(ScanCommand{std::vector{BluetoothUuid::fromShort(0xFFE0), kInfo}}));
    // An unknown member is ignored in commands as it is in events.
    EXPECT_EQ(parseRadioCommand(R"({"op":"stopScan","why":"done"})").message, RadioCommand(StopScanCommand{}));
    EXPECT_EQ(parseRadioCommand(R"({"op":"cancel",)" + kPeripheral + "}").message,
              RadioCommand(CancelCommand{kPrinter}));
    // The data is hex text, two digits a byte: "4162" gives 0x41 and 0x62.
    EXPECT_EQ(parseRadioCommand(R"({"op":"write",)" + kAttribute + R"(,"data":"4162","withResponse":false})").message,
              RadioCommand(WriteCommand{kNotifyPath, {0x41, 0x62}, false}));
    // In turn: no peripheral, an event's op, a write that doesn't say whether it wants a response,
    // a setNotify without its on or off, and a service that is a number and not a UUID text. The
    // flags have no default, so leaving one out is an error.
    for (const std::string& line : std::vector<std::string>{R"({"op":"connect"})", R"({"op":"state","state":"poweredOn"})",
                                   R"({"op":"write",)" + kAttribute + R"(,"data":"4162"})",
                                   R"({"op":"setNotify",)" + kAttribute + "}",
                                   R"({"op":"scan","services":[12]})"}) {
        const auto parsed = parseRadioCommand(line);
        EXPECT_FALSE(parsed.message.has_value()) << line;
        EXPECT_FALSE(parsed.problem.empty()) << line;
    }
}

// Compares whole lines as text, so the order of the members, the case of the digits and the lack
// of spaces are all fixed here. Reading a line back could not show a change in any of these.
TEST(RadioLines, AreWrittenInTheContractsForm) {
    // An absent name is written as null and not left out, and a UUID with a 16-bit form is written
    // with four digits.
    EXPECT_EQ(encode(RadioEvent(AdvertisementMessage{kPrinter, std::nullopt, "PELIKO-P-A3", true, {kInfo}, -40})),
              R"({"op":"advertisement","peripheral":"6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3","name":null,)"
              R"("localName":"PELIKO-P-A3","connectable":true,"services":["180A"],"rssi":-40})");
    // Hex is written in upper case with two digits a byte, so 0x0f becomes "0F". The UUIDs come
    // out in upper case too, although kService and kNotify were parsed from lower case.
    EXPECT_EQ(encode(RadioEvent(ValueMessage{kNotifyPath, ByteArray{0x61, 0x42, 0x0f}, std::nullopt})),
              R"({"op":"value","peripheral":"6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3",)"
              R"("service":"70954782-2D83-473D-9E5F-81E1D02D5273","characteristic":"70954784-2D83-473D-9E5F-81E1D02D5273",)"
              R"("data":"61420F","error":null})");
    EXPECT_EQ(encode(RadioCommand(ScanCommand{})), R"({"op":"scan","services":null})");
    // The zero byte in the middle must not end the data: 41 62 00 07 gives "41620007".
    EXPECT_EQ(encode(RadioCommand(WriteCommand{{kPrinter, BluetoothUuid::fromShort(0xE0FF), BluetoothUuid::fromShort(0xFFE9)},
                                               {0x41, 0x62, 0x00, 0x07},
                                               false})),
              R"({"op":"write","peripheral":"6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3","service":"E0FF",)"
              R"("characteristic":"FFE9","data":"41620007","withResponse":false})");
}

// Encodes a message, parses the line and expects an equal message, which keeps the two halves in
// step when a member is added to one of them.
TEST(RadioLines, EveryMessageReadsBackAsWritten) {
    // The values are picked for what is easily lost on the way: absent optionals that must not
    // come back as empty text or false, a service without characteristics, a failed value without
    // data, and a name with quotes that have to be escaped in JSON.
    const RadioEvent events[] = {
        StateMessage{CentralState::resetting},
        AdvertisementMessage{kPrinter, "a", std::nullopt, std::nullopt, {kService}, -99},
        ConnectedMessage{kPrinter, 23},
        ConnectFailedMessage{kPrinter, "no"},
        DisconnectedMessage{kPrinter, "lost"},
        ServicesMessage{kPrinter, {{kService, {{kNotify, 0x10}}}, {kInfo, {}}}, std::nullopt},
        NotifyStateMessage{kNotifyPath, false, "refused"},
        ValueMessage{kNotifyPath, std::nullopt, "failed"},
        WrittenMessage{kNotifyPath, std::nullopt},
        NameMessage{kPrinter, "printer \"one\""},
    };
    for (const RadioEvent& event : events) {
        EXPECT_EQ(parseRadioEvent(encode(event)).message, event) << encode(event);
    }
    // Includes a command without members, a flag set to true and the highest byte value, 0xFF.
    const RadioCommand commands[] = {
        ScanCommand{std::vector{kService}}, StopScanCommand{}, ConnectCommand{kPrinter}, DiscoverCommand{kPrinter},
        SetNotifyCommand{kNotifyPath, true}, ReadCommand{kNotifyPath}, WriteCommand{kNotifyPath, {0xFF}, true},
    };
    // The message is compared as an optional, so a line the parser refuses fails the test without
    // being dereferenced, and the line is printed.
    for (const RadioCommand& command : commands) {
        EXPECT_EQ(parseRadioCommand(encode(command)).message, command) << encode(command);
    }
}

} // namespace
} // namespace peliko::radio
