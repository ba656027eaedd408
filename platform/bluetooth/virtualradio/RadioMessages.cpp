/*
 * Translates between lines of JSON and the event and command structs of the virtual radio. On the
 * way in, parseLine parses the text, finds the reader function for its "op" in a table and runs
 * it; the helpers below check the type and range of each member and throw Malformed, which
 * parseLine turns into the problem text of its result. On the way out, std::visit picks the toJson
 * overload for the struct held and the object is dumped as compact text. A reader and its toJson
 * overload must agree on the member names and on what may be null.
 */
#include "RadioMessages.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>

namespace peliko::radio {
namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the parser only, caught where a line is parsed.
struct Malformed {
    // parseLine puts the op in front of this text, giving for example: op "connected": no member
    // "mtu".
    std::string problem;
};

// Being noreturn, it lets the checks below go straight on to use the value, without an else
// branch.
[[noreturn]] void refuse(std::string problem) { throw Malformed{std::move(problem)}; }

// A member that may be absent: nullptr then.
const Json* find(const Json& object, const char* key) {
    // The pointer leads into the object and is valid only as long as that lives; parseLine keeps
    // the parsed object until its reader has returned.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A member that is null counts as present here, so it is the type check that follows which refuses
// it.
const Json& require(const Json& object, const char* key) {
    const Json* value = find(object, key);
    if (value == nullptr) {
        refuse(std::string("no member \"") + key + "\"");
    }
    return *value;
}

// Nothing is converted: a number is refused, not turned into text. The key is used only to word
// the problem.
std::string text(const Json& value, const char* key) {
    if (!value.is_string()) {
        refuse(std::string("\"") + key + "\" is not text");
    }
    return value.get<std::string>();
}

std::string textMember(const Json& object, const char* key) { return text(require(object, key), key); }

// A member that may be absent or null.
std::optional<std::string> nullableText(const Json& object, const char* key) {
    const Json* value = find(object, key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    return text(*value, key);
}

bool flagMember(const Json& object, const char* key) {
    const Json& value = require(object, key);
    if (!value.is_boolean()) {
        refuse(std::string("\"") + key + "\" is not true or false");
    }
    return value.get<bool>();
}

// The parser stores integers without a minus sign as unsigned and negative ones as signed, so each
// sort has its own comparison; a huge unsigned value read as signed could turn negative and slip
// through. The unsigned branch tests only the upper limit, so the lowest value passed must not be
// above zero, nor the highest below it. With limits 0 and 65535, 70000 fails in the first branch
// and -1 in the second; 23.0 is stored as floating point and fails too.
std::int64_t integerMember(const Json& object, const char* key, std::int64_t lowest, std::int64_t highest) {
    const Json& value = require(object, key);
    const bool inRange = value.is_number_unsigned()
                             ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(highest)
                             : value.is_number_integer() && value.get<std::int64_t>() >= lowest &&
                                   value.get<std::int64_t>() <= highest;
    if (!inRange) {
        refuse(std::string("\"") + key + "\" is not an integer from " + std::to_string(lowest) + " to " +
               std::to_string(highest));
    }
    return value.get<std::int64_t>();
}

BluetoothUuid uuid(const Json& value, const char* key) {
    const auto parsed = BluetoothUuid::parse(text(value, key));
    if (!parsed) {
        refuse(std::string("\"") + key + "\" is not a UUID");
    }
    return *parsed;
}

BluetoothUuid uuidMember(const Json& object, const char* key) { return uuid(require(object, key), key); }

// One bad element refuses the whole list and with it the message; an empty list is accepted.
std::vector<BluetoothUuid> uuidList(const Json& value, const char* key) {
    if (!value.is_array()) {
        refuse(std::string("\"") + key + "\" is not a list");
    }
    std::vector<BluetoothUuid> uuids;
    for (const Json& element : value) {
        uuids.push_back(uuid(element, key));
    }
    return uuids;
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Two digits make one byte, high half first: "1f" gives 1 and 15, and 1 << 4 | 15 is 31. Small and
// capital letters are both read, though hex() writes capitals only.
ByteArray bytes(const Json& value, const char* key) {
    const std::string digits = text(value, key);
    // The loop reads digits[i + 1], so the count must be known to be even before it starts.
    if (digits.size() % 2 != 0) {
        refuse(std::string("\"") + key + "\" has an odd number of digits");
    }
    ByteArray data;
    data.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0) {
            refuse(std::string("\"") + key + "\" is not hexadecimal");
        }
        data.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return data;
}

// The inverse of bytes(): 31 splits into 31 >> 4 = 1 and 31 & 0x0F = 15, which gives "1F".
std::string hex(const ByteArray& data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    digits.reserve(data.size() * 2);
    for (const std::uint8_t byte : data) {
        digits += kDigits[byte >> 4];
        digits += kDigits[byte & 0x0F];
    }
    return digits;
}

// Braces evaluate their elements from left to right, so if several members are bad, the first in
// this order is the one reported.
AttributePath attributePath(const Json& object) {
    return {uuidMember(object, "peripheral"), uuidMember(object, "service"), uuidMember(object, "characteristic")};
}

// Each level is checked before its members are read, and "characteristics" must be present even
// when it is empty. A bad entry at any depth refuses the whole message rather than yielding a
// shorter list.
std::vector<ServiceDescription> serviceList(const Json& value) {
    if (!value.is_array()) {
        refuse("\"services\" is not a list");
    }
    std::vector<ServiceDescription> services;
    for (const Json& service : value) {
        if (!service.is_object()) {
            refuse("a service is not an object");
        }
        ServiceDescription description{uuidMember(service, "uuid"), {}};
        const Json& characteristics = require(service, "characteristics");
        if (!characteristics.is_array()) {
            refuse("\"characteristics\" is not a list");
        }
        for (const Json& characteristic : characteristics) {
            if (!characteristic.is_object()) {
                refuse("a characteristic is not an object");
            }
            // The range makes the cast to eight bits lossless: 256 is refused instead of becoming
            // 0.
            description.characteristics.push_back(
                {uuidMember(characteristic, "uuid"),
                 static_cast<std::uint8_t>(integerMember(characteristic, "properties", 0, 0xFF))});
        }
        services.push_back(std::move(description));
    }
    return services;
}

RadioEvent readState(const Json& object) {
    const auto state = centralState(textMember(object, "state"));
    if (!state) {
        refuse("\"state\" is no adapter state");
    }
    return StateMessage{*state};
}

RadioEvent readAdvertisement(const Json& object) {
    AdvertisementMessage message;
    message.peripheral = uuidMember(object, "peripheral");
    message.name = nullableText(object, "name");
    message.localName = nullableText(object, "localName");
    // Absent or null leaves the field unset, which keeps a radio that does not say apart from one
    // that says false.
    if (const Json* connectable = find(object, "connectable"); connectable != nullptr && !connectable->is_null()) {
        message.connectable = flagMember(object, "connectable");
    }
    message.services = uuidList(require(object, "services"), "services");
    // The limits are those of int, so the cast cannot change the value. A strength of -60 takes
    // the signed branch of integerMember.
    message.rssi = static_cast<int>(
        integerMember(object, "rssi", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return message;
}

RadioEvent readConnected(const Json& object) {
    return ConnectedMessage{uuidMember(object, "peripheral"),
                            static_cast<std::uint16_t>(integerMember(object, "mtu", 0, 0xFFFF))};
}

RadioEvent readConnectFailed(const Json& object) {
    return ConnectFailedMessage{uuidMember(object, "peripheral"), textMember(object, "error")};
}

RadioEvent readDisconnected(const Json& object) {
    return DisconnectedMessage{uuidMember(object, "peripheral"), nullableText(object, "error")};
}

RadioEvent readServices(const Json& object) {
    return ServicesMessage{uuidMember(object, "peripheral"), serviceList(require(object, "services")),
                           nullableText(object, "error")};
}

RadioEvent readNotifyState(const Json& object) {
    return NotifyStateMessage{attributePath(object), flagMember(object, "notifying"), nullableText(object, "error")};
}

// A value must carry data, an error or both. With "data" null and an "error" text the message is
// accepted and its data stays unset; with neither it is refused, as it would tell the receiver
// nothing.
RadioEvent readValue(const Json& object) {
    ValueMessage message{attributePath(object), std::nullopt, nullableText(object, "error")};
    if (const Json* data = find(object, "data"); data != nullptr && !data->is_null()) {
        message.data = bytes(*data, "data");
    } else if (!message.error) {
        refuse("a value without \"data\" and without \"error\"");
    }
    return message;
}

RadioEvent readWritten(const Json& object) {
    return WrittenMessage{attributePath(object), nullableText(object, "error")};
}

RadioEvent readName(const Json& object) {
    return NameMessage{uuidMember(object, "peripheral"), textMember(object, "name")};
}

RadioCommand readScan(const Json& object) {
    // Absent or null means no filter, while an empty list is kept as a filter without UUIDs.
    // toJson keeps the two apart in the same way, as null and [].
    const Json* services = find(object, "services");
    if (services == nullptr || services->is_null()) {
        return ScanCommand{};
    }
    return ScanCommand{uuidList(*services, "services")};
}

// The object goes unread, but the parameter is needed because all readers in a table share one
// signature.
RadioCommand readStopScan(const Json&) { return StopScanCommand{}; }
RadioCommand readConnect(const Json& object) { return ConnectCommand{uuidMember(object, "peripheral")}; }
RadioCommand readCancel(const Json& object) { return CancelCommand{uuidMember(object, "peripheral")}; }
RadioCommand readDiscover(const Json& object) { return DiscoverCommand{uuidMember(object, "peripheral")}; }

RadioCommand readSetNotify(const Json& object) {
    return SetNotifyCommand{attributePath(object), flagMember(object, "enabled")};
}

RadioCommand readRead(const Json& object) { return ReadCommand{attributePath(object)}; }

RadioCommand readWrite(const Json& object) {
    return WriteCommand{attributePath(object), bytes(require(object, "data"), "data"),
                        flagMember(object, "withResponse")};
}

// Each reader returns the whole variant rather than its own struct, so that plain function
// pointers for all kinds of one direction fit into one map.
template <typename Message>
using Readers = std::map<std::string, Message (*)(const Json&), std::less<>>;

// Serves both directions, with the variant to produce as Message. A bad line is reported in the
// result; only Malformed is caught, so other exceptions, such as a failed allocation, reach the
// caller.
template <typename Message>
ParsedLine<Message> parseLine(std::string_view line, const Readers<Message>& readers) {
    // The last argument turns the parser's exceptions off: invalid JSON gives a discarded value
    // instead, which is tested next.
    const Json object = Json::parse(line.begin(), line.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        return {std::nullopt, "not a JSON object"};
    }
    // Points into the object declared outside the try block, so it can still be used in the catch
    // block.
    const Json* op = find(object, "op");
    if (op == nullptr || !op->is_string()) {
        return {std::nullopt, "no \"op\" text"};
    }
    const auto reader = readers.find(op->get_ref<const std::string&>());
    if (reader == readers.end()) {
        return {std::nullopt, "unknown op \"" + op->get<std::string>() + "\""};
    }
    try {
        return {reader->second(object), {}};
    } catch (const Malformed& malformed) {
        return {std::nullopt, "op \"" + op->get<std::string>() + "\": " + malformed.problem};
    }
}

// Pairs in braces that start with text become members of an object, in the order given. Callers
// append their own members afterwards, which therefore follow the path.
Json attributeObject(const char* op, const AttributePath& path) {
    return {{"op", op},
            {"peripheral", path.peripheral.toString()},
            {"service", path.service.toShortestString()},
            {"characteristic", path.characteristic.toShortestString()}};
}

// An unset value is written as null rather than left out; nullableText reads it back as unset.
Json nullable(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

Json uuidArray(const std::vector<BluetoothUuid>& uuids) {
    // A default Json is null, and an empty list would then go out as null, which readScan takes
    // for no filter and readAdvertisement refuses.
    Json list = Json::array();
    for (const BluetoothUuid& uuid : uuids) {
        list.push_back(uuid.toShortestString());
    }
    return list;
}

Json toJson(const StateMessage& m) { return {{"op", "state"}, {"state", toString(m.state)}}; }

Json toJson(const AdvertisementMessage& m) {
    Json object{{"op", "advertisement"},
                {"peripheral", m.peripheral.toString()},
                {"name", nullable(m.name)},
                {"localName", nullable(m.localName)}};
    // Members are written in the order they are added, so this one has to be set before the
    // services. Unlike the names it is left out when unset; readAdvertisement treats absent and
    // null alike.
    if (m.connectable) {
        object["connectable"] = *m.connectable;
    }
    object["services"] = uuidArray(m.services);
    object["rssi"] = m.rssi;
    return object;
}

Json toJson(const ConnectedMessage& m) {
    return {{"op", "connected"}, {"peripheral", m.peripheral.toString()}, {"mtu", m.mtu}};
}

Json toJson(const ConnectFailedMessage& m) {
    return {{"op", "connectFailed"}, {"peripheral", m.peripheral.toString()}, {"error", m.error}};
}

Json toJson(const DisconnectedMessage& m) {
    return {{"op", "disconnected"}, {"peripheral", m.peripheral.toString()}, {"error", nullable(m.error)}};
}

Json toJson(const ServicesMessage& m) {
    // Both lists start as arrays, as in uuidArray: a service without characteristics must go out
    // with [], because serviceList refuses null.
    Json services = Json::array();
    for (const ServiceDescription& service : m.services) {
        Json characteristics = Json::array();
        for (const CharacteristicDescription& characteristic : service.characteristics) {
            characteristics.push_back(
                {{"uuid", characteristic.uuid.toShortestString()}, {"properties", characteristic.properties}});
        }
        services.push_back({{"uuid", service.uuid.toShortestString()}, {"characteristics", characteristics}});
    }
    return {{"op", "services"},
            {"peripheral", m.peripheral.toString()},
            {"services", services},
            {"error", nullable(m.error)}};
}

Json toJson(const NotifyStateMessage& m) {
    Json object = attributeObject("notifyState", m.path);
    object["notifying"] = m.notifying;
    object["error"] = nullable(m.error);
    return object;
}

Json toJson(const ValueMessage& m) {
    Json object = attributeObject("value", m.path);
    // Data of length zero goes out as text without digits, not as null, so readValue can tell it
    // from data that is unset.
    object["data"] = m.data ? Json(hex(*m.data)) : Json(nullptr);
    object["error"] = nullable(m.error);
    return object;
}

Json toJson(const WrittenMessage& m) {
    Json object = attributeObject("written", m.path);
    object["error"] = nullable(m.error);
    return object;
}

Json toJson(const NameMessage& m) {
    return {{"op", "name"}, {"peripheral", m.peripheral.toString()}, {"name", m.name}};
}

Json toJson(const ScanCommand& m) {
    return {{"op", "scan"}, {"services", m.services ? uuidArray(*m.services) : Json(nullptr)}};
}

Json toJson(const StopScanCommand&) { return {{"op", "stopScan"}}; }
Json toJson(const ConnectCommand& m) { return {{"op", "connect"}, {"peripheral", m.peripheral.toString()}}; }
Json toJson(const CancelCommand& m) { return {{"op", "cancel"}, {"peripheral", m.peripheral.toString()}}; }
Json toJson(const DiscoverCommand& m) { return {{"op", "discover"}, {"peripheral", m.peripheral.toString()}}; }

Json toJson(const SetNotifyCommand& m) {
    Json object = attributeObject("setNotify", m.path);
    object["enabled"] = m.enabled;
    return object;
}

Json toJson(const ReadCommand& m) { return attributeObject("read", m.path); }

Json toJson(const WriteCommand& m) {
    Json object = attributeObject("write", m.path);
    object["data"] = hex(m.data);
    object["withResponse"] = m.withResponse;
    return object;
}

// With an indent of -1 the dump has no line breaks of its own, and JSON escapes those inside
// texts, so a single line break can mark the end of a message. A new alternative in a variant
// needs a toJson overload before this compiles.
template <typename Message>
std::string line(const Message& message) {
    // Texts from a peer may hold bytes that are no UTF-8; they are replaced
    // rather than refused.
    return std::visit([](const auto& m) { return toJson(m).dump(-1, ' ', false, Json::error_handler_t::replace); },
                      message);
}

} // namespace

// The table is built on the first call and then kept. Its keys must equal the op texts written by
// toJson; the compiler does not check this, and a kind left out here is reported as an unknown op.
ParsedLine<RadioEvent> parseRadioEvent(std::string_view line) {
    static const Readers<RadioEvent> readers{
        {"state", readState},          {"advertisement", readAdvertisement},
        {"connected", readConnected},  {"connectFailed", readConnectFailed},
        {"disconnected", readDisconnected}, {"services", readServices},
        {"notifyState", readNotifyState}, {"value", readValue},
        {"written", readWritten},      {"name", readName},
    };
    return parseLine(line, readers);
}

// Commands have their own table, so an op of the other direction, such as "value", is unknown
// here.
ParsedLine<RadioCommand> parseRadioCommand(std::string_view line) {
    static const Readers<RadioCommand> readers{
        {"scan", readScan},         {"stopScan", readStopScan},   {"connect", readConnect},
        {"cancel", readCancel},     {"discover", readDiscover},   {"setNotify", readSetNotify},
        {"read", readRead},         {"write", readWrite},
    };
    return parseLine(line, readers);
}

// Nothing is checked on the way out: a ValueMessage with neither data nor error is encoded, yet
// readValue refuses it, so the sender has to set one of them.
std::string encode(const RadioEvent& event) { return line(event); }
std::string encode(const RadioCommand& command) { return line(command); }

} // namespace peliko::radio
