/*
 * Builds a group box whose frame is drawn by a style sheet and whose inner layout is open to
 * callers through content(). placedGroupBox uses that layout to insert a widget and then sets the
 * whole group at an offset inside a plain outer widget, which owns everything below it.
 */
#include "PaneGroupBox.h"

#include "window/Views/GroupBoxTitle.h"

#include <QFrame>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr int kTitleSpacing = 3;
constexpr int kBoxPadding = 4;

} // namespace

PaneGroupBox::PaneGroupBox(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTitleSpacing);
    if (!title.isEmpty()) {
        column->addWidget(new GroupBoxTitle(title, this), 0, Qt::AlignLeft);
    }
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("paneGroupBox"));
    // The selector names this one frame; a bare QFrame rule would also style frames and labels
    // inside the box.
    box->setStyleSheet(QStringLiteral("QFrame#paneGroupBox { background-color: rgba(0, 0, 0, 13); "
                                      "border: 1px solid rgba(0, 0, 0, 28); border-radius: 6px; }"));
    content_ = new QVBoxLayout(box);
    // The leading margin starts at 0, so content added directly sits at the box's edge unless the
    // caller sets a margin.
    content_->setContentsMargins(0, kBoxPadding, kBoxPadding, kBoxPadding);
    content_->setSpacing(0);
    column->addWidget(box, 0, Qt::AlignLeft);
}

QWidget* placedGroupBox(const QString& title, QWidget* content, int leading, int top, int contentLeading,
                        QWidget* parent) {
    auto* place = new QWidget(parent);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(leading, top, 0, 0);
    auto* group = new PaneGroupBox(title, place);
    content->setParent(group);
    // This replaces all four margins, so the padding of the other three sides has to be repeated.
    group->content().setContentsMargins(contentLeading, kBoxPadding, kBoxPadding, kBoxPadding);
    group->content().addWidget(content);
    layout->addWidget(group, 0, Qt::AlignLeft | Qt::AlignTop);
    return place;
}

} // namespace peliko
