/*
 * Serves the virtual radio over a local socket: bytes from an application are split into lines,
 * parsed into commands and handled, and the answers go back as encoded lines. A session stands for
 * one application, a link for one peripheral, and a link's central pointer says which session, if
 * any, holds the connection. Requests on a characteristic are checked against that link and the
 * attribute table before the peripheral sees them. Peripherals answer later through notify() and
 * drop(), which find the session through the same link. Sessions are removed only from a queued
 * call, so a handler may lose its socket and still use its session.
 */
#include "RadioServer.h"

#include "tools/simulated_printer/SimulatorLogging.h"

#include <QLocalSocket>

#include <algorithm>

namespace peliko::simulator {
namespace {

using namespace radio;

// Bits of a characteristic's properties, as the attribute table gives them.
constexpr std::uint8_t kReadable = 0x02;
constexpr std::uint8_t kWritableWithoutResponse = 0x04;
constexpr std::uint8_t kWritable = 0x08;
// Two bits, of which either one is enough: the test is for a non-zero result, not for both.
constexpr std::uint8_t kNotifies = 0x10 | 0x20;
// A write's operation code and attribute handle take 3 bytes of the MTU, so an MTU of 185 carries
// 182 bytes of data.
constexpr std::size_t kAttOverhead = 3;

// The peripheral is left out because each link keeps its own set of keys.
std::pair<std::string, std::string> key(const AttributePath& path) {
    return {path.service.toString(), path.characteristic.toString()};
}

} // namespace

RadioServer::RadioServer(Scheduler& scheduler) : scheduler_(scheduler) {
    QObject::connect(&server_, &QLocalServer::newConnection, &context_, [this] { accept(); });
}

// The timer's callback holds `this`, so it must not outlive the server. The sockets are children
// of context_, which is destroyed after sessions_; without the disconnect, their signals could
// still reach handlers that hold pointers to freed sessions.
RadioServer::~RadioServer() {
    if (advertising_) {
        scheduler_.cancel(*advertising_);
    }
    for (const auto& session : sessions_) {
        session->socket->disconnect(&context_);
    }
}

// The removal comes first because listening fails on a path where a socket file already exists.
// Returns false when the server cannot listen.
bool RadioServer::listen(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void RadioServer::addPeripheral(RadioPeripheral& peripheral) { links_.push_back(Link{&peripheral, nullptr, {}}); }

// Compares addresses, not identifiers, and gives false for a peripheral that was never added.
bool RadioServer::isConnected(const RadioPeripheral& peripheral) const {
    return std::any_of(links_.begin(), links_.end(),
                       [&](const Link& link) { return link.peripheral == &peripheral && link.central != nullptr; });
}

void RadioServer::accept() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(&context_);
        // Held by pointer so that a session keeps its address when the vector grows; the lambdas
        // below and the links refer to it by that address.
        sessions_.push_back(std::make_unique<Session>(Session{socket, RadioLineBuffer(), false}));
        Session* session = sessions_.back().get();
        QObject::connect(socket, &QLocalSocket::readyRead, &context_, [this, session] { read(*session); });
        // Queued: a write that breaks the pipe may report it from inside the write.
        QObject::connect(socket, &QLocalSocket::disconnected, &context_, [this, session] { end(*session); },
                         Qt::QueuedConnection);
        // The adapter state is the first message on each new connection.
        send(*session, StateMessage{adapterState_});
    }
}

void RadioServer::send(Session& session, const RadioEvent& event) {
    const std::string line = encode(event) + '\n';
    session.socket->write(line.data(), static_cast<qint64>(line.size()));
    session.socket->flush();
}

void RadioServer::read(Session& session) {
    const QByteArray bytes = session.socket->readAll();
    // The buffer belongs to the session, so text that is not yet a whole line can wait for the
    // next read.
    if (!session.lines.append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        qCWarning(lcSimulator) << "an application sent a line longer than 1 MiB; closing its connection";
        session.socket->abort();
        return;
    }
    while (const auto line = session.lines.nextLine()) {
        const auto parsed = parseRadioCommand(*line);
        if (!parsed.message) {
            // A line that cannot be parsed is skipped and the connection goes on.
            qCWarning(lcSimulator) << "dropped a message:" << parsed.problem.c_str();
            continue;
        }
        handle(session, *parsed.message);
        // Handling a command may have closed the socket. The session still exists, since end() is
        // queued, but its remaining lines are not carried out.
        if (session.socket->state() != QLocalSocket::ConnectedState) {
            return;
        }
    }
}

void RadioServer::end(Session& session) {
    // The links are released first because they point to the session that is about to be freed.
    // The peripherals hear of it, but no message is sent to the application.
    for (Link& link : links_) {
        if (link.central == &session) {
            disconnectLink(link);
        }
    }
    const auto found = std::find_if(sessions_.begin(), sessions_.end(),
                                    [&](const auto& entry) { return entry.get() == &session; });
    if (found == sessions_.end()) {
        return;
    }
    session.socket->disconnect(&context_);
    // Deleted later rather than at once, so the socket is not destroyed while its own events may
    // still be in progress.
    session.socket->deleteLater();
    sessions_.erase(found);
}

void RadioServer::setAdapterState(CentralState state) {
    // Setting the state it already has sends nothing.
    if (state == adapterState_) {
        return;
    }
    adapterState_ = state;
    if (state != CentralState::poweredOn) {
        for (Link& link : links_) {
            disconnectLink(link);
        }
        // Only the flags are cleared here; the repeating timer stops itself on its next tick, when
        // it finds nobody scanning.
        for (const auto& session : sessions_) {
            session->scanning = false;
        }
    }
    for (const auto& session : sessions_) {
        send(*session, StateMessage{state});
    }
}

void RadioServer::disconnectLink(Link& link) {
    // A link with no central is left alone, so the peripheral gets one disconnected() for each
    // connection. The central is cleared before that call, so a notify() or drop() made from
    // inside it finds no connection and does nothing. Telling the application is left to the
    // caller.
    if (link.central != nullptr) {
        link.central = nullptr;
        link.notifying.clear();
        link.peripheral->disconnected();
    }
}

// Null when no peripheral has this identifier. The pointer leads into links_, so it must not be
// kept past a call to addPeripheral(), which may move the entries.
RadioServer::Link* RadioServer::linkOf(const BluetoothUuid& identifier) {
    const auto found = std::find_if(links_.begin(), links_.end(),
                                    [&](const Link& link) { return link.peripheral->identifier() == identifier; });
    return found == links_.end() ? nullptr : &*found;
}

RadioServer::Link* RadioServer::linkOf(const RadioPeripheral& peripheral) {
    const auto found =
        std::find_if(links_.begin(), links_.end(), [&](const Link& link) { return link.peripheral == &peripheral; });
    return found == links_.end() ? nullptr : &*found;
}

void RadioServer::handle(Session& session, const RadioCommand& command) {
    // The visit picks the overload for the command's own type. A new command type needs its own
    // overload: without one, the message would convert back to RadioCommand and this function
    // would call itself without end.
    std::visit([this, &session](const auto& message) { handle(session, message); }, command);
}

void RadioServer::advertise(Session& session) {
    for (const Link& link : links_) {
        // A connected peripheral is not advertised, to its own central or to others.
        if (link.central == nullptr) {
            send(session, link.peripheral->advertisement());
        }
    }
}

void RadioServer::advertiseToScanners() {
    bool anyScanning = false;
    for (const auto& session : sessions_) {
        if (session->scanning) {
            anyScanning = true;
            advertise(*session);
        }
    }
    // The timer is stopped here and nowhere else while the server runs. Stopping a scan, closing a
    // connection or switching the adapter off only leaves fewer scanners for the next tick to
    // find.
    if (!anyScanning && advertising_) {
        scheduler_.cancel(*advertising_);
        advertising_.reset();
    }
}

void RadioServer::handle(Session& session, const ScanCommand&) {
    // The command is dropped without an answer and not remembered, so the application has to scan
    // again once the adapter is on.
    if (adapterState_ != CentralState::poweredOn) {
        return;
    }
    session.scanning = true;
    advertise(session);
    // One timer serves all scanners. With an interval of 1000 ms, a scan stopped at 200 ms and
    // started again at 500 ms is advertised to at once and then on the old timer's tick at 1000
    // ms. A changed interval takes effect only when a new timer is started.
    if (!advertising_ && advertisingInterval_ > Scheduler::Duration::zero()) {
        advertising_ = scheduler_.scheduleRepeating(advertisingInterval_, [this] { advertiseToScanners(); });
    }
    if (scanListener_) {
        scanListener_();
    }
}

void RadioServer::handle(Session& session, const StopScanCommand&) { session.scanning = false; }

void RadioServer::handle(Session& session, const ConnectCommand& command) {
    // The null case has to be tested first, as the later conditions read the link.
    Link* link = linkOf(command.peripheral);
    std::string refusal;
    if (link == nullptr) {
        refusal = "no such peripheral in range";
    } else if (adapterState_ != CentralState::poweredOn) {
        refusal = "the adapter is off";
    } else if (link->central != nullptr && link->central != &session) {
        refusal = "the peripheral is connected to another central";
    }
    if (!refusal.empty()) {
        send(session, ConnectFailedMessage{command.peripheral, refusal});
        return;
    }
    // A second connect from the session that already holds the link skips this block: the
    // peripheral is not told again, but the application still gets its answer.
    if (link->central == nullptr) {
        // Nothing is sent or stored, so the application keeps waiting and the peripheral stays
        // free for others.
        if (!link->peripheral->answersConnections()) {
            return;
        }
        link->central = &session;
        link->peripheral->connected(*this);
    }
    send(session, ConnectedMessage{command.peripheral, link->peripheral->mtu()});
}

void RadioServer::handle(Session& session, const CancelCommand& command) {
    Link* link = linkOf(command.peripheral);
    // A cancel for a peripheral this session does not hold is ignored without an answer, which
    // keeps one application from ending another's connection.
    if (link != nullptr && link->central == &session) {
        disconnectLink(*link);
        send(session, DisconnectedMessage{command.peripheral, std::nullopt});
    }
}

void RadioServer::handle(Session& session, const DiscoverCommand& command) {
    Link* link = linkOf(command.peripheral);
    if (link == nullptr || link->central != &session) {
        // A failed discovery still gets its reply, with an empty list and the error text.
        send(session, ServicesMessage{command.peripheral, {}, std::string("the peripheral is not connected")});
        return;
    }
    send(session, ServicesMessage{command.peripheral, link->peripheral->attributeTable(), std::nullopt});
}

// Sets `error` exactly when it returns no value, so callers can go by either. An unknown
// peripheral and one held by another session give the same error.
std::optional<std::uint8_t> RadioServer::propertiesOf(Session& session, const AttributePath& path,
                                                      std::string& error) {
    Link* link = linkOf(path.peripheral);
    if (link == nullptr || link->central != &session) {
        error = "the peripheral is not connected";
        return std::nullopt;
    }
    for (const ServiceDescription& service : link->peripheral->attributeTable()) {
        if (service.uuid != path.service) {
            // The search goes on after a service without the characteristic, so a later service
            // with the same UUID is looked through too.
            continue;
        }
        for (const CharacteristicDescription& characteristic : service.characteristics) {
            if (characteristic.uuid == path.characteristic) {
                return characteristic.properties;
            }
        }
    }
    error = "no such characteristic";
    return std::nullopt;
}

void RadioServer::handle(Session& session, const SetNotifyCommand& command) {
    std::string error;
    const auto properties = propertiesOf(session, command.path, error);
    if (properties && !(*properties & kNotifies)) {
        error = "the characteristic does not notify";
    }
    if (!error.empty()) {
        send(session, NotifyStateMessage{command.path, false, error});
        return;
    }
    // Not null here: without an error, propertiesOf() has already found the link. Turning
    // notifications on twice or off when they are not on changes nothing and is still confirmed.
    Link* link = linkOf(command.path.peripheral);
    if (command.enabled) {
        link->notifying.insert(key(command.path));
    } else {
        link->notifying.erase(key(command.path));
    }
    send(session, NotifyStateMessage{command.path, command.enabled, std::nullopt});
}

void RadioServer::handle(Session& session, const ReadCommand& command) {
    std::string error;
    const auto properties = propertiesOf(session, command.path, error);
    std::optional<ByteArray> value;
    if (properties && !(*properties & kReadable)) {
        error = "the characteristic is not readable";
    } else if (properties) {
        // Properties were found, so the link exists and needs no check of its own.
        value = linkOf(command.path.peripheral)->peripheral->read(command.path.service, command.path.characteristic);
        if (!value) {
            error = "the peripheral gave no value";
        }
    }
    // Sent in every case, with either a value or an error. Notifications use the same message
    // type.
    send(session, ValueMessage{command.path, value, error.empty() ? Error() : Error(error)});
}

void RadioServer::handle(Session& session, const WriteCommand& command) {
    std::string error;
    const auto properties = propertiesOf(session, command.path, error);
    // May be null, but then propertiesOf() has set the error, and both uses below are reached only
    // with an empty error.
    Link* link = linkOf(command.path.peripheral);
    // The two kinds of write have separate bits, so a characteristic may take one and refuse the
    // other.
    if (properties && !(*properties & (command.withResponse ? kWritable : kWritableWithoutResponse))) {
        error = "the characteristic is not writable that way";
    }
    if (!command.withResponse && error.empty() &&
        command.data.size() + kAttOverhead > link->peripheral->mtu()) {
        // Longer than the connection can carry: the link breaks, as a radio's would.
        drop(*link->peripheral, "a write without response longer than the MTU allows");
        return;
    }
    if (error.empty()) {
        if (auto refused = link->peripheral->write(command.path.service, command.path.characteristic, command.data)) {
            error = *refused;
        }
    }
    // A write without response gets no answer even when it is refused, so its error text goes
    // nowhere.
    if (command.withResponse) {
        send(session, WrittenMessage{command.path, error.empty() ? Error() : Error(error)});
    }
}

void RadioServer::notify(const RadioPeripheral& peripheral, const BluetoothUuid& service,
                         const BluetoothUuid& characteristic, const ByteArray& value) {
    Link* link = linkOf(peripheral);
    const AttributePath path{peripheral.identifier(), service, characteristic};
    // The set is emptied when a connection ends, so each new connection has to turn notifications
    // on again before values pass.
    if (link == nullptr || link->central == nullptr || !link->notifying.contains(key(path))) {
        qCDebug(lcSimulator) << "a notification nobody listens to was dropped";
        return;
    }
    send(*link->central, ValueMessage{path, value, std::nullopt});
}

void RadioServer::drop(const RadioPeripheral& peripheral, const std::string& error) {
    Link* link = linkOf(peripheral);
    if (link == nullptr || link->central == nullptr) {
        return;
    }
    // Taken before disconnectLink() clears the pointer, because the session is still needed for
    // the message. The error text in that message sets this end apart from a cancel, which carries
    // none.
    Session& session = *link->central;
    disconnectLink(*link);
    send(session, DisconnectedMessage{peripheral.identifier(), error});
}

} // namespace peliko::simulator
