#pragma once

#include "panes/Shared/FramedPicture.h"

#include <QWidget>

class QPushButton;

namespace peliko {

// The preview of the print as it will come out of the printer: the corrected
// picture in the photo frame, with a caption and an OK button. It opens by
// the button it belongs to; a click outside it closes it as OK does.
class PreviewPopover final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{300, 232};
    static constexpr QPointF kImageCoordinates{147, 81.5};
    static constexpr QSize kPictureFrame{293, 190};
    static constexpr int kPictureTop = 2;

    // `anchor` is the button it opens by.
    PreviewPopover(const QImage& frame, QWidget* anchor);

    // A null picture leaves only the frame.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_.picture(); }
    const FramedPicture& framedPicture() const { return picture_; }

    // Opens next to the anchor, above it when there is room.
    void present();

    QPushButton* okButton() const { return okButton_; }

signals:
    void okClicked();
    // Closed by OK, by a click outside it or by its anchor going away.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* anchor_;
    FramedPicture picture_;
    QPushButton* okButton_;
};

} // namespace peliko
