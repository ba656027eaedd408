/*
 * Stacks a title over a panel that paints its own shaded background, with the content laid out
 * inside the panel.
 */
#include "TitledGroupBox.h"

#include "window/Views/GroupBoxTitle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace peliko {

namespace {

class Panel final : public QWidget {
public:
    explicit Panel(QWidget* content, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(TitledGroupBox::kInset, TitledGroupBox::kInset, TitledGroupBox::kInset,
                                   TitledGroupBox::kInset);
        // Adding the content to the layout makes it a child of the panel, which then owns it.
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 28), 1));
        painter.setBrush(QColor(0, 0, 0, 10));
        // Half a unit comes off each side so that the 1-wide outline, centred on its path, stays
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
};

} // namespace

TitledGroupBox::TitledGroupBox(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // Neither row has an alignment, so title and panel both fill the group's width.
    column->addWidget(new GroupBoxTitle(title, this));
    column->addWidget(new Panel(content, this));
}

} // namespace peliko
