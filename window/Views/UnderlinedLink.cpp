/*
 * Turns a label into a link: a left press is accepted, and a release inside the label checks the
 * stored text, hands a passing address to the desktop and then resets the main window's level.
 * Colour changes go through setTextColor(), which keeps the field and the palette in step.
 */
#include "UnderlinedLink.h"

#include "window/Views/MainWindow.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace peliko {

UnderlinedLink::UnderlinedLink(const QString& text, const QString& url, QWidget* parent)
    : QLabel(text, parent), url_(url) {
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setTextColor(Qt::blue);
}

QUrl UnderlinedLink::openableAddress(const QString& url) {
    // StrictMode rejects malformed text, where the default tolerant mode would try to repair it.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid()) {
        return {};
    }
    const QString scheme = address.scheme();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !address.path().isEmpty();
    return web || mail ? address : QUrl();
}

void UnderlinedLink::openLink() {
    const QUrl address = openableAddress(url_);
    if (address.isEmpty()) {
        return;
    }
    QDesktopServices::openUrl(address);
    setMainWindowLevel(WindowLevel::normal);
}

// Taken, so that the release of the same click comes here too.
void UnderlinedLink::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void UnderlinedLink::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the label before release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openLink();
        // Blue although the pointer is still inside; the next enter event brings red back.
        setTextColor(Qt::blue);
    }
    event->accept();
}

void UnderlinedLink::enterEvent(QEnterEvent* event) {
    isHovering_ = true;
    setTextColor(Qt::red);
    QLabel::enterEvent(event);
}

void UnderlinedLink::leaveEvent(QEvent* event) {
    isHovering_ = false;
    setTextColor(Qt::blue);
    QLabel::leaveEvent(event);
}

void UnderlinedLink::setTextColor(const QColor& color) {
    textColor_ = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

} // namespace peliko
