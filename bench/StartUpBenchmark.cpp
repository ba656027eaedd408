// The application's start as a person sees it, as a whole process on an Xvfb
// display of its own, with a one-page job of the film's size to read: from
// the start of the process to the first expose of its main window; the
// longest time the window's main thread does not answer during the start-up;
// and the time until the job's picture is on screen for a person who opens
// the print-settings tab as soon as the window shows. The window is watched
// from outside: a second X client selects the exposure events of every new
// top-level window, the first one of a window of the main window's width
// ends the wait for it; the main thread's answers are those to the window
// manager's ping (_NET_WM_PING), which the program answers from its event
// loop; the picture is found in the window's pixels, looked at each time the
// window has drawn (the server's damage extension), and the person's click
// comes through the server's test extension, as the mouse's does. The last
// two run the program on the simulated printer's radio, so that Bluetooth's
// state is known at once, as on a computer with an adapter.
//
// With PELIKO_BASELINE_APPLICATION naming another build of the program (an
// older one, say), the start-up benchmarks run it beside the built one,
// round after round, so that both meet the same load; its counters carry
// the prefix "baseline_".
#include "Spread.h"
#include "tests/support/DisplayProgram.h"
#include "tests/support/SampleImages.h"
#include "tests/support/XTestMouse.h"
#include "tests/support/XvfbDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peliko {
namespace {

constexpr std::uint16_t kMainWindowWidth = 512;

// An X connection that hears about every window made on the display.
class WindowWatcher {
public:
    explicit WindowWatcher(const QString& display) : connection_(xcb_connect(qPrintable(display), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        // A ping's answer is sent to the root for its structure's listeners.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        protocolsAtom_ = atom("WM_PROTOCOLS");
        pingAtom_ = atom("_NET_WM_PING");
        xcb_flush(connection_);
    }
    ~WindowWatcher() {
        if (drawing_ != XCB_NONE) {
            xcb_damage_destroy(connection_, drawing_);
        }
        xcb_disconnect(connection_);
    }
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;

    bool isConnected() const { return xcb_connection_has_error(connection_) == 0; }

    // Blocks until a window of the main window's width is first exposed. A
    // window's exposure events are asked for as soon as it is made; when the
    // application mapped it before that request reached the server, its first
    // exposure went by unseen, and the moment it is found mapped counts.
    xcb_window_t waitForMainWindow() {
        while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_wait_for_event(connection_),
                                                                                 &std::free}) {
            switch (event->response_type & 0x7F) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
                const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
                xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
                if (isMainWindow(created->window) && isMapped(created->window)) {
                    return created->window;
                }
                break;
            }
            case XCB_EXPOSE: {
                const xcb_window_t exposed = reinterpret_cast<const xcb_expose_event_t*>(event.get())->window;
                if (isMainWindow(exposed)) {
                    return exposed;
                }
                break;
            }
            default:
                break;
            }
        }
        return XCB_WINDOW_NONE;
    }

    // Pings the window's owner as a window manager does and waits for its
    // answer; the milliseconds it took, or none when no answer came in time.
    std::optional<double> ping(xcb_window_t window, std::chrono::milliseconds deadline) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocolsAtom_;
        message.data.data32[0] = pingAtom_;
        message.data.data32[1] = ++pingSerial_;
        message.data.data32[2] = window;
        QElapsedTimer sincePing;
        sincePing.start();
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        while (sincePing.elapsed() < deadline.count()) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_poll_for_event(connection_),
                                                                             &std::free};
            if (!event) {
                pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
                poll(&readable, 1, 1);
                continue;
            }
            if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
                continue;
            }
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (answer->window == root_ && answer->data.data32[0] == pingAtom_ &&
                answer->data.data32[1] == pingSerial_) {
                return static_cast<double>(sincePing.nsecsElapsed()) / 1e6;
            }
        }
        return std::nullopt;
    }

    // From now on, waitForDrawing() hears of each drawing in the window.
    bool watchDrawing(xcb_window_t window) {
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present) {
            return false;
        }
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The server takes no other request of the extension before this one.
        std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version{
            xcb_damage_query_version_reply(connection_,
                                           xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION,
                                                                    XCB_DAMAGE_MINOR_VERSION),
                                           nullptr),
            &std::free};
        if (!version) {
            return false;
        }
        drawing_ = xcb_generate_id(connection_);
        const auto created = xcb_damage_create_checked(connection_, drawing_, window,
                                                       XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> refused{
            xcb_request_check(connection_, created), &std::free};
        return !refused;
    }

    // Blocks until the window has drawn since the last call, or until the
    // deadline; false when it passed. What was drawn until the return is in
    // the next grab(); anything drawn later ends the next wait.
    bool waitForDrawing(const QElapsedTimer& clock, std::chrono::milliseconds deadline) {
        while (clock.elapsed() < deadline.count()) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_poll_for_event(connection_),
                                                                             &std::free};
            if (!event) {
                pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
                // Never below zero: a negative time-out would wait for ever.
                poll(&readable, 1, static_cast<int>(std::max<qint64>(deadline.count() - clock.elapsed(), 0)));
                continue;
            }
            if ((event->response_type & 0x7F) == damageNotify_) {
                xcb_damage_subtract(connection_, drawing_, XCB_NONE, XCB_NONE);
                return true;
            }
        }
        return false;
    }

    // What the window shows now.
    QImage grab(xcb_window_t window) {
        const auto geometryCookie = xcb_get_geometry(connection_, window);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry{
            xcb_get_geometry_reply(connection_, geometryCookie, nullptr), &std::free};
        if (!geometry) {
            return {};
        }
        const auto imageCookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                               geometry->width, geometry->height, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> pixels{
            xcb_get_image_reply(connection_, imageCookie, nullptr), &std::free};
        if (!pixels || xcb_get_image_data_length(pixels.get()) < geometry->width * geometry->height * 4) {
            return {};
        }
        // A 24-bit screen holds its pixels in 32 bits, as QImage's RGB32 does.
        return QImage(xcb_get_image_data(pixels.get()), geometry->width, geometry->height, QImage::Format_RGB32)
            .copy();
    }

private:
    bool isMapped(xcb_window_t window) {
        const auto cookie = xcb_get_window_attributes(connection_, window);
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes{
            xcb_get_window_attributes_reply(connection_, cookie, nullptr), &std::free};
        return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }

    bool isMainWindow(xcb_window_t window) {
        const auto cookie = xcb_get_geometry(connection_, window);
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry{
            xcb_get_geometry_reply(connection_, cookie, nullptr), &std::free};
        return geometry && geometry->width == kMainWindowWidth;
    }

    std::uint32_t atom(const char* name) {
        const auto cookie = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply{
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free};
        return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::uint32_t protocolsAtom_ = XCB_ATOM_NONE;
    std::uint32_t pingAtom_ = XCB_ATOM_NONE;
    std::uint32_t pingSerial_ = 0;
    std::uint8_t damageNotify_ = 0;
    xcb_damage_damage_t drawing_ = XCB_NONE;
};

void writeJob(const QString& home) {
    const QString folder = home + QStringLiteral("/Pictures/job");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/job.pdf"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(samples::pdf(QSizeF(190, 285), 1, samples::photograph(400, 600)));
    }
}

void ProcessStartToFirstExpose(benchmark::State& state) {
    test::XvfbDisplay display(QSize(1024, 768));
    if (!display.isRunning()) {
        state.SkipWithError("no Xvfb display");
        return;
    }
    for (auto _ : state) {
        WindowWatcher watcher(display.name());
        test::DisplayProgram program(display, QStringLiteral(PELIKO_APPLICATION), {QStringLiteral("job")});
        writeJob(program.homeFolder());
        if (!watcher.isConnected()) {
            state.SkipWithError("no X connection");
            return;
        }
        QElapsedTimer sinceStart;
        sinceStart.start();
        if (!program.start()) {
            state.SkipWithError("the application did not start");
            return;
        }
        watcher.waitForMainWindow();
        state.SetIterationTime(static_cast<double>(sinceStart.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(ProcessStartToFirstExpose)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->Apply(reportSpread)
    ->ReportAggregatesOnly(true);

constexpr int kRounds = 10;
// Long enough for the start-up to end in every form measured: the page read
// and first corrected, Bluetooth's first state known.
constexpr std::chrono::milliseconds kStartUpWatch(2500);
constexpr std::chrono::milliseconds kAnswerDeadline(10000);
constexpr std::chrono::milliseconds kPictureDeadline(10000);
constexpr int kMainViewHeight = 610;
// The print-settings tab's title in the main view's tab strip.
constexpr QPoint kPrintSettingsTab(155, 15);
// A channel this far from the others makes a pixel coloured.
constexpr int kColouredSpread = 40;
// The job's picture, small as the print-settings tab shows it, has many
// colours; the window's own parts are grey but for a few.
constexpr qsizetype kPictureColours = 300;

// The built program and, when named, the baseline to set beside it.
struct MeasuredProgram {
    std::string prefix;
    QString path;
};

std::vector<MeasuredProgram> measuredPrograms() {
    std::vector<MeasuredProgram> programs;
    const QByteArray baseline = qgetenv("PELIKO_BASELINE_APPLICATION");
    if (!baseline.isEmpty()) {
        programs.push_back({"baseline_", QString::fromLocal8Bit(baseline)});
    }
    programs.push_back({"", QStringLiteral(PELIKO_APPLICATION)});
    return programs;
}

void report(benchmark::State& state, const std::string& name, std::vector<double> values) {
    if (values.empty()) {
        return;
    }
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

// The simulated printer's program as the radio, as a machine with a
// Bluetooth adapter has one: the program learns at once that Bluetooth is on.
class Radio {
public:
    Radio() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(PELIKO_SIMULATED_PRINTER), {QStringLiteral("--socket"), socket()});
        QByteArray said;
        while (!said.contains("listening on") && process_.waitForReadyRead(kRadioStartMilliseconds)) {
            said += process_.readAllStandardOutput();
        }
        listening_ = said.contains("listening on");
    }
    ~Radio() {
        process_.kill();
        process_.waitForFinished();
    }
    Radio(const Radio&) = delete;
    Radio& operator=(const Radio&) = delete;

    bool isListening() const { return listening_; }
    QString socket() const { return folder_.filePath(QStringLiteral("radio")); }

private:
    static constexpr int kRadioStartMilliseconds = 20000;

    QTemporaryDir folder_;
    QProcess process_;
    bool listening_ = false;
};

// One start of a program with its job on the radio, watched from before its first window.
class WatchedStart {
public:
    WatchedStart(const test::XvfbDisplay& display, const Radio& radio, const QString& program)
        : display_(display), watcher_(display.name()), program_(display, program, {QStringLiteral("job")}) {
        program_.setEnvironmentVariable(QStringLiteral("PELIKO_VIRTUAL_RADIO"), radio.socket());
        writeJob(program_.homeFolder());
    }

    // Starts the program and waits for its main window's first expose.
    bool start() {
        if (!watcher_.isConnected()) {
            return false;
        }
        sinceStart_.start();
        if (!program_.start()) {
            return false;
        }
        window_ = watcher_.waitForMainWindow();
        return window_ != XCB_WINDOW_NONE;
    }

    double millisecondsSinceStart() const { return static_cast<double>(sinceStart_.nsecsElapsed()) / 1e6; }
    const QElapsedTimer& sinceStart() const { return sinceStart_; }
    const test::XvfbDisplay& display() const { return display_; }
    WindowWatcher& watcher() { return watcher_; }
    xcb_window_t window() const { return window_; }

private:
    const test::XvfbDisplay& display_;
    WindowWatcher watcher_;
    test::DisplayProgram program_;
    QElapsedTimer sinceStart_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

bool showsPicture(const QImage& window) {
    QSet<QRgb> colours;
    for (int y = 0; y < window.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(window.constScanLine(y));
        for (int x = 0; x < window.width(); ++x) {
            const int red = qRed(row[x]);
            const int green = qGreen(row[x]);
            const int blue = qBlue(row[x]);
            if (std::max({red, green, blue}) - std::min({red, green, blue}) > kColouredSpread) {
                colours.insert(row[x] & 0xFFFFFFu);
            }
        }
    }
    return colours.size() >= kPictureColours;
}

// Figures of one start, by name; none when the start went wrong, with why.
using StartFigures = std::map<std::string, double>;
using StartMeasurement = std::function<std::optional<StartFigures>(WatchedStart& started, std::string& error)>;

// Starts each measured program kRounds times, the programs one after the
// other in each round, measures each start once its main window has shown,
// and reports every figure's spread per program.
void measureStarts(benchmark::State& state, const StartMeasurement& measure) {
    test::XvfbDisplay display(QSize(1024, 768));
    const Radio radio;
    if (!display.isRunning() || !radio.isListening()) {
        state.SkipWithError("no Xvfb display or no radio");
        return;
    }
    const std::vector<MeasuredProgram> programs = measuredPrograms();
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (const MeasuredProgram& measured : programs) {
                WatchedStart started(display, radio, measured.path);
                if (!started.start()) {
                    state.SkipWithError("the application did not start");
                    return;
                }
                std::string error;
                const std::optional<StartFigures> start = measure(started, error);
                if (!start) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                for (const auto& [name, value] : *start) {
                    figures[measured.prefix + name].push_back(value);
                }
            }
        }
    }
    for (const auto& [name, values] : figures) {
        report(state, name, values);
    }
}

// From the first expose to the end of the start-up the main thread is pinged
// again as soon as it has answered; the slowest answer is the longest time
// the window did not answer.
void StartUpLongestMainThreadBlock(benchmark::State& state) {
    measureStarts(state, [](WatchedStart& started, std::string& error) -> std::optional<StartFigures> {
        const double firstExpose = started.millisecondsSinceStart();
        double longest = 0;
        while (started.millisecondsSinceStart() < static_cast<double>(kStartUpWatch.count())) {
            const std::optional<double> answer = started.watcher().ping(started.window(), kAnswerDeadline);
            if (!answer) {
                error = "the window did not answer";
                return std::nullopt;
            }
            longest = std::max(longest, *answer);
        }
        return StartFigures{{"first_expose_ms", firstExpose}, {"longest_block_ms", longest}};
    });
}
BENCHMARK(StartUpLongestMainThreadBlock)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A person opens the print-settings tab as soon as the window shows; the
// time from the start of the process until its thumbnail shows the job. The
// window is looked at each time it has drawn, not polled: a grab of the whole
// window every few milliseconds took the time of the two cores it shared.
void StartUpToJobPicture(benchmark::State& state) {
    measureStarts(state, [](WatchedStart& started, std::string& error) -> std::optional<StartFigures> {
        WindowWatcher& watcher = started.watcher();
        const int menuBarHeight = watcher.grab(started.window()).height() - kMainViewHeight;
        if (!watcher.watchDrawing(started.window())) {
            error = "the window's drawing cannot be watched";
            return std::nullopt;
        }
        test::XTestMouse mouse(started.display());
        if (!mouse.click(started.window(), kPrintSettingsTab + QPoint(0, menuBarHeight))) {
            error = "the tab could not be clicked";
            return std::nullopt;
        }
        while (!showsPicture(watcher.grab(started.window()))) {
            if (!watcher.waitForDrawing(started.sinceStart(), kPictureDeadline)) {
                error = "the job's picture never showed";
                return std::nullopt;
            }
        }
        return StartFigures{{"picture_ms", started.millisecondsSinceStart()}};
    });
}
BENCHMARK(StartUpToJobPicture)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace peliko

int main(int argc, char** argv) {
    // The sample job is drawn with Qt's painter, which needs a GUI application but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
