#pragma once

#include <QObject>

class QWidget;

namespace peliko {

// Ends text editing now: the focused widget of the active window loses the
// focus, which runs the end-of-editing rules of a field being edited.
void endEditing();

// Ends text editing: on the next turn of the event loop, the focused widget
// of the active window loses the focus, which runs the end-of-editing rules
// of a field being edited.
void clearKeyWindowFirstResponder();

// A click on `view` (or on a part of it that leaves clicks to it) ends text
// editing as clearKeyWindowFirstResponder() does; the click itself goes on.
class RemoveFocusOnTap final : public QObject {
    Q_OBJECT

public:
    // Owned by `view`.
    explicit RemoveFocusOnTap(QWidget& view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

RemoveFocusOnTap* removeFocusOnTap(QWidget& view);

} // namespace peliko
