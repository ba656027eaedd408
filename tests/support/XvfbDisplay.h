#pragma once

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace peliko::test {

// An X server of a process test's own: Xvfb on a display number it picks
// itself (-displayfd), so tests running side by side never meet, and stopped
// by its process id when the object goes. Its frame buffer lies in a file, so
// a failing test can keep what the screen showed.
class XvfbDisplay {
public:
    explicit XvfbDisplay(QSize screenSize = QSize(1024, 768));
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isRunning() const { return server_.state() == QProcess::Running && !name_.isEmpty(); }
    // The value for DISPLAY, such as ":3".
    QString name() const { return name_; }
    // Why the server is not running.
    QString errorString() const { return error_; }

    // What the screen shows now; a null image when it cannot be read.
    QImage screenshot() const;
    bool saveScreenshot(const QString& path) const;

private:
    QTemporaryDir frameBufferFolder_;
    QProcess server_;
    QString name_;
    QString error_;
};

} // namespace peliko::test
