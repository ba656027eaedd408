/*
 * Helpers for testing panes: one binds a control to the cyan-red value, the other sends a widget a
 * mouse event at a fractional position, directly and without the event queue.
 */
#pragma once

#include "core/Model/ColorGradientValue.h"
#include "panes/Shared/Binding.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace peliko::test {

inline Binding<qint64> cyanRedValue(ColorGradientValue& values) {
    return Binding<qint64>(values, &ColorGradientValue::valueCR, &ColorGradientValue::setValueCR,
                           &ColorGradientValue::valueCRChanged);
}

// A mouse event at a position between pixels, as a pointer reports it.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF position,
                      Qt::MouseButtons buttons = Qt::LeftButton) {
    // Qt's convention: a move names no button as its cause, and a release no longer lists the
    // released button among those held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget.mapToGlobal(position), button,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace peliko::test
