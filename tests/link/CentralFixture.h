#pragma once

#include "core/UserDefaults.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace peliko::test {

// The printer link's central on the virtual radio, the simulated printers in
// range of it, the printer service as a recording stand-in, all in virtual time.
class CentralFixture : public testing::Test {
protected:
    CentralFixture() : scope_(scheduler_), path_(folder_.filePath(QStringLiteral("radio"))) {
        server_.setAdvertisingInterval(Scheduler::Duration::zero());
        QSettings(UserDefaults::kOrganization, UserDefaults::kApplication).clear();
    }

    ~CentralFixture() override { BTDataService::timeout = 15.0; }

    // The n-th printer added is named "PELIKO-P-A3-000n".
    simulator::SimulatedPrinter& addPrinter(simulator::PrinterRadioSettings radio = {},
                                            simulator::PrinterSettings settings = {}) {
        const std::string number = std::to_string(printers_.size() + 1);
        radio.identifier = *BluetoothUuid::parse("6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C" + number);
        radio.name = "PELIKO-P-A3-000" + number;
        printers_.push_back(std::make_unique<simulator::SimulatedPrinter>(radio, settings, scheduler_));
        server_.addPeripheral(*printers_.back());
        return *printers_.back();
    }

    void start() {
        ASSERT_TRUE(server_.listen(path_));
        central_ = std::make_shared<BTConnectionService>(std::make_unique<radio::VirtualRadioCentral>(path_, scheduler_),
                                                         service_);
        service_.attach(*central_);
        scheduler_.runDue();
    }

    // Scans and hands out what was found, in order, the reports taken.
    std::vector<PeripheralPtr> scan() {
        central_->startRunning();
        scheduler_.runDue();
        service_.take();
        return central_->devices;
    }

    // Connects as the user does and waits for the notifications to come on.
    void connect(const PeripheralPtr& printer) {
        central_->connectDevice(printer, true);
        scheduler_.advance(std::chrono::seconds(1));
    }

    std::string connectedDeviceDefault() const {
        return QSettings(UserDefaults::kOrganization, UserDefaults::kApplication)
            .value(QLatin1String(BTConnectionService::kConnectedDeviceKey))
            .toString()
            .toStdString();
    }

    VirtualScheduler scheduler_;
    ScopedScheduler scope_;
    QTemporaryDir folder_;
    QString path_;
    std::vector<std::unique_ptr<simulator::SimulatedPrinter>> printers_;
    simulator::RadioServer server_{scheduler_};
    RecordingPrinterService service_{scheduler_};
    std::shared_ptr<BTConnectionService> central_;
};

} // namespace peliko::test
