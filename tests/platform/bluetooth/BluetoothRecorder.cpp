/*
 * Turns each Bluetooth callback into one line of text and passes it to record(), which stores it
 * until a test takes the lines. Tests compare these lines or their beginnings, so the wording is
 * part of what they rely on. Discovery and connection also remember their peripheral, which gives
 * a test a handle to go on with.
 */
#include "BluetoothRecorder.h"

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

// An empty error means success and is written out too, so a line shows that no error came.
std::string errorText(const BluetoothError& error) { return error ? "error " + *error : "no error"; }

// The brackets stay when there are no UUIDs, giving "[]"; two short ones give "[FFE9 180A]".
std::string uuidList(const std::vector<BluetoothUuid>& uuids) {
    std::string text;
    for (const BluetoothUuid& uuid : uuids) {
        text += text.empty() ? "" : " ";
        text += uuid.toShortestString();
    }
    return "[" + text + "]";
}

} // namespace

std::string hexText(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // The high half comes first: 0x6A gives 6, then A. Each byte takes two digits, so 0x05
        // becomes "05".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

void BluetoothRecorder::record(std::string line) {
    if (calling_) {
        // Marks the test as failed without stopping it, so the line is still stored and later
        // checks can go on.
        ADD_FAILURE() << "callback inside the call that caused it: " << line;
    }
    lines_.push_back(std::move(line));
}

void BluetoothRecorder::centralDidUpdateState(BluetoothCentral& central) {
    record("state " + std::string(toString(central.state())));
}

void BluetoothRecorder::centralDidDiscover(BluetoothCentral&, const PeripheralPtr& peripheral,
                                           const Advertisement& advertisement, int rssi) {
    lastPeripheral_ = peripheral;
    // The peripheral's own name and the advertised one are kept apart, with different words for a
    // missing one, since either can be absent alone.
    std::string line = "discovered " + peripheral->name().value_or("(no name)") + " local " +
                       advertisement.localName.value_or("(none)") + " connectable ";
    // Three outcomes: an advertisement that does not mention being connectable is not the same as
    // one that says no.
    line += advertisement.isConnectable ? (*advertisement.isConnectable ? "yes" : "no") : "(absent)";
    record(line + " " + uuidList(advertisement.serviceUuids) + " rssi " + std::to_string(rssi));
}

void BluetoothRecorder::centralDidConnect(BluetoothCentral&, const PeripheralPtr& peripheral) {
    lastPeripheral_ = peripheral;
    record("connected");
}

void BluetoothRecorder::centralDidFailToConnect(BluetoothCentral&, const PeripheralPtr&, const BluetoothError& error) {
    record("failed to connect, " + errorText(error));
}

void BluetoothRecorder::centralDidDisconnect(BluetoothCentral&, const PeripheralPtr&, const BluetoothError& error) {
    // The remembered peripheral is left alone, so a test can still reach it after the connection
    // is gone.
    record("disconnected, " + errorText(error));
}

void BluetoothRecorder::peripheralDidDiscoverServices(const PeripheralPtr& peripheral, const BluetoothError& error) {
    std::vector<BluetoothUuid> uuids;
    // The callback carries no list, so the services are read from the peripheral as they stand at
    // this moment, even when an error is reported.
    for (const ServicePtr& service : peripheral->services()) {
        uuids.push_back(service->uuid());
    }
    record("services " + uuidList(uuids) + ", " + errorText(error));
}

void BluetoothRecorder::peripheralDidDiscoverCharacteristics(const PeripheralPtr&, const ServicePtr& service,
                                                             const BluetoothError& error) {
    std::vector<BluetoothUuid> uuids;
    for (const CharacteristicPtr& characteristic : service->characteristics()) {
        uuids.push_back(characteristic->uuid());
    }
    // Names the service as well, so that answers for several services can be told apart.
    record("characteristics of " + service->uuid().toShortestString() + " " + uuidList(uuids) + ", " +
           errorText(error));
}

void BluetoothRecorder::peripheralDidUpdateNotificationState(const PeripheralPtr&,
                                                             const CharacteristicPtr& characteristic,
                                                             const BluetoothError& error) {
    // The state is read from the characteristic, so after an error the line shows what it holds,
    // not what was asked for.
    record("notifying " + characteristic->uuid().toShortestString() + " " +
           (characteristic->isNotifying() ? "on" : "off") + ", " + errorText(error));
}

void BluetoothRecorder::peripheralDidUpdateValue(const PeripheralPtr&, const CharacteristicPtr& characteristic,
                                                 const BluetoothError& error) {
    // No value gives "(none)", while an empty value leaves nothing between the UUID and the comma.
    record("value " + characteristic->uuid().toShortestString() + " " +
           (characteristic->value() ? hexText(*characteristic->value()) : "(none)") + ", " + errorText(error));
}

void BluetoothRecorder::peripheralDidWriteValue(const PeripheralPtr&, const CharacteristicPtr& characteristic,
                                                const BluetoothError& error) {
    record("written " + characteristic->uuid().toShortestString() + ", " + errorText(error));
}

void BluetoothRecorder::peripheralDidUpdateName(const PeripheralPtr& peripheral) {
    record("name " + peripheral->name().value_or("(none)"));
}

} // namespace peliko::test
