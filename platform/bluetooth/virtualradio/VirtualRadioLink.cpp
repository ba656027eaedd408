/*
 * Keeps a local socket to the radio process open, sends commands as lines and hands each parsed
 * event to a callback. Socket signals arrive through the event loop; open_ tells whether the
 * connection is in use, and reconnect_ holds the one pending attempt to connect again. A loss
 * clears the buffered input, schedules that attempt and then calls lost().
 */
#include "VirtualRadioLink.h"

#include "platform/bluetooth/BluetoothLogging.h"

namespace peliko::radio {
namespace {
constexpr qint64 kReadChunk = 64 * 1024;
} // namespace

VirtualRadioLink::VirtualRadioLink(QString socketPath, Scheduler& scheduler, Callbacks callbacks)
    : socketPath_(std::move(socketPath)), scheduler_(scheduler), callbacks_(std::move(callbacks)) {
    // Queued, so that a failure met inside a write is reported from the event
    // loop and never from inside the caller's call.
    QObject::connect(&socket_, &QLocalSocket::connected, &context_, [this] {
        // The signal is queued, so the socket may have closed again by now.
        if (socket_.state() == QLocalSocket::ConnectedState) {
            open_ = true;
            readLines();
        }
    }, Qt::QueuedConnection);
    QObject::connect(&socket_, &QLocalSocket::readyRead, &context_, [this] { readLines(); }, Qt::QueuedConnection);
    QObject::connect(&socket_, &QLocalSocket::disconnected, &context_, [this] { socketClosed(); },
                     Qt::QueuedConnection);
    // One loss can raise both signals; socketClosed() finds reconnect_ set the second time and
    // does nothing.
    QObject::connect(&socket_, &QLocalSocket::errorOccurred, &context_, [this] { socketClosed(); },
                     Qt::QueuedConnection);
    connectSocket();
}

VirtualRadioLink::~VirtualRadioLink() {
    // The scheduled call captures this object and must not run after it.
    if (reconnect_) {
        scheduler_.cancel(*reconnect_);
    }
}

void VirtualRadioLink::connectSocket() {
    // Cleared first, or a failure of this attempt could not schedule the next.
    reconnect_.reset();
    socket_.abort();
    socket_.connectToServer(socketPath_);
}

void VirtualRadioLink::send(const RadioCommand& command) {
    // Commands are dropped while closed, not kept for later.
    if (!open_) {
        qCDebug(lcPelikoRadio) << "radio closed; not sent:" << encode(command).c_str();
        return;
    }
    const std::string line = encode(command) + '\n';
    socket_.write(line.data(), static_cast<qint64>(line.size()));
    socket_.flush();
}

void VirtualRadioLink::post(std::function<void()> work) {
    QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

void VirtualRadioLink::readLines() {
    while (open_ && socket_.bytesAvailable() > 0) {
        const QByteArray chunk = socket_.read(kReadChunk);
        if (!lines_.append(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())))) {
            qCWarning(lcPelikoRadio) << "radio sent a line longer than" << RadioLineBuffer::kMaximumLineLength
                                     << "bytes; closing the connection";
            dropConnection();
            return;
        }
        // A callback may end the connection, so open_ is tested before each line.
        while (open_) {
            const auto line = lines_.nextLine();
            if (!line) {
                break;
            }
            auto parsed = parseRadioEvent(*line);
            if (!parsed.message) {
                qCWarning(lcPelikoRadio) << "dropped a radio message:" << parsed.problem.c_str();
                continue;
            }
            callbacks_.event(*parsed.message);
        }
    }
}

void VirtualRadioLink::socketClosed() {
    if (socket_.state() == QLocalSocket::ConnectedState) {
        return;
    }
    if (open_) {
        dropConnection();
    } else if (!reconnect_) {
        scheduleReconnect();
    }
}

void VirtualRadioLink::dropConnection() {
    // Set before abort(), whose queued signal then finds the link already closed and does not
    // report the loss twice.
    open_ = false;
    lines_.clear();
    socket_.abort();
    scheduleReconnect();
    callbacks_.lost();
}

void VirtualRadioLink::scheduleReconnect() {
    if (!reconnect_) {
        reconnect_ = scheduler_.schedule(kReconnectInterval, [this] { connectSocket(); });
    }
}

} // namespace peliko::radio
