/*
 * Plays the radio's end of a local socket for a test, with one client at a time. Bytes gather in
 * pending_, read() moves finished lines to lines_, and takeLines() hands them over.
 */
#include "ScriptedRadio.h"

namespace peliko::test {

ScriptedRadio::ScriptedRadio(const QString& socketPath) : path_(socketPath) {
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // A new connection replaces the old one along with its unread lines.
            dropClient();
            client_ = socket;
            ++connections_;
            QObject::connect(client_, &QLocalSocket::readyRead, &server_, [this] { read(); });
        }
    });
}

bool ScriptedRadio::listen() { return server_.listen(path_); }

void ScriptedRadio::close() {
    dropClient();
    server_.close();
}

bool ScriptedRadio::hasClient() const { return client_ != nullptr && client_->state() == QLocalSocket::ConnectedState; }

void ScriptedRadio::read() {
    // takeLines() calls this without a client too.
    if (client_ == nullptr) {
        return;
    }
    pending_ += client_->readAll();
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        lines_.emplace_back(pending_.constData(), static_cast<std::size_t>(end));
        pending_.remove(0, end + 1);
    }
}

std::vector<std::string> ScriptedRadio::takeLines() {
    // Picks up bytes whose readyRead has not been handled yet.
    read();
    return std::exchange(lines_, {});
}

void ScriptedRadio::send(const std::string& line) { sendRaw(QByteArray::fromStdString(line + '\n')); }

void ScriptedRadio::sendRaw(const QByteArray& bytes) {
    if (client_ != nullptr) {
        client_->write(bytes);
        client_->flush();
    }
}

void ScriptedRadio::dropClient() {
    if (client_ != nullptr) {
        // Disconnected first, so that abort() can't call back into this object; deleteLater()
        // because a signal of the socket may still be running.
        client_->disconnect(&server_);
        client_->abort();
        client_->deleteLater();
        client_ = nullptr;
        pending_.clear();
        lines_.clear();
    }
}

} // namespace peliko::test
