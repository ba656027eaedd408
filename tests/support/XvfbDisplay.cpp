#include "XvfbDisplay.h"

#include "XwdImage.h"

#include <QDeadlineTimer>
#include <QFile>

namespace peliko::test {
namespace {
// Deadlines that only catch a server that hangs.
constexpr int kStartMilliseconds = 20000;
constexpr int kStopMilliseconds = 5000;
} // namespace

XvfbDisplay::XvfbDisplay(QSize screenSize) {
    if (!frameBufferFolder_.isValid()) {
        error_ = QStringLiteral("no folder for the frame buffer");
        return;
    }
    // -displayfd 1: the server picks a free display and writes its number on
    // standard output once it accepts clients. -noreset: it stays as it is
    // when its last client leaves; a reset would refuse a client that comes
    // meanwhile, such as the next program a test starts.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height()),
                          QStringLiteral("-fbdir"), frameBufferFolder_.path(), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-br"), QStringLiteral("-noreset")});
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start();
    if (!server_.waitForStarted(kStartMilliseconds)) {
        error_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
        return;
    }
    const QDeadlineTimer deadline(kStartMilliseconds);
    QByteArray announced;
    while (!announced.contains('\n')) {
        if (!server_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            error_ = QStringLiteral("Xvfb named no display: ") + server_.errorString();
            return;
        }
        announced += server_.readAllStandardOutput();
    }
    name_ = QLatin1Char(':') + QString::fromLatin1(announced.trimmed());
}

XvfbDisplay::~XvfbDisplay() {
    if (server_.state() == QProcess::NotRunning) {
        return;
    }
    server_.terminate();
    if (!server_.waitForFinished(kStopMilliseconds)) {
        server_.kill();
        server_.waitForFinished(kStopMilliseconds);
    }
}

QImage XvfbDisplay::screenshot() const {
    QFile frameBuffer(frameBufferFolder_.filePath(QStringLiteral("Xvfb_screen0")));
    if (!frameBuffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    return imageFromXwd(frameBuffer.readAll());
}

bool XvfbDisplay::saveScreenshot(const QString& path) const {
    const QImage image = screenshot();
    return !image.isNull() && image.save(path, "PNG");
}

} // namespace peliko::test
