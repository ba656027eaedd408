// What only a freshly started process shows, each beside its plain form
// measured in the same run: the start-up of a program that links every
// library of the application and does nothing, as a whole process (plain: linked
// with OpenCV's image codecs as well, as the program used to be); and a
// rich-mode print up to its first frame's bytes with the peak memory of that
// process (plain: the geometry's PNG, the table loaded into memory, the
// qualities tried one after the other). Each round runs the plain and the new
// program back to back, so that both meet the same load; the counters are
// the minimum, median and maximum over the rounds. The application itself,
// started without a job, is measured as well.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kStartUpRounds = 31;
constexpr int kPrintRounds = 15;

struct Run {
    double wallMilliseconds = 0;
    std::string output;
    int exitStatus = -1;
    bool succeeded() const { return exitStatus == 0; }
};

// Starts the program, reads its standard output to the end and waits for it.
Run run(const std::vector<std::string>& command) {
    std::array<int, 2> pipeEnds{};
    if (pipe(pipeEnds.data()) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    Run result;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    std::array<char, 256> buffer{};
    for (ssize_t length = read(pipeEnds[0], buffer.data(), buffer.size()); length > 0;
         length = read(pipeEnds[0], buffer.data(), buffer.size())) {
        result.output.append(buffer.data(), static_cast<std::size_t>(length));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void report(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

void IdleProgramStartUp(benchmark::State& state) {
    std::vector<double> plain;
    std::vector<double> linked;
    for (auto _ : state) {
        for (int round = 0; round < kStartUpRounds; ++round) {
            const Run before = run({PELIKO_IDLE_PLAIN});
            const Run now = run({PELIKO_IDLE});
            if (!before.succeeded() || !now.succeeded()) {
                state.SkipWithError("an idle program failed");
                return;
            }
            plain.push_back(before.wallMilliseconds);
            linked.push_back(now.wallMilliseconds);
        }
    }
    report(state, "plain_ms", plain);
    report(state, "ms", linked);
}
BENCHMARK(IdleProgramStartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The application started without a job, which ends at once with 255: its
// own start-up as a whole process (it has no plain twin; the idle programs
// above show what the image codecs cost).
void ApplicationWithoutAJob(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        for (int round = 0; round < kStartUpRounds; ++round) {
            const Run application = run({PELIKO_APPLICATION});
            if (application.exitStatus != 255) {
                state.SkipWithError("the application did not end with 255");
                return;
            }
            times.push_back(application.wallMilliseconds);
        }
    }
    report(state, "ms", times);
}
BENCHMARK(ApplicationWithoutAJob)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preparation's time and peak memory as the child reports them.
bool readFigures(const Run& child, std::vector<double>& milliseconds, std::vector<double>& peakMiB) {
    std::istringstream figures(child.output);
    double time = 0;
    double peak = 0;
    if (!child.succeeded() || !(figures >> time >> peak)) {
        return false;
    }
    milliseconds.push_back(time);
    peakMiB.push_back(peak);
    return true;
}

void RichPrintToFirstFrame(benchmark::State& state) {
    std::vector<double> plainTime;
    std::vector<double> plainPeak;
    std::vector<double> time;
    std::vector<double> peak;
    for (auto _ : state) {
        for (int round = 0; round < kPrintRounds; ++round) {
            if (!readFigures(run({PELIKO_RICH_PRINT_PLAIN, "plain"}), plainTime, plainPeak) ||
                !readFigures(run({PELIKO_RICH_PRINT, "fast"}), time, peak)) {
                state.SkipWithError("a preparation failed");
                return;
            }
        }
    }
    report(state, "plain_ms", plainTime);
    report(state, "ms", time);
    report(state, "plain_peak_MiB", plainPeak);
    report(state, "peak_MiB", peak);
}
BENCHMARK(RichPrintToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
