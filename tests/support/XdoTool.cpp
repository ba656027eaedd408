/*
 * Turns each action into one xdotool command line and hands it to run(), which starts the process
 * with DISPLAY set to the chosen server and waits in a local event loop. A call has failed when
 * xdotool does not start, overruns its deadline or exits with anything but zero; error_ then keeps
 * the reason and is not cleared by later successes.
 */
#include "XdoTool.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace peliko::test {

std::optional<QString> XdoTool::findWindow(const QString& name, std::chrono::milliseconds deadline) {
    const auto found = run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), name},
                           deadline);
    if (!found) {
        return std::nullopt;
    }
    // split() gives at least one part even for empty output, so constFirst() is valid; of two
    // matches, 123 and 456 on separate lines, 123 is taken.
    const QByteArray first = found->split('\n').constFirst().trimmed();
    if (first.isEmpty()) {
        error_ = QStringLiteral("no window named ") + name;
        return std::nullopt;
    }
    return QString::fromLatin1(first);
}

std::optional<QSize> XdoTool::windowSize(const QString& window) {
    // --shell answers lines such as "WIDTH=512".
    const auto geometry = run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!geometry) {
        return std::nullopt;
    }
    QSize size;
    for (const QByteArray& line : geometry->split('\n')) {
        if (line.startsWith("WIDTH=")) {
            size.setWidth(line.mid(6).toInt());
        } else if (line.startsWith("HEIGHT=")) {
            size.setHeight(line.mid(7).toInt());
        }
    }
    // A default QSize is -1 by -1, so a missing WIDTH or HEIGHT line still counts as empty here.
    if (size.isEmpty()) {
        error_ = QStringLiteral("no size of window ") + window;
        return std::nullopt;
    }
    return size;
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
    // Focus and keys share one process: xdotool runs chained commands in turn, and --sync holds
    // the keys back until the window has the focus.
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
    const auto describe = [&arguments] { return QStringLiteral("xdotool ") + arguments.join(QLatin1Char(' ')); };
    // Waiting in the event loop lets the programs under test go on writing:
    // one whose output pipe fills while xdotool waits for its window stops.
    QEventLoop waiting;
    QObject::connect(&xdotool, &QProcess::finished, &waiting, &QEventLoop::quit);
    // A process that fails to start never emits finished(), only errorOccurred().
    QObject::connect(&xdotool, &QProcess::errorOccurred, &waiting, &QEventLoop::quit);
    QTimer::singleShot(deadline, &waiting, &QEventLoop::quit);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // The failure may be signalled within start(), when quit() has no running loop to end; exec()
    // would then sit out the whole deadline.
    if (xdotool.state() != QProcess::NotRunning) {
        waiting.exec();
    }
    if (xdotool.state() != QProcess::NotRunning || xdotool.error() == QProcess::FailedToStart) {
        // Worded before kill(), since afterwards the state would no longer tell a timeout from a
        // failed start.
        error_ = describe() + QStringLiteral(": ") +
                 (xdotool.state() == QProcess::NotRunning ? xdotool.errorString() : QStringLiteral("no answer in time"));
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
