#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <string>
#include <vector>

namespace peliko::test {

// A radio played by the test: it listens on a socket, keeps every line the
// application writes and sends the lines the test gives it, as they stand.
class ScriptedRadio {
public:
    explicit ScriptedRadio(const QString& socketPath);

    bool listen();
    void close();

    std::size_t connectionCount() const { return connections_; }
    bool hasClient() const;
    // The lines received on the current connection, and takes them.
    std::vector<std::string> takeLines();
    void send(const std::string& line);
    void sendRaw(const QByteArray& bytes);
    void dropClient();

private:
    void read();

    QString path_;
    QLocalServer server_;
    QLocalSocket* client_ = nullptr;
    std::size_t connections_ = 0;
    QByteArray pending_;
    std::vector<std::string> lines_;
};

} // namespace peliko::test
