/*
 * Defines the two logging categories, each with its own default threshold.
 */
#include "BluetoothLogging.h"

Q_LOGGING_CATEGORY(lcPelikoBluetooth, "peliko.bluetooth", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPelikoRadio, "peliko.radio", QtWarningMsg)
