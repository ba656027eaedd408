/*
 * Makes the line edit a child of the given widget and lays it out edge to edge.
 */
#include "BareLineEdit.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace peliko {

QLineEdit* fillWithBareLineEdit(QWidget& field) {
    auto* lineEdit = new QLineEdit(&field);
    lineEdit->setFrame(false);
    lineEdit->setAlignment(Qt::AlignCenter);
    lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = lineEdit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    lineEdit->setPalette(palette);
    // The widget must not have a layout yet, since Qt keeps the first one and refuses a second.
    auto* layout = new QVBoxLayout(&field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lineEdit);
    return lineEdit;
}

} // namespace peliko
