#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QTest>

namespace peliko::test {

// Chooses the entry at `index` as a user does: opens the picker and clicks it.
inline void choose(QComboBox& picker, int index) {
    picker.showPopup();
    QAbstractItemView& list = *picker.view();
    const QRect entry = list.visualRect(list.model()->index(index, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, entry.center());
}

// The whole file as UTF-8 text.
inline QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace peliko::test
