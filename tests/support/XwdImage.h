#pragma once

#include <QByteArray>
#include <QImage>

namespace peliko::test {

// The picture of an X window dump (the format of Xvfb's frame buffer file):
// true colour at 32 bits a pixel, the only kind a 24-bit Xvfb screen writes.
// A null image for anything else or for a dump cut short.
QImage imageFromXwd(const QByteArray& dump);

} // namespace peliko::test
