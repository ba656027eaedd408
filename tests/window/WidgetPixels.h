#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace peliko::test {

// Whether the widget, as drawn, has a pixel close to `color` (anti-aliased
// text is never exactly its colour).
inline bool drawsColor(QWidget& widget, const QColor& color) {
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) < 40 && qAbs(pixel.green() - color.green()) < 40 &&
                qAbs(pixel.blue() - color.blue()) < 40) {
                return true;
            }
        }
    }
    return false;
}

// Counts the paints of a widget, from its making on.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count_ += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    int count_ = 0;
};

} // namespace peliko::test
