#pragma once

#include <QImage>

namespace peliko {

// The instant-photo frame drawn over the previews: white borders, the
// bottom one wide, around a clear window where the picture shows. A null
// image when the resource is missing; the previews then show the picture alone.
QImage photoFrame();

} // namespace peliko
