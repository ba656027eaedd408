#pragma once

#include "SliderTextField.h"

#include <QWidget>

namespace peliko {

// A row's text-field cell: a SliderTextField in a box with a thin grey border.
class TextFieldOverlay final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{40, 20};

    TextFieldOverlay(Binding<qint64> value, IntTextFieldConfig range, std::function<void(qint64)> onChanged,
                     QWidget* parent = nullptr);

    SliderTextField* textField() const { return textField_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SliderTextField* textField_;
};

} // namespace peliko
