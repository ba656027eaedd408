#pragma once

#include "panes/Shared/Binding.h"
#include "panes/Shared/MessageSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace peliko {

// The range a field brings an out-of-range entry back into with its sheet's
// OK; the correction rows give their own, -50 to 50, the default too.
struct IntTextFieldConfig {
    qint64 lower = -50;
    qint64 upper = 50;
};

// A small integer field bound to a correction value. It filters what is
// typed, accepts -50 to 50 and reports each accepted value; anything else,
// and an entry left incomplete, raises its invalid-value sheet, whose OK
// brings the entry back into range. The sheet of an incomplete entry holds
// the print back for as long as it is up, whichever way it goes down.
class SliderTextField final : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kLowest = -50;
    static constexpr qint64 kHighest = 50;

    SliderTextField(Binding<qint64> value, std::function<void(qint64)> onChanged, QWidget* parent = nullptr);
    ~SliderTextField() override;

    void setIntTextFieldConfig(IntTextFieldConfig config) { config_ = config; }
    IntTextFieldConfig intTextFieldConfig() const { return config_; }

    const QString& text() const { return text_; }
    // Every change of the text runs the text rule, whoever makes it.
    void setText(const QString& text);

    bool showSheet() const { return showSheet_; }
    // The invalid-value sheet, while it is up.
    MessageSheet* invalidValueSheet() const { return showSheet_ ? sheet_.data() : nullptr; }

    // An integer text brought into the configured range: outside it, digits
    // are dropped from the end until the magnitude is at most 50. Any other
    // text comes back unchanged; an in-range one in its plain decimal form.
    QString processText(const QString& text) const;

    QLineEdit* lineEdit() const { return lineEdit_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTextRule(const QString& text);
    void checkEditing();
    void setShowSheet(bool value);
    void confirmSheet();
    // Lets the print go on if this field's sheet held it back.
    void releasePrint();

    Binding<qint64> value_;
    std::function<void(qint64)> onChanged_;
    IntTextFieldConfig config_;
    QLineEdit* lineEdit_;
    QString text_;
    bool showSheet_ = false;
    bool holdsPrint_ = false;
    bool shown_ = false;
    QPointer<MessageSheet> sheet_;
};

} // namespace peliko
