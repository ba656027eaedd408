#pragma once

#include <QLoggingCategory>

// The Bluetooth layer's own log lines: "peliko.bluetooth" for the system
// backend, "peliko.radio" for the virtual radio. Warnings show by default, and
// the system backend's information lines (what a connection allows, so that
// a slow print can be explained); debug lines only when the logging rules
// ask for them.
Q_DECLARE_LOGGING_CATEGORY(lcPelikoBluetooth)
Q_DECLARE_LOGGING_CATEGORY(lcPelikoRadio)
