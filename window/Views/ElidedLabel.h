#pragma once

#include <QLabel>

namespace peliko {

// A one-line plain-text label for text from the printer, the radio or a file
// (names, versions, serial numbers): text longer than the label's width ends
// in an ellipsis instead of widening the fixed layout.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The whole text, as given.
    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString fullText_;
};

} // namespace peliko
