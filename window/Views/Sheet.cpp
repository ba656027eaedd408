/*
 * Shows a window-modal dialog through open(), which returns at once, and moves it to its parent
 * window's top edge on each show and resize.
 */
#include "Sheet.h"

#include <QKeyEvent>

namespace peliko {

Sheet::Sheet(QWidget* window) : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
}

void Sheet::present() {
    adjustSize();
    open();
    raise();
}

void Sheet::dismiss() { done(QDialog::Accepted); }

// QDialog's close handling calls reject(), so the empty body keeps the sheet up; dismiss() goes
// through done() instead.
void Sheet::reject() {}

void Sheet::showEvent(QShowEvent* event) {
    placeAtTopCentre();
    QDialog::showEvent(event);
}

void Sheet::resizeEvent(QResizeEvent* event) {
    placeAtTopCentre();
    QDialog::resizeEvent(event);
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Sheet::placeAtTopCentre() {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) {
        return;
    }
    const QRect area = window->geometry();
    // A 400-wide sheet on a 1000-wide window at x 200 lands at x 500.
    move(area.x() + (area.width() - width()) / 2, area.y());
}

} // namespace peliko
