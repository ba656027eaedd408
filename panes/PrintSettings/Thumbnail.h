#pragma once

#include <QImage>
#include <QLabel>

#include <optional>

namespace peliko {

// The small picture of the print that opens the preview when clicked.
class Thumbnail final : public QLabel {
    Q_OBJECT

public:
    static constexpr QSize kSize{90, 60};

    explicit Thumbnail(QWidget* parent = nullptr);

    // Hidden while there is no picture.
    void setPicture(const std::optional<QImage>& picture);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace peliko
