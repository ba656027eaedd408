#pragma once

#include <QColor>
#include <QWidget>

namespace peliko {

// A filled circle that shows which colour a row's end stands for.
class ColorDot final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDiameter = 12;

    explicit ColorDot(const QColor& color, QWidget* parent = nullptr);

    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace peliko
