#pragma once

#include "core/PelikoError.h"
#include "platform/bluetooth/BluetoothPeripheral.h"
#include "protocol/ProtocolEnums.h"

#include <memory>
#include <optional>

namespace peliko {

// What the Bluetooth central and the data channel ask of a device task: of
// the running one, and of whoever wrote a request through the channel (a
// task, the idle poll, the camera upload poll). The task engine's Task
// implements it.
class RunningTask {
public:
    virtual ~RunningTask() = default;

    // Starts the task again once the printer's notifications are on; throws PelikoError.
    virtual void startTask() = 0;
    // Reports a task error to the printer service's delegate; a closing one ends the task.
    virtual void taskErrorDelegate(bool closeTask, const PelikoError& taskError) = 0;
    // True for the information task until the printer's first reply: while it
    // waits, the watchdog asks again instead of timing the task out.
    virtual bool isAwaitingFirstInformationReply() const { return false; }
    // Whether a request of this writer that waited for its turn on the air
    // still goes out: not once the task has ended, nor once a poll has stopped.
    virtual bool mayWrite() const { return true; }
};

// What the Bluetooth central and the data channel ask of the printer service
// (PelikoService, which implements it): where their reports go, the session
// restore, the running task and the tasks they start and stop.
//
// Each report stands for the delegate requirement of the same label; the
// printer service hands it to its delegate, with itself as the first
// argument, and drops it when it has no delegate.
class PrinterServiceHooks {
public:
    virtual ~PrinterServiceHooks() = default;

    virtual void didStart(bool started, const std::optional<PelikoError>& error) = 0;
    virtual void didFound(const PeripheralPtr& device) = 0;
    virtual void didUpdate(const PeripheralPtr& device) = 0;
    virtual void didConnect(const PeripheralPtr& device) = 0;
    virtual void didDisconnectDevice(const PeripheralPtr& device, const PelikoError& error) = 0;
    virtual void didFailToConnect(const PeripheralPtr& device, const PelikoError& error) = 0;
    virtual void didUpdateDeviceName(const PeripheralPtr& device) = 0;
    virtual void didChangeBluetoothState(BluetoothState state, const PelikoError& connectionError) = 0;

    virtual bool isRestoreSession() const = 0;
    virtual void restoreSession() = 0;

    virtual std::shared_ptr<RunningTask> task() const = 0;
    virtual void clearTask() = 0;
    // A new information fetch as the running task; throws PelikoError when it cannot start.
    virtual void getBasicInfo() = 0;
    virtual void stopRy83Polling() = 0;
    virtual void stopCheckAudioMorvi() = 0;
    // The printer left the request of `writer` (none for a request nobody
    // owns) unanswered for the data channel's time-out, and the channel gave
    // it up: the task it belongs to times out; a poll's request ends nothing
    // but its own round.
    virtual void requestGivenUp(const std::shared_ptr<RunningTask>& writer) = 0;
    // The data channel awaits no answer any more: the request on the air has
    // been answered or given up, and no other waits for its turn.
    virtual void noAnswerAwaited() = 0;
};

} // namespace peliko
