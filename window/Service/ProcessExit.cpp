/*
 * Asks the event loop to end; the call itself returns.
 */
#include "ProcessExit.h"

#include <QCoreApplication>

namespace peliko {

void EventLoopExit::exit(int status) { QCoreApplication::exit(status); }

} // namespace peliko
