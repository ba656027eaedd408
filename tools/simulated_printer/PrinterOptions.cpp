/*
 * Turns the simulator's argument list into one PrinterOptions value, or into a text that tells
 * what is wrong. Text and switch options are declared by hand in the parse function, while options
 * that take a number come from a table holding each one's range and setter. The parser first sees
 * all declarations, then the results are copied over the defaults of PrinterOptions, so an option
 * left out changes nothing. The first problem found ends the work, and the caller gets either
 * whole options or a message.
 */
#include "PrinterOptions.h"

#include <QCommandLineParser>

#include <functional>
#include <limits>

namespace peliko::simulator {
namespace {

// One row of the number table. Both bounds are inclusive and are checked before `apply` runs, so
// the casts in the setters cannot lose digits. A new row must keep its bounds within the type of
// the field it sets.
struct NumberOption {
    QString name;
    QString description;
    long long lowest;
    long long highest;
    std::function<void(PrinterOptions&, long long)> apply;
};

const std::vector<NumberOption>& numberOptions() {
    // Built on the first call and then shared, so the order of rows stays the same for the whole
    // run; the parse function pairs rows with parser options by index. The bounds carry meaning:
    // an mtu of 4 leaves 4 - 3 = 1 byte for a write, and bad-checksum-at starts at 1 because
    // replies are counted from 1.
    static const std::vector<NumberOption> options{
        {"film", "Sheets of film left (0 to 15).", 0, 15,
         [](PrinterOptions& o, long long v) { o.printer.filmCount = static_cast<int>(v); }},
        {"battery", "Battery charge in percent; 5 or less is too low to print.", 0, 100,
         [](PrinterOptions& o, long long v) { o.printer.batteryPercent = static_cast<int>(v); }},
        {"frame-size", "Data-packet size the printer asks for.", 0, std::numeric_limits<std::uint32_t>::max(),
         [](PrinterOptions& o, long long v) { o.printer.frameSize = static_cast<std::uint32_t>(v); }},
        {"mtu", "ATT MTU of a connection; writes carry at most this minus 3 bytes.", 4, 517,
         [](PrinterOptions& o, long long v) { o.radio.mtu = static_cast<std::uint16_t>(v); }},
        {"print-seconds", "Print time the printer announces.", 0, 255,
         [](PrinterOptions& o, long long v) { o.printer.printSeconds = static_cast<std::uint8_t>(v); }},
        {"busy-ms", "How long a print keeps the printer busy, in milliseconds.", 0, 3600000,
         [](PrinterOptions& o, long long v) { o.printer.busyTime = Scheduler::Duration(v); }},
        {"silence-after", "Answer this many frames, then none.", 0, std::numeric_limits<int>::max(),
         [](PrinterOptions& o, long long v) { o.silenceAfter = static_cast<std::size_t>(v); }},
        {"bad-checksum-at", "Send reply number N (from 1) with a wrong checksum.", 1, std::numeric_limits<int>::max(),
         [](PrinterOptions& o, long long v) { o.badChecksumAtReply = static_cast<std::size_t>(v); }},
        {"busy-at-packet", "Answer the image packet of this sequence number \"busy printing\" once.", 0,
         std::numeric_limits<std::uint32_t>::max(),
         [](PrinterOptions& o, long long v) { o.busyAtPacket = static_cast<std::uint32_t>(v); }},
        {"disconnect-at-packet", "Break the link with an error at the image packet of this sequence number.", 0,
         std::numeric_limits<std::uint32_t>::max(),
         [](PrinterOptions& o, long long v) { o.disconnectAtPacket = static_cast<std::uint32_t>(v); }},
        {"reply-delay-ms", "Delay before each reply, in milliseconds.", 0, 600000,
         [](PrinterOptions& o, long long v) { o.replyDelay = Scheduler::Duration(v); }},
    };
    return options;
}

} // namespace

// Returns the text alternative at the first failing check. With --help it does not return at all.
std::variant<PrinterOptions, QString> parsePrinterOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    // This text only describes the standard-input lines; nothing in this function reads them.
    parser.setApplicationDescription(QStringLiteral(
        "A printer on the virtual radio. Lines on standard input: \"off\" and \"on\" switch the adapter, "
        "\"film N\" loads N sheets of film, \"busy\" answers the next printer-status request \"busy printing\", "
        "\"quit\" ends the program."));
    parser.addHelpOption();
    // The environment variable is named here for the help text only; the fallback itself is made
    // after parsing.
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("Socket to serve (default: $PELIKO_VIRTUAL_RADIO)."),
                                    QStringLiteral("path"));
    // The default "second" is what value() gives when the option is absent, so the check below
    // needs no separate case for that.
    const QCommandLineOption generation(QStringLiteral("generation"),
                                        QStringLiteral("Print services offered: first, second or both."),
                                        QStringLiteral("which"), QStringLiteral("second"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Advertised name."), QStringLiteral("text"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Model number."), QStringLiteral("text"));
    const QCommandLineOption coverOpen(QStringLiteral("cover-open"), QStringLiteral("The film cover is open."));
    const QCommandLineOption busyOnce(QStringLiteral("busy-once"),
                                      QStringLiteral("Answer the first printer-status request \"busy printing\"."));
    const QCommandLineOption busyAtEnd(QStringLiteral("busy-at-end"),
                                       QStringLiteral("Answer the end of the image transfer \"busy printing\" once."));
    const QCommandLineOption silent(QStringLiteral("silent-to-connections"),
                                    QStringLiteral("Never answer a connection request."));
    const QCommandLineOption poweredOff(QStringLiteral("adapter-off"), QStringLiteral("Start with the adapter off."));
    const QCommandLineOption images(QStringLiteral("images"), QStringLiteral("Folder for the received images."),
                                    QStringLiteral("folder"));
    const QCommandLineOption transcript(QStringLiteral("transcript"),
                                        QStringLiteral("File that receives every frame as it passes."),
                                        QStringLiteral("file"));
    parser.addOptions(
        {socket, generation, name, model, coverOpen, busyOnce, busyAtEnd, silent, poweredOff, images, transcript});
    // Kept in the same order as numberOptions(), one entry per row, so that the same index finds
    // both the parsed option and its range.
    std::vector<QCommandLineOption> numbers;
    for (const NumberOption& option : numberOptions()) {
        numbers.emplace_back(option.name, option.description, QStringLiteral("n"));
        parser.addOption(numbers.back());
    }
    // parse() reports an unknown option or a lacking value by returning false, where process()
    // would print the error and end the program. That leaves the decision to the caller.
    if (!parser.parse(arguments)) {
        return parser.errorText();
    }
    // showHelp() prints the text and exits the process. It stands before the socket check so that
    // --help works with no socket given.
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp();
    }

    PrinterOptions options;
    // A --socket given with an empty value does not fall back to the environment variable; it ends
    // in the error below.
    options.socketPath = parser.isSet(socket) ? parser.value(socket) : qEnvironmentVariable("PELIKO_VIRTUAL_RADIO");
    if (options.socketPath.isEmpty()) {
        return QStringLiteral("no socket: give --socket or set PELIKO_VIRTUAL_RADIO");
    }
    // "second" passes the checks without an assignment and so leaves the generation that
    // PrinterRadioSettings starts with. Any other unknown word is refused.
    const QString which = parser.value(generation);
    if (which == QLatin1String("first")) {
        options.radio.generation = ServiceGeneration::first;
    } else if (which == QLatin1String("both")) {
        options.radio.generation = ServiceGeneration::both;
    } else if (which != QLatin1String("second")) {
        return QStringLiteral("--generation is first, second or both");
    }
    // An absent option has an empty value, so name and model are copied only when given; otherwise
    // they would wipe out the defaults.
    if (parser.isSet(name)) {
        options.radio.name = parser.value(name).toStdString();
    }
    if (parser.isSet(model)) {
        options.printer.modelNumber = parser.value(model).toStdString();
    }
    options.printer.coverOpen = parser.isSet(coverOpen);
    options.busyOnce = parser.isSet(busyOnce);
    options.busyAtTransferEnd = parser.isSet(busyAtEnd);
    options.silentToConnections = parser.isSet(silent);
    options.startPoweredOff = parser.isSet(poweredOff);
    // Left empty when the option is absent, as are the fields' own defaults.
    options.imageFolder = parser.value(images);
    options.transcriptFile = parser.value(transcript);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Skipping keeps an optional field without a value, which differs from zero:
        // --silence-after 0 sets a count of zero, while leaving it out sets no limit.
        if (!parser.isSet(numbers[i])) {
            continue;
        }
        const NumberOption& option = numberOptions()[i];
        bool ok = false;
        const long long value = parser.value(numbers[i]).toLongLong(&ok);
        // `ok` is false for text that is no whole number or does not fit a long long. The range is
        // tested on the wide value, before any cast: 4294967296 for frame-size would otherwise
        // become 0. With --mtu 3 the reply is "--mtu takes a number from 4 to 517".
        if (!ok || value < option.lowest || value > option.highest) {
            return QStringLiteral("--%1 takes a number from %2 to %3").arg(option.name).arg(option.lowest).arg(option.highest);
        }
        option.apply(options, value);
    }
    return options;
}

} // namespace peliko::simulator
