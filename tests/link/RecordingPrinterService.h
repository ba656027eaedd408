#pragma once

#include "link/Service/BTConnectionService.h"
#include "link/Service/PrinterServiceHooks.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Bytes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peliko::test {

// An error as its three codes: "(1003, F3, DE005)".
std::string errorText(const PelikoError& error);
// The error `start` throws as its codes, or its text; "started" when it throws nothing.
std::string refusal(const std::function<void()>& start);
// `count` bytes counting up from `first`, so that a misplaced byte shows.
Bytes countingBytes(std::size_t count, std::uint8_t first);

class RecordingPrinterService;

// A device task as the task engine makes one, for the central and the data
// channel to drive: it writes its requests one after the other through the
// data channel, and a closing error ends it as the engine ends a task (its
// completion dropped, the service's task cleared).
class StandInTask final : public RunningTask, public std::enable_shared_from_this<StandInTask> {
public:
    // An information task waits for its first reply in the watchdog's own way.
    StandInTask(BTConnectionService& central, RecordingPrinterService& service, std::vector<Bytes> requests,
                bool isInformation);

    void startTask() override;
    void taskErrorDelegate(bool closeTask, const PelikoError& taskError) override;
    bool isAwaitingFirstInformationReply() const override { return isInformation_ && replies.empty(); }

    // Writes the next request; its reply, when one comes, writes the one after.
    void sendNext();

    std::vector<Bytes> replies;

private:
    BTConnectionService& central_;
    RecordingPrinterService& service_;
    std::vector<Bytes> requests_;
    std::size_t next_ = 0;
    bool isInformation_;
};

// The printer service as the central and the data channel see it: it records
// every report and call as a line of text with the virtual time, and holds the
// running task. Its information fetch is a stand-in task that asks for the
// versions and then for the printer's state.
class RecordingPrinterService final : public PrinterServiceHooks {
public:
    explicit RecordingPrinterService(const Scheduler& clock) : clock_(clock) {}

    void attach(BTConnectionService& central) { central_ = &central; }
    std::vector<std::string> take() { return std::exchange(lines_, {}); }
    void record(const std::string& line);

    void didStart(bool started, const std::optional<PelikoError>& error) override;
    void didFound(const PeripheralPtr& device) override;
    void didUpdate(const PeripheralPtr& device) override;
    void didConnect(const PeripheralPtr& device) override;
    void didDisconnectDevice(const PeripheralPtr& device, const PelikoError& error) override;
    void didFailToConnect(const PeripheralPtr& device, const PelikoError& error) override;
    void didUpdateDeviceName(const PeripheralPtr& device) override;
    void didChangeBluetoothState(BluetoothState state, const PelikoError& connectionError) override;

    bool isRestoreSession() const override { return restoreWanted; }
    void restoreSession() override { record("restoreSession"); }
    std::shared_ptr<RunningTask> task() const override { return runningTask; }
    void clearTask() override;
    void getBasicInfo() override;
    void stopRy83Polling() override { record("stopRy83Polling"); }
    void stopCheckAudioMorvi() override { record("stopCheckAudioMorvi"); }
    // A request given up times its writer out when that is the running task,
    // as the printer service does; there is no upload poller to resume.
    void requestGivenUp(const std::shared_ptr<RunningTask>& writer) override;
    // Counted, not recorded: it follows nearly every answer.
    void noAnswerAwaited() override { ++answersSettled; }

    // Starts a stand-in task of these requests as the running task.
    std::shared_ptr<StandInTask> run(std::vector<Bytes> requests, bool isInformation = false);

    bool restoreWanted = false;
    std::shared_ptr<RunningTask> runningTask;
    // How often the data channel has told that it awaits no answer.
    int answersSettled = 0;

private:
    std::string nameOf(const PeripheralPtr& device) const;
    std::string devicesInOrder() const;

    const Scheduler& clock_;
    std::chrono::steady_clock::time_point start_ = clock_.now();
    BTConnectionService* central_ = nullptr;
    std::vector<std::string> lines_;
};

} // namespace peliko::test
