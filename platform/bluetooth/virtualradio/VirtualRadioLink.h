#pragma once

#include "platform/bluetooth/virtualradio/RadioLineBuffer.h"
#include "platform/bluetooth/virtualradio/RadioMessages.h"
#include "platform/dispatch/Scheduler.h"

#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace peliko::radio {

// The application's end of the radio socket: sends commands, reads events,
// and while the socket is closed tries to open it again every second.
// Everything it reports comes from the event loop.
class VirtualRadioLink {
public:
    struct Callbacks {
        std::function<void(const RadioEvent&)> event;
        // The open connection was lost; the next attempt follows in a second.
        std::function<void()> lost;
    };

    static constexpr Scheduler::Duration kReconnectInterval{1000};

    VirtualRadioLink(QString socketPath, Scheduler& scheduler, Callbacks callbacks);
    ~VirtualRadioLink();

    VirtualRadioLink(const VirtualRadioLink&) = delete;
    VirtualRadioLink& operator=(const VirtualRadioLink&) = delete;

    bool isOpen() const { return open_; }
    // Nothing is sent while the socket is closed.
    void send(const RadioCommand& command);
    // Runs `work` on a later turn of the event loop, unless the link is gone by then.
    void post(std::function<void()> work);

private:
    void connectSocket();
    void readLines();
    void socketClosed();
    void dropConnection();
    void scheduleReconnect();

    QObject context_;
    QLocalSocket socket_;
    QString socketPath_;
    Scheduler& scheduler_;
    Callbacks callbacks_;
    RadioLineBuffer lines_;
    std::optional<Scheduler::TimerId> reconnect_;
    bool open_ = false;
};

} // namespace peliko::radio
