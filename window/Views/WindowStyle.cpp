#include "WindowStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace peliko {

void applyWindowStyle(QApplication& application) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    application.setStyle(fusion);
    // Fusion's own palette is light; set it explicitly so a dark desktop theme never reaches the window.
    application.setPalette(fusion->standardPalette());
    application.setFont(systemFont(kDefaultFontPixelSize));
}

QFont systemFont(int pixelSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace peliko
