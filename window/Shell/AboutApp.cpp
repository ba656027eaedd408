/*
 * Builds the About view once, in its constructor: picture, name and version stacked in a fixed
 * block, and an outer layout that keeps the block in the middle.
 */
#include "AboutApp.h"

#include "core/ConfigDatas/Config.h"
#include "core/NamedResources.h"
#include "core/Strings.h"
#include "window/Views/PlainLabel.h"
#include "window/Views/WindowStyle.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace peliko {

namespace {

constexpr int kImageSize = 40;
constexpr int kHeadlinePixelSize = 13;
constexpr int kVersionPixelSize = 11;

QLabel* centredText(const QString& text, const QFont& font, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

} // namespace

AboutApp::AboutApp(QWidget* parent) : QWidget(parent) {
    auto* frame = new QWidget(this);
    frame->setFixedSize(300, 130);
    auto* stack = new QVBoxLayout(frame);
    stack->setAlignment(Qt::AlignCenter);

    auto* image = new QLabel(frame);
    image->setFixedSize(kImageSize, kImageSize);
    // The picture is stretched to the 40 x 40 label whatever its own size, so one that is not
    // square is distorted.
    image->setScaledContents(true);
    image->setPixmap(QPixmap::fromImage(namedImage(QStringLiteral("AboutImage"))));
    stack->addWidget(image, 0, Qt::AlignHCenter);
    stack->addSpacing(10);
    stack->addWidget(centredText(Strings::aboutApplicationName(), systemFont(kHeadlinePixelSize, QFont::Bold), frame));
    stack->addWidget(centredText(Strings::aboutVersion() + CONFIG::App().buildVersion(),
                                 systemFont(kVersionPixelSize), frame));

    // The block keeps its 300 x 130 however large the view is: in a 400 x 300 window, 50 stay free
    // at each side and 85 above and below.
    auto* centre = new QVBoxLayout(this);
    centre->addWidget(frame, 0, Qt::AlignCenter);
}

} // namespace peliko
