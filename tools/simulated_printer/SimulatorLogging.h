#pragma once

#include <QLoggingCategory>

// The simulated printer's own log lines.
Q_DECLARE_LOGGING_CATEGORY(lcSimulator)
