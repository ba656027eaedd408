/*
 * Defines the simulator's log category, which lets warnings and worse through by default and holds
 * back debug and info messages.
 */
#include "SimulatorLogging.h"

Q_LOGGING_CATEGORY(lcSimulator, "peliko.simulator", QtWarningMsg)
