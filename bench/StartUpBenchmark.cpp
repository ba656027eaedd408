// The application's start as a person sees it: from the start of the process
// to the first expose of its main window, as a whole process on an Xvfb
// display of its own, with a one-page job of the film's size to read. The
// window is watched from outside: a second X client selects the exposure
// events of every new top-level window, and the first one of a window of the
// main window's width ends the measurement.
#include "Spread.h"
#include "tests/support/DisplayProgram.h"
#include "tests/support/SampleImages.h"
#include "tests/support/XvfbDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace peliko {
namespace {

constexpr std::uint16_t kMainWindowWidth = 512;

// An X connection that hears about every window made on the display.
class WindowWatcher {
public:
    explicit WindowWatcher(const QString& display) : connection_(xcb_connect(qPrintable(display), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~WindowWatcher() { xcb_disconnect(connection_); }
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;

    bool isConnected() const { return xcb_connection_has_error(connection_) == 0; }

    // Blocks until a window of the main window's width is first exposed. A
    // window's exposure events are asked for as soon as it is made; when the
    // application mapped it before that request reached the server, its first
    // exposure went by unseen, and the moment it is found mapped counts.
    void waitForMainWindow() {
        while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{xcb_wait_for_event(connection_),
                                                                                 &std::free}) {
            switch (event->response_type & 0x7F) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
                const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
                xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
                if (isMainWindow(created->window) && isMapped(created->window)) {
                    return;
                }
                break;
            }
            case XCB_EXPOSE:
                if (isMainWindow(reinterpret_cast<const xcb_expose_event_t*>(event.get())->window)) {
                    return;
                }
                break;
            default:
                break;
            }
        }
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

    xcb_connection_t* connection_;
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
