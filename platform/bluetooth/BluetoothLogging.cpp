#include "BluetoothLogging.h"

Q_LOGGING_CATEGORY(lcPelikoBluetooth, "peliko.bluetooth", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPelikoRadio, "peliko.radio", QtWarningMsg)
