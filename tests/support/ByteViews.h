#pragma once

#include "protocol/Bytes.h"

namespace peliko::test {

// The bytes a view shows, as a value that expectations compare and print.
inline Bytes bytesOf(ByteView view) { return {view.begin(), view.end()}; }

} // namespace peliko::test
