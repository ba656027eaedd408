#pragma once

#include "platform/bluetooth/BluetoothUuid.h"
#include "platform/bluetooth/CentralState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The messages of the virtual radio: one JSON object per line, its kind in
// the member "op". Both ends share these types; the wire form is the contract
// any radio process speaks (see README.md beside this file).
namespace peliko::radio {

using ByteArray = std::vector<std::uint8_t>;
using Error = std::optional<std::string>;

// Radio to application.

struct StateMessage {
    CentralState state = CentralState::unknown;
    bool operator==(const StateMessage&) const = default;
};

struct AdvertisementMessage {
    BluetoothUuid peripheral;
    std::optional<std::string> name;
    std::optional<std::string> localName;
    std::optional<bool> connectable;
    std::vector<BluetoothUuid> services;
    int rssi = 0;
    bool operator==(const AdvertisementMessage&) const = default;
};

struct ConnectedMessage {
    BluetoothUuid peripheral;
    std::uint16_t mtu = 23;
    bool operator==(const ConnectedMessage&) const = default;
};

struct ConnectFailedMessage {
    BluetoothUuid peripheral;
    std::string error;
    bool operator==(const ConnectFailedMessage&) const = default;
};

struct DisconnectedMessage {
    BluetoothUuid peripheral;
    Error error;
    bool operator==(const DisconnectedMessage&) const = default;
};

struct CharacteristicDescription {
    BluetoothUuid uuid;
    std::uint8_t properties = 0;
    bool operator==(const CharacteristicDescription&) const = default;
};

struct ServiceDescription {
    BluetoothUuid uuid;
    std::vector<CharacteristicDescription> characteristics;
    bool operator==(const ServiceDescription&) const = default;
};

struct ServicesMessage {
    BluetoothUuid peripheral;
    std::vector<ServiceDescription> services;
    Error error;
    bool operator==(const ServicesMessage&) const = default;
};

// Names one characteristic of a peripheral.
struct AttributePath {
    BluetoothUuid peripheral;
    BluetoothUuid service;
    BluetoothUuid characteristic;
    bool operator==(const AttributePath&) const = default;
};

struct NotifyStateMessage {
    AttributePath path;
    bool notifying = false;
    Error error;
    bool operator==(const NotifyStateMessage&) const = default;
};

struct ValueMessage {
    AttributePath path;
    std::optional<ByteArray> data;
    Error error;
    bool operator==(const ValueMessage&) const = default;
};

struct WrittenMessage {
    AttributePath path;
    Error error;
    bool operator==(const WrittenMessage&) const = default;
};

struct NameMessage {
    BluetoothUuid peripheral;
    std::string name;
    bool operator==(const NameMessage&) const = default;
};

using RadioEvent = std::variant<StateMessage, AdvertisementMessage, ConnectedMessage, ConnectFailedMessage,
                                DisconnectedMessage, ServicesMessage, NotifyStateMessage, ValueMessage,
                                WrittenMessage, NameMessage>;

// Application to radio.

struct ScanCommand {
    std::optional<std::vector<BluetoothUuid>> services;
    bool operator==(const ScanCommand&) const = default;
};

struct StopScanCommand {
    bool operator==(const StopScanCommand&) const = default;
};

struct ConnectCommand {
    BluetoothUuid peripheral;
    bool operator==(const ConnectCommand&) const = default;
};

struct CancelCommand {
    BluetoothUuid peripheral;
    bool operator==(const CancelCommand&) const = default;
};

struct DiscoverCommand {
    BluetoothUuid peripheral;
    bool operator==(const DiscoverCommand&) const = default;
};

struct SetNotifyCommand {
    AttributePath path;
    bool enabled = false;
    bool operator==(const SetNotifyCommand&) const = default;
};

struct ReadCommand {
    AttributePath path;
    bool operator==(const ReadCommand&) const = default;
};

struct WriteCommand {
    AttributePath path;
    ByteArray data;
    bool withResponse = false;
    bool operator==(const WriteCommand&) const = default;
};

using RadioCommand = std::variant<ScanCommand, StopScanCommand, ConnectCommand, CancelCommand, DiscoverCommand,
                                  SetNotifyCommand, ReadCommand, WriteCommand>;

// A line read from the other end: the message, or why it was dropped.
template <typename Message>
struct ParsedLine {
    std::optional<Message> message;
    std::string problem;
};

// One line of JSON without its line break. Members a message does not know
// are ignored; a line that is not valid JSON, has no known "op" or lacks a
// member of the right type is refused with the reason.
ParsedLine<RadioEvent> parseRadioEvent(std::string_view line);
ParsedLine<RadioCommand> parseRadioCommand(std::string_view line);

// One line of JSON without its line break, members in the contract's order.
std::string encode(const RadioEvent& event);
std::string encode(const RadioCommand& command);

} // namespace peliko::radio
