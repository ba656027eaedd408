/*
 * Reads the frame image anew on every call, without keeping a copy.
 */
#include "PhotoFrame.h"

#include "core/Resources.h"

namespace peliko {

QImage photoFrame() {
    const auto path = resourcePath(QStringLiteral("PhotoFrame.png"));
    return path ? QImage(*path) : QImage();
}

} // namespace peliko
