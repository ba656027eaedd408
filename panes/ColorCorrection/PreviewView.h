#pragma once

#include "panes/Shared/FramedPicture.h"

#include <QWidget>

namespace peliko {

// One of the colour pane's two pictures: the picture in the photo frame,
// with its title below.
class PreviewView final : public QWidget {
    Q_OBJECT

public:
    // The box the picture and frame are centred in, and their sizes.
    static constexpr QSize kBoxSize{210, 146};
    static constexpr QSizeF kPictureSize{203.8, 134};
    static constexpr QPointF kImageCoordinates{102.4, 58.5};
    static constexpr QSize kFrameSize{210, 164};
    static constexpr int kTitleGap = 8;
    static constexpr int kTitleHeight = 16;

    PreviewView(const QString& title, const QImage& frame, QWidget* parent = nullptr);

    // Bytes that do not decode leave only the frame.
    void setImageData(const QByteArray& imageData);
    const QImage& picture() const { return picture_.picture(); }
    const FramedPicture& framedPicture() const { return picture_; }

    // Where the box lies in the view: the frame reaches beyond it above.
    QRect boxFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    FramedPicture picture_;
};

} // namespace peliko
