#pragma once

#include <functional>

namespace peliko {

// Runs work(firstRow, endRow) over bands of rows that together cover
// [0, rowCount), on the calling thread and on idle threads of the global
// thread pool, and returns when every band is done. The calling thread takes
// bands too, so the work finishes even when no pool thread is free (as when
// the caller is itself a pool thread).
void forEachRowBand(int rowCount, const std::function<void(int firstRow, int endRow)>& work);

} // namespace peliko
