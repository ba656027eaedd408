// What a print costs a person's computer, as whole processes on an Xvfb
// display of their own: the application on a two-copy job of the film's size
// with its printer remembered, the simulated printer program on the virtual
// radio, and Print clicked as a person clicks it (through the X server's test
// extension, so that the clock starts at the click itself, not at the start of
// a program that gives it). The printer's transcript comes through a pipe and
// every request is heard as it arrives, with the application's CPU time and
// peak resident size read then, so that one run splits the print into the
// preparation (from the click to the transfer's first frame and to its first
// data packet, the 1.0 s wait the print bar keeps before it left out), the
// transfer per data packet (the wall time and the application's main thread's
// work) and the designed waits after it (the printer's print time, a printer
// busy for 8 s after the first copy, which the application asks again, and the
// wait before the exit), with the CPU the whole application uses while it
// waits for the busy printer and its peak resident size over the whole print
// (its VmHWM at the last request). A second benchmark takes the CPU of an
// application waiting for a printer that never answers its connection.
//
// With PELIKO_BASELINE_APPLICATION naming another build of the application,
// each round runs that one first and this one after it, so that both meet the
// same load; its figures are the "base_" counters. The counters are the
// minimum, median and maximum over the rounds.
#include "protocol/SID.h"
#include "tests/app/ApplicationOnDisplay.h"
#include "tests/app/PrintRunOnDisplay.h"
#include "tests/app/SimulatedPrinterProgram.h"
#include "tests/support/XTestMouse.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
// The print bar's wait from the click to the print process.
constexpr double kPrintDelayMs = 1000.0;
constexpr auto kWaitingTime = 6s;

// Nanoseconds a thread of the process has run, from the kernel's scheduler statistics.
std::int64_t threadRunNs(const std::filesystem::path& statistics) {
    std::ifstream file(statistics);
    std::int64_t nanoseconds = 0;
    file >> nanoseconds;
    return nanoseconds;
}

std::int64_t mainThreadRunNs(qint64 process) {
    return threadRunNs("/proc/" + std::to_string(process) + "/schedstat");
}

// The process's peak resident size so far in KiB; 0 when it cannot be read.
std::int64_t peakResidentKiB(qint64 process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    const std::string field = "VmHWM:";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::stoll(line.substr(field.size()));
        }
    }
    return 0;
}

std::int64_t processRunNs(qint64 process) {
    std::int64_t nanoseconds = 0;
    std::error_code error;
    for (const auto& thread :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
        nanoseconds += threadRunNs(thread.path() / "schedstat");
    }
    return nanoseconds;
}

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// A request the printer received: its command, when, and the application's CPU time then.
struct Heard {
    SID code;
    Clock::time_point at;
    std::int64_t mainThreadNs;
    std::int64_t processNs;
    std::int64_t peakKiB;
};

// The simulated printer's transcript through a named pipe, read on a thread
// of its own as the printer writes it.
class TranscriptPipe {
public:
    explicit TranscriptPipe(const QString& path) : path_(path.toStdString()) {
        if (mkfifo(path_.c_str(), 0600) == 0) {
            reader_ = std::thread([this] { read(); });
        }
    }
    ~TranscriptPipe() {
        // A printer that never opened the pipe leaves the reader waiting for a writer.
        const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
        }
        if (reader_.joinable()) {
            reader_.join();
        }
    }
    TranscriptPipe(const TranscriptPipe&) = delete;
    TranscriptPipe& operator=(const TranscriptPipe&) = delete;

    QString path() const { return QString::fromStdString(path_); }
    // The application whose CPU time each request is heard with.
    void watch(qint64 process) { application_ = process; }
    // Waits until the printer has closed the transcript, then the requests heard.
    std::vector<Heard> requests() {
        if (reader_.joinable()) {
            reader_.join();
        }
        return heard_;
    }

private:
    void read() {
        std::ifstream transcript(path_);
        const std::string request = "request ";
        for (std::string line; std::getline(transcript, line);) {
            const Clock::time_point at = Clock::now();
            if (line.rfind(request, 0) != 0 || line.size() < request.size() + 12) {
                continue;
            }
            const auto byte = [&](std::size_t index) {
                return static_cast<std::uint8_t>(std::stoi(line.substr(request.size() + 2 * index, 2), nullptr, 16));
            };
            const qint64 process = application_;
            heard_.push_back({SID::parse(byte(4), byte(5)), at, process ? mainThreadRunNs(process) : 0,
                              process ? processRunNs(process) : 0, process ? peakResidentKiB(process) : 0});
        }
    }

    std::string path_;
    std::atomic<qint64> application_{0};
    std::vector<Heard> heard_;
    std::thread reader_;
};

// The figures of one print, or none when the run went wrong.
using Figures = std::map<std::string, double>;

// The application on a display of its own, its printer remembered and in range.
class ApplicationRun {
public:
    ApplicationRun(const QString& application, const QStringList& printerOptions)
        : transcript_(folder_.filePath(QStringLiteral("transcript"))),
          printer_(std::in_place, printerOptions + QStringList{QStringLiteral("--transcript"), transcript_.path()}),
          program_(display_, application, {test::kJob, QStringLiteral("2")}),
          application_(application) {}

    // Starts the application and waits for its main window.
    bool start() {
        if (!display_.isRunning() || !printer_->isListening()) {
            return false;
        }
        program_.setEnvironmentVariable(QStringLiteral("PELIKO_VIRTUAL_RADIO"), printer_->socket());
        const simulator::PrinterRadioSettings printer;
        test::rememberPrinter(program_, QString::fromStdString(printer.identifier.toString()));
        if (!program_.start()) {
            return false;
        }
        transcript_.watch(program_.processId());
        window_ = person_.findWindow(test::mainWindowName());
        return window_.has_value();
    }

    // Waits for the reconnection and closes the preview it brings.
    bool reconnect() {
        if (!program_.waitForOutput("didFetchConnectedDeviceDetails\n", test::kReconnectDeadline)) {
            return false;
        }
        const auto preview = windows_.waitForMappedWindow(QFileInfo(application_).fileName());
        return preview && person_.click(*preview, test::kPreviewOkButton) && windows_.waitForUnmap(*preview);
    }

    // Clicks Print; the moment of the click, or none.
    std::optional<Clock::time_point> pressPrint() {
        const auto size = person_.windowSize(*window_);
        if (!size) {
            return std::nullopt;
        }
        const QPoint print = test::kPrintButton + QPoint(0, size->height() - test::kMainViewHeight);
        const Clock::time_point pressed = Clock::now();
        return mouse_.click(window_->toUInt(), print) ? std::optional(pressed) : std::nullopt;
    }

    bool waitForCleanExit() { return program_.waitForExit(test::kPrintDeadline) && program_.exitedCleanly(); }
    qint64 processId() const { return program_.processId(); }
    // The requests the printer received, once it has gone.
    std::vector<Heard> requests() {
        printer_.reset();
        return transcript_.requests();
    }

private:
    test::XvfbDisplay display_{QSize(1024, 768)};
    test::XdoTool person_{display_};
    test::XTestMouse mouse_{display_};
    test::WindowWatch windows_{display_};
    QTemporaryDir folder_;
    TranscriptPipe transcript_;
    std::optional<test::SimulatedPrinterProgram> printer_;
    test::DisplayProgram program_;
    QString application_;
    std::optional<QString> window_;
};

// The split of a two-copy print from the requests the printer heard.
Figures split(const std::vector<Heard>& heard, Clock::time_point pressed, Clock::time_point ended) {
    const auto first = [&](const SID& code) {
        return std::find_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.code == code; });
    };
    const auto last = [&](const SID& code) {
        return std::find_if(heard.rbegin(), heard.rend(), [&](const Heard& h) { return h.code == code; });
    };
    const auto start = first(SID::PRINT_IMAGE_DOWNLOAD_START);
    const auto firstPacket = first(SID::PRINT_IMAGE_DOWNLOAD);
    const auto lastPacket = last(SID::PRINT_IMAGE_DOWNLOAD);
    const auto end = first(SID::PRINT_IMAGE_DOWNLOAD_END);
    const auto firstPrint = first(SID::PRINT_IMAGE);
    const auto lastPrint = last(SID::PRINT_IMAGE);
    const auto count = [&](const SID& code) {
        return std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.code == code; });
    };
    if (start == heard.end() || end == heard.end() || count(SID::PRINT_IMAGE_DOWNLOAD) < 2 ||
        count(SID::PRINT_IMAGE) < 2 || heard.back().peakKiB == 0) {
        return {};
    }
    const auto packets = static_cast<double>(count(SID::PRINT_IMAGE_DOWNLOAD));
    const double busyWallNs = std::chrono::duration<double, std::nano>(lastPrint->at - firstPrint->at).count();
    return {
        {"preparation_ms", milliseconds(start->at - pressed) - kPrintDelayMs},
        {"first_packet_ms", milliseconds(firstPacket->at - pressed) - kPrintDelayMs},
        {"transfer_ms", milliseconds(end->at - start->at)},
        {"packets", packets},
        {"packet_wall_ms", milliseconds(lastPacket->at - firstPacket->at) / (packets - 1)},
        {"packet_work_ms", static_cast<double>(lastPacket->mainThreadNs - firstPacket->mainThreadNs) / 1e6 /
                               (packets - 1)},
        {"waits_ms", milliseconds(ended - end->at) + kPrintDelayMs},
        {"busy_wait_cpu_pct",
         100.0 * static_cast<double>(lastPrint->processNs - firstPrint->processNs) / busyWallNs},
        {"peak_MiB", static_cast<double>(heard.back().peakKiB) / 1024.0},
    };
}

std::optional<Figures> twoCopyPrint(const QString& application) {
    ApplicationRun run(application, {QStringLiteral("--busy-ms"), QStringLiteral("8000"),
                                     QStringLiteral("--print-seconds"), QStringLiteral("1")});
    if (!run.start() || !run.reconnect()) {
        return std::nullopt;
    }
    const auto pressed = run.pressPrint();
    if (!pressed || !run.waitForCleanExit()) {
        return std::nullopt;
    }
    const Clock::time_point ended = Clock::now();
    Figures figures = split(run.requests(), *pressed, ended);
    figures["total_ms"] = milliseconds(ended - *pressed);
    return figures.size() > 1 ? std::optional(figures) : std::nullopt;
}

// The whole application's CPU while it waits for a printer that takes no connection.
std::optional<Figures> waitingForTheReconnection(const QString& application) {
    ApplicationRun run(application, {QStringLiteral("--silent-to-connections")});
    if (!run.start()) {
        return std::nullopt;
    }
    QThread::sleep(2);
    const std::int64_t before = processRunNs(run.processId());
    QThread::sleep(static_cast<unsigned long>(kWaitingTime.count()));
    const std::int64_t after = processRunNs(run.processId());
    if (before == 0 || after == 0) {
        return std::nullopt;
    }
    const double waitedNs = std::chrono::duration<double, std::nano>(kWaitingTime).count();
    return Figures{{"cpu_pct", 100.0 * static_cast<double>(after - before) / waitedNs}};
}

void report(benchmark::State& state, const std::string& prefix, const std::vector<Figures>& rounds) {
    for (const auto& [name, value] : rounds.front()) {
        std::vector<double> values;
        for (const Figures& round : rounds) {
            values.push_back(round.at(name));
        }
        std::sort(values.begin(), values.end());
        state.counters[prefix + name + "_min"] = values.front();
        state.counters[prefix + name + "_median"] = values[values.size() / 2];
        state.counters[prefix + name + "_max"] = values.back();
    }
}

// Runs `measure` on the baseline application (when named) and on this one, round after round.
void measureRounds(benchmark::State& state, std::optional<Figures> (*measure)(const QString&)) {
    const QString baseline = qEnvironmentVariable("PELIKO_BASELINE_APPLICATION");
    std::vector<Figures> base;
    std::vector<Figures> now;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!baseline.isEmpty()) {
                const auto figures = measure(baseline);
                if (!figures) {
                    state.SkipWithError("the baseline's run failed");
                    return;
                }
                base.push_back(*figures);
            }
            const auto figures = measure(test::kApplication);
            if (!figures) {
                state.SkipWithError("the application's run failed");
                return;
            }
            now.push_back(*figures);
        }
    }
    if (!base.empty()) {
        report(state, "base_", base);
    }
    report(state, "", now);
}

void TwoCopyPrint(benchmark::State& state) { measureRounds(state, twoCopyPrint); }
BENCHMARK(TwoCopyPrint)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void WaitingForTheReconnection(benchmark::State& state) { measureRounds(state, waitingForTheReconnection); }
BENCHMARK(WaitingForTheReconnection)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace peliko

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
