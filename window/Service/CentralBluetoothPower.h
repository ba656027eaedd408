#pragma once

#include "window/Service/BluetoothPower.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

namespace peliko {

class BluetoothCentral;
class PelikoServiceSignals;
class Scheduler;

// The Bluetooth power of the printer link's central. The central tells its
// state changes through the printer service's reports (a scan start or
// refusal, or a Bluetooth state change), which is how a first state is noticed.
class CentralBluetoothPower final : public QObject, public BluetoothPower {
    Q_OBJECT

public:
    CentralBluetoothPower(const BluetoothCentral& central, PelikoServiceSignals& reports, Scheduler& scheduler,
                          QObject* parent = nullptr);
    ~CentralBluetoothPower() override;

    CentralState state() const override;
    void whenStateKnown(std::function<void()> decide) override;

private:
    void stateReported();
    void decide(std::uint64_t timer);

    const BluetoothCentral& central_;
    Scheduler& scheduler_;
    // Each waiting decision by the timer of its time-out.
    std::map<std::uint64_t, std::function<void()>> waiting_;
};

} // namespace peliko
