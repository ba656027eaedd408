#pragma once

#include "tools/simulated_printer/PrinterSettings.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace peliko::simulator {

// The simulated printer program's command line.
struct PrinterOptions {
    QString socketPath;
    PrinterRadioSettings radio;
    PrinterSettings printer;
    bool startPoweredOff = false;
    bool busyOnce = false;
    std::optional<std::uint32_t> busyAtPacket;
    bool busyAtTransferEnd = false;
    bool silentToConnections = false;
    std::optional<std::size_t> silenceAfter;
    std::optional<std::size_t> badChecksumAtReply;
    std::optional<std::uint32_t> disconnectAtPacket;
    Scheduler::Duration replyDelay{0};
    QString imageFolder;
    QString transcriptFile;
};

// The options of `arguments` (the program name first), or what is wrong with them.
std::variant<PrinterOptions, QString> parsePrinterOptions(const QStringList& arguments);

} // namespace peliko::simulator
