#pragma once

#include "panes/Shared/Binding.h"

#include <QWidget>

class QLineEdit;

namespace peliko {

// The typed copy count. What the user types is corrected at once into 1 to
// 10 (with the owner's invalid-copies sheet when it had to be); an empty
// field becomes 1 when editing ends. The text follows the value.
class StepperTextField final : public QWidget {
    Q_OBJECT

public:
    // Watches the field: every user edit, and the end of editing.
    class Coordinator final : public QObject {
    public:
        Coordinator(StepperTextField& parent, QLineEdit& field);

        // After every user edit: a number from 1 to 10 is taken; any other
        // number is corrected and raises the sheet; an empty text waits.
        void controlTextDidChange();
        // An empty field becomes 1 with both sheet flags raised; a number
        // out of 1 to 10 becomes 1 with the sheet.
        void controlTextDidEndEditing();

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        StepperTextField& parent_;
        QLineEdit& field_;
    };

    static constexpr qint64 kFewest = 1;
    static constexpr qint64 kMost = 10;

    StepperTextField(Binding<qint64> value, Binding<bool> showSheet, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return lineEdit_; }

    // The field's text becomes the value's.
    void updateText();

private:
    Binding<qint64> value_;
    Binding<bool> showSheet_;
    QLineEdit* lineEdit_;
};

} // namespace peliko
