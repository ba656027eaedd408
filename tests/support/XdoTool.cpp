#include "XdoTool.h"

#include <QProcess>

namespace peliko::test {

std::optional<QString> XdoTool::findWindow(const QString& name, std::chrono::milliseconds deadline) {
    const auto found = run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), name},
                           deadline);
    if (!found) {
        return std::nullopt;
    }
    const QByteArray first = found->split('\n').constFirst().trimmed();
    if (first.isEmpty()) {
        error_ = QStringLiteral("no window named ") + name;
        return std::nullopt;
    }
    return QString::fromLatin1(first);
}

bool XdoTool::click(const QString& window, QPoint position) {
    // Without --sync: xdotool 3.20160805 waits for ever for a move to where the
    // pointer already is. The server handles the move before the click anyway.
    return run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(position.x()),
                QString::number(position.y()), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

bool XdoTool::focus(const QString& window) {
    return run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value();
}

bool XdoTool::pressKeys(const QString& window, const QStringList& keys) {
    return run(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key")} +
               keys)
        .has_value();
}

bool XdoTool::type(const QString& window, const QString& text) {
    return run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("type"), text})
        .has_value();
}

std::optional<QByteArray> XdoTool::run(const QStringList& arguments, std::chrono::milliseconds deadline) {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    const auto describe = [&arguments] { return QStringLiteral("xdotool ") + arguments.join(QLatin1Char(' ')); };
    if (!xdotool.waitForFinished(static_cast<int>(deadline.count()))) {
        error_ = describe() + QStringLiteral(": ") + xdotool.errorString();
        xdotool.kill();
        xdotool.waitForFinished();
        return std::nullopt;
    }
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        error_ = describe() + QStringLiteral(" failed: ") + QString::fromLocal8Bit(xdotool.readAllStandardError());
        return std::nullopt;
    }
    return xdotool.readAllStandardOutput();
}

} // namespace peliko::test
