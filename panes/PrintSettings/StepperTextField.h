#pragma once

#include "panes/Shared/Binding.h"

#include <QWidget>

class QLineEdit;

namespace peliko {

// The typed copy count. What the user types is corrected at once into 1 to
// 10 (with the owner's invalid-copies sheet when it had to be); an empty
// field becomes 1 when editing ends. The text follows the value.
// The field watches its own editing, and stops watching as it goes: a field
// deleted while it has the focus ends no editing.
class StepperTextField final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kFewest = 1;
    static constexpr qint64 kMost = 10;

    StepperTextField(Binding<qint64> value, Binding<bool> showSheet, QWidget* parent = nullptr);
    ~StepperTextField() override;

    QLineEdit* lineEdit() const { return lineEdit_; }

    // The field's text becomes the value's.
    void updateText();

protected:
    // Editing ends when the field loses the focus, and only then.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After every user edit: a number from 1 to 10 is taken; any other
    // number is corrected and raises the sheet; an empty text waits.
    void controlTextDidChange();
    // An empty field becomes 1 with the sheet, which holds the print back
    // until it goes down; a number out of 1 to 10 becomes 1 with the sheet.
    void controlTextDidEndEditing();
    // Lets the print go on if this field's sheet held it back.
    void releasePrint();

    Binding<qint64> value_;
    Binding<bool> showSheet_;
    QLineEdit* lineEdit_;
    bool holdsPrint_ = false;
};

} // namespace peliko
