#pragma once

#include "platform/bluetooth/virtualradio/RadioLineBuffer.h"
#include "platform/dispatch/Scheduler.h"
#include "tools/simulated_printer/RadioPeripheral.h"

#include <QLocalServer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QLocalSocket;

namespace peliko::simulator {

// The radio side of the virtual radio: it listens on a Unix-domain socket and
// plays the adapter and the peripherals in range for every application that
// connects, each connection on its own, as the contract beside the virtual
// backend (platform/bluetooth/virtualradio/README.md) describes.
class RadioServer final : public PeripheralHost {
public:
    explicit RadioServer(Scheduler& scheduler);
    ~RadioServer() override;

    RadioServer(const RadioServer&) = delete;
    RadioServer& operator=(const RadioServer&) = delete;

    // Replaces a socket file left behind by an earlier run.
    bool listen(const QString& socketPath);
    // Not owned; it must outlive the server.
    void addPeripheral(RadioPeripheral& peripheral);

    CentralState adapterState() const { return adapterState_; }
    // Told to every application; leaving poweredOn ends every scan and
    // connection without further messages.
    void setAdapterState(CentralState state);
    // How often a scan hears each peripheral again; zero: once, when the scan starts.
    void setAdvertisingInterval(Scheduler::Duration interval) { advertisingInterval_ = interval; }

    // Told each time an application starts a scan, once the scan has heard
    // the peripherals in range.
    void setScanListener(std::function<void()> listener) { scanListener_ = std::move(listener); }

    std::size_t applicationCount() const { return sessions_.size(); }
    bool isConnected(const RadioPeripheral& peripheral) const;

    void notify(const RadioPeripheral& peripheral, const BluetoothUuid& service, const BluetoothUuid& characteristic,
                const radio::ByteArray& value) override;
    void drop(const RadioPeripheral& peripheral, const std::string& error) override;

private:
    struct Session {
        QLocalSocket* socket;
        radio::RadioLineBuffer lines;
        bool scanning = false;
    };
    struct Link {
        RadioPeripheral* peripheral;
        Session* central = nullptr;
        std::set<std::pair<std::string, std::string>> notifying;
    };

    void accept();
    void read(Session& session);
    void end(Session& session);
    void send(Session& session, const radio::RadioEvent& event);
    void handle(Session& session, const radio::RadioCommand& command);
    void handle(Session& session, const radio::ScanCommand& command);
    void handle(Session& session, const radio::StopScanCommand& command);
    void handle(Session& session, const radio::ConnectCommand& command);
    void handle(Session& session, const radio::CancelCommand& command);
    void handle(Session& session, const radio::DiscoverCommand& command);
    void handle(Session& session, const radio::SetNotifyCommand& command);
    void handle(Session& session, const radio::ReadCommand& command);
    void handle(Session& session, const radio::WriteCommand& command);

    void advertise(Session& session);
    void advertiseToScanners();
    void disconnectLink(Link& link);
    Link* linkOf(const BluetoothUuid& identifier);
    Link* linkOf(const RadioPeripheral& peripheral);
    // The characteristic's properties when the session is connected and the table has it.
    std::optional<std::uint8_t> propertiesOf(Session& session, const radio::AttributePath& path, std::string& error);

    Scheduler& scheduler_;
    QObject context_;
    QLocalServer server_;
    std::vector<std::unique_ptr<Session>> sessions_;
    std::vector<Link> links_;
    CentralState adapterState_ = CentralState::poweredOn;
    Scheduler::Duration advertisingInterval_{1000};
    std::optional<Scheduler::TimerId> advertising_;
    std::function<void()> scanListener_;
};

} // namespace peliko::simulator
