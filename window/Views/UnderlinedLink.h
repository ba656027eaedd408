#pragma once

#include <QColor>
#include <QLabel>
#include <QUrl>

namespace peliko {

// A text link, always underlined, red under the pointer and blue otherwise.
// A click opens its address with the desktop's handler and puts the main
// window back to the normal level, so that the opened page can come to the
// front.
class UnderlinedLink final : public QLabel {
    Q_OBJECT

public:
    UnderlinedLink(const QString& text, const QString& url, QWidget* parent = nullptr);

    const QString& url() const { return url_; }
    bool isHovering() const { return isHovering_; }
    QColor textColor() const { return textColor_; }

    // Only http, https and mailto addresses are opened; any other text counts
    // as no valid address, and then nothing happens.
    void openLink();

    // The address `url` stands for, or an empty one when it is no address to open.
    static QUrl openableAddress(const QString& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setTextColor(const QColor& color);

    QString url_;
    bool isHovering_ = false;
    QColor textColor_;
};

} // namespace peliko
