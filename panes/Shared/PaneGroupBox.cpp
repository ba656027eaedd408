/*
 * Stacks an optional title over a painted box and moves the caller's content into that box. The
 * widget nesting is place, group, box, content, each owned by the one before it, so deleting the
 * outermost widget deletes the content too.
 */
#include "PaneGroupBox.h"

#include "window/Views/GroupBoxTitle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr int kTitleSpacing = 3;
constexpr double kCornerRadius = 6;
const QColor kBorder(0, 0, 0, 28);
const QColor kFill(0, 0, 0, 13);

// The rounded box itself.
class Box final : public QWidget {
public:
    Box(QWidget* content, int contentLeading, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        // The leading margin alone is the caller's choice; the other three sides keep the fixed
        // inset.
        layout->setContentsMargins(contentLeading, PaneGroupBox::kInset, PaneGroupBox::kInset, PaneGroupBox::kInset);
        content->setParent(this);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kBorder, 1));
        painter.setBrush(kFill);
        // A pen 1 wide straddles its path, so the path is pulled in by half. For a box 100 wide it
        // runs from 0.5 to 99.5 and the stroke covers 0 to 100, unclipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }
};

} // namespace

PaneGroupBox::PaneGroupBox(const QString& title, QWidget* content, int contentLeading, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTitleSpacing);
    if (!title.isEmpty()) {
        column->addWidget(new GroupBoxTitle(title, this), 0, Qt::AlignLeft);
    }
    // Left alignment keeps the box at its content's width instead of stretching it across the
    // column.
    column->addWidget(new Box(content, contentLeading, this), 0, Qt::AlignLeft);
}

QWidget* placedGroupBox(const QString& title, QWidget* content, int top, int contentLeading, QWidget* parent) {
    auto* place = new QWidget(parent);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(kGroupLeading, top, 0, 0);
    layout->addWidget(new PaneGroupBox(title, content, contentLeading, place), 0, Qt::AlignLeft | Qt::AlignTop);
    return place;
}

} // namespace peliko
