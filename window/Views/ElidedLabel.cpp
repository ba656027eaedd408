/*
 * Keeps the whole text apart from the shown one and shortens it anew at each change of text or
 * size, so widening the label brings letters back.
 */
#include "ElidedLabel.h"

namespace peliko {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    elide();
}

// The label may shrink below its text; the ellipsis takes over.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // With no width to measure against, the text is set whole.
    const int room = contentsRect().width();
    setText(room > 0 ? fontMetrics().elidedText(fullText_, Qt::ElideRight, room) : fullText_);
}

} // namespace peliko
