/*
 * Plays the application's side of a Bluetooth conversation with the printer. Requests go out
 * through the central and the peripheral, their outcomes come back as delegate callbacks that fill
 * the members, and wait_ runs the loop until a condition on those members or on the Bluetooth
 * objects holds. open() must succeed before a frame is written or exchanged, since it finds the
 * printer and its two characteristics. Notifications pile up in arrival order, and exchange()
 * picks its answer by position.
 */
#include "PrinterClient.h"

#include <algorithm>

namespace peliko::test {
namespace {

const BluetoothUuid kDeviceInformation = BluetoothUuid::fromShort(0x180A);

bool isWrite(const CharacteristicPtr& characteristic) {
    return characteristic->properties() & CharacteristicProperty::writeWithoutResponse;
}

} // namespace

// The central is told of this object at once, so it must stay at its address while callbacks can
// come.
PrinterClient::PrinterClient(BluetoothCentral& central, Wait wait) : central_(central), wait_(std::move(wait)) {
    central_.setDelegate(this);
}

bool PrinterClient::open() {
    if (!wait_([this] { return central_.state() == CentralState::poweredOn; })) {
        return false;
    }
    // Scans without a service filter; the choice by name is made in centralDidDiscover.
    central_.scanForPeripherals(std::nullopt);
    if (!wait_([this] { return printer_ != nullptr; })) {
        return false;
    }
    central_.stopScan();
    // Set before services are discovered, because their results arrive only through this delegate.
    printer_->setDelegate(this);
    central_.connect(printer_);
    if (!wait_([this] { return printer_->state() == PeripheralState::connected; })) {
        return false;
    }
    printer_->discoverServices(std::nullopt);
    // Discovery can finish without both characteristics, so they are checked apart from the wait.
    // With no services at all, discovered_ is not set and the wait itself fails.
    if (!wait_([this] { return discovered_; }) || !write_ || !notify_) {
        return false;
    }
    printer_->setNotifyValue(true, notify_);
    // Switching on is only a request; a refusal is noted in events_ and shows here as a wait that
    // fails.
    return wait_([this] { return notify_->isNotifying(); });
}

void PrinterClient::write(const Bytes& frame, std::size_t pieceLength) {
    // A piece length of 0 means the connection's own limit. With 20, a frame of 50 bytes goes out
    // as 20, 20 and 10.
    const std::size_t length = pieceLength > 0 ? pieceLength : printer_->maximumWriteValueLengthWithoutResponse();
    for (std::size_t offset = 0; offset < frame.size(); offset += length) {
        const auto end = frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), offset + length));
        printer_->writeValue(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(offset), end), write_,
                             WriteType::withoutResponse);
    }
}

std::optional<Bytes> PrinterClient::exchange(const Bytes& frame) {
    // Counted before the write, so that an answer arriving while the frame is still being written
    // is not missed. If 3 notifications were there, the answer is the one at index 3, even when
    // more have followed.
    const std::size_t before = notifications_.size();
    write(frame);
    if (!wait_([&] { return notifications_.size() > before; })) {
        return std::nullopt;
    }
    return notifications_[before];
}

std::optional<std::string> PrinterClient::deviceInformation(std::uint16_t uuid) {
    // Without the device information service, or without the characteristic in it, there is
    // nothing to read and the result is empty.
    const auto characteristic = information_ ? information_->characteristic(BluetoothUuid::fromShort(uuid)) : nullptr;
    if (!characteristic) {
        return std::nullopt;
    }
    printer_->readValue(characteristic);
    // Polls the characteristic itself, since peripheralDidUpdateValue keeps only values of
    // notify_.
    if (!wait_([&] { return characteristic->value().has_value(); })) {
        return std::nullopt;
    }
    return std::string(characteristic->value()->begin(), characteristic->value()->end());
}

void PrinterClient::centralDidUpdateState(BluetoothCentral& central) {
    events_.push_back("state " + std::string(toString(central.state())));
}

void PrinterClient::centralDidDiscover(BluetoothCentral&, const PeripheralPtr& peripheral,
                                       const Advertisement& advertisement, int) {
    // The first match stays, so later advertisements cannot swap the printer in the middle of a
    // conversation.
    if (!printer_ && advertisement.localName && advertisement.localName->starts_with("PELIKO-P-A3")) {
        printer_ = peripheral;
    }
}

void PrinterClient::centralDidConnect(BluetoothCentral&, const PeripheralPtr&) {}

void PrinterClient::centralDidFailToConnect(BluetoothCentral&, const PeripheralPtr&, const BluetoothError& error) {
    events_.push_back("failed to connect: " + error.value_or(""));
}

void PrinterClient::centralDidDisconnect(BluetoothCentral&, const PeripheralPtr&, const BluetoothError& error) {
    // A disconnection without an error is one that was requested.
    events_.push_back("disconnected: " + error.value_or("asked for"));
}

void PrinterClient::peripheralDidDiscoverServices(const PeripheralPtr& peripheral, const BluetoothError&) {
    // Set before the first request, so that a result that comes back at once has a full count to
    // take from.
    servicesPending_ = peripheral->services().size();
    for (const ServicePtr& service : peripheral->services()) {
        peripheral->discoverCharacteristics(std::nullopt, service);
    }
}

void PrinterClient::peripheralDidDiscoverCharacteristics(const PeripheralPtr&, const ServicePtr& service,
                                                         const BluetoothError&) {
    // Sorted out by service: the information service is kept whole, while in other services a
    // characteristic that takes writes without response becomes write_ and one that does not
    // becomes notify_. A later one of the same kind replaces an earlier one.
    if (service->uuid() == kDeviceInformation) {
        information_ = service;
    } else {
        for (const CharacteristicPtr& characteristic : service->characteristics()) {
            (isWrite(characteristic) ? write_ : notify_) = characteristic;
        }
    }
    // Counts down even when a discovery failed. With two services the count goes to 1, still
    // false, then to 0, and open() goes on.
    discovered_ = --servicesPending_ == 0;
}

void PrinterClient::peripheralDidUpdateNotificationState(const PeripheralPtr&, const CharacteristicPtr&,
                                                         const BluetoothError& error) {
    if (error) {
        events_.push_back("notifications refused: " + *error);
    }
}

void PrinterClient::peripheralDidUpdateValue(const PeripheralPtr&, const CharacteristicPtr& characteristic,
                                             const BluetoothError&) {
    // Values read from other characteristics must stay out, or exchange() would take one for the
    // printer's answer.
    if (characteristic == notify_ && characteristic->value()) {
        notifications_.push_back(*characteristic->value());
    }
}

} // namespace peliko::test
