#pragma once

#include <QDialog>

namespace peliko {

// A sheet of the main window: a frameless dialog that blocks its window,
// placed at the top centre of it. It has no close button and Escape does
// nothing; only the sheet's own buttons (or keys) dismiss it. It is opened
// without a nested event loop; several may be up at once, the newest on top.
class Sheet : public QDialog {
    Q_OBJECT

public:
    // `window` is the window the sheet belongs to.
    explicit Sheet(QWidget* window);

    // Shows the sheet over its window.
    void present();
    // Takes the sheet down; it may be presented again.
    void dismiss();

    // Closing by the window system or by Escape is refused.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // A sheet whose content grows stays centred.
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeAtTopCentre();
};

} // namespace peliko
