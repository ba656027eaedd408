/*
 * Plays the printer service and its device tasks for tests of the link layer, and turns what
 * reaches them into text lines stamped with virtual milliseconds. run() makes a task the running
 * one and starts it; each reply from the data channel then writes the task's next request. A
 * closing error travels back from the task into the service, which logs it and lets the task go.
 * attach() has to come before run(), didFound() and didUpdate(), because those dereference the
 * central.
 */
#include "RecordingPrinterService.h"

#include "core/RequestError.h"
#include "link/Service/BTDataService.h"
#include "protocol/Data/Request/InfoRequests.h"

#include <cstdio>

namespace peliko::test {
namespace {

// The request that builds this frame again.
Request requestOf(const Bytes& frame) {
    // The command sits in bytes 4 and 5, the length in bytes 2 and 3.
    Request request(SID::parse(frame[4], frame[5]));
    request.setFrameLength(getUInt16(frame, 2));
    // The payload runs from byte 6 up to the last byte, which is left out: a 9-byte frame gives 2
    // bytes. A frame shorter than 7 bytes would reverse the range.
    request.data.assign(frame.begin() + 6, frame.end() - 1);
    return request;
}

} // namespace

std::string errorText(const PelikoError& error) {
    char text[48];
    // The longest text is 42 characters (20 for the number, 8 for each hex code, 6 of
    // punctuation), so 48 bytes hold it with its terminator.
    std::snprintf(text, sizeof text, "(%lld, %02X, %05X)", static_cast<long long>(rawValue(error.errorCode())),
                  rawValue(error.resultCode()), rawValue(error.supplimentaryErrorCode()));
    return text;
}

std::string refusal(const std::function<void()>& start) {
    try {
        start();
    } catch (const PelikoError& error) {
        return errorText(error);
    } catch (const RequestError& error) {
        return error.text();
    }
    return "started";
}

Bytes countingBytes(std::size_t count, std::uint8_t first) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Counting wraps after 255: from 250, eight bytes end in 255, 0, 1.
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

StandInTask::StandInTask(BTConnectionService& central, RecordingPrinterService& service, std::vector<Bytes> requests,
                         bool isInformation)
    : central_(central), service_(service), requests_(std::move(requests)), isInformation_(isInformation) {}

void StandInTask::startTask() {
    next_ = 0;
    sendNext();
}

void StandInTask::sendNext() {
    if (next_ >= requests_.size() || !central_.dataService) {
        return;
    }
    // The index moves on before the write, so a reply that arrives during the call leads to the
    // next request and not to this one again.
    Request request = requestOf(requests_[next_++]);
    central_.dataService->writeRequestToDevice(
        request,
        [this](const std::optional<Bytes>& data, std::exception_ptr) {
            // Without data the chain stops here, and the task stays the running one until a
            // closing error or clearTask().
            if (data) {
                replies.push_back(*data);
                sendNext();
            }
        },
        shared_from_this());
}

void StandInTask::taskErrorDelegate(bool closeTask, const PelikoError& taskError) {
    service_.record("taskError " + errorText(taskError) + (closeTask ? " closing" : ""));
    if (closeTask) {
        if (central_.dataService) {
            central_.dataService->letGo(*this);
        }
        // A newer task may have taken the place by now and must stay. The reset comes last because
        // it may release the last reference to this object.
        if (service_.runningTask.get() == this) {
            service_.runningTask.reset();
        }
    }
}

void RecordingPrinterService::record(const std::string& line) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - start_);
    lines_.push_back(std::to_string(elapsed.count()) + " ms " + line);
}

std::string RecordingPrinterService::nameOf(const PeripheralPtr& device) const {
    const auto name = central_ ? central_->deviceName(*device) : device->name();
    return name.value_or("(no name)");
}

std::string RecordingPrinterService::devicesInOrder() const {
    std::string text;
    // Each name brings its own leading space, so an empty list leaves the line ending in
    // "devices:".
    for (const PeripheralPtr& device : central_->devices) {
        text += ' ';
        text += nameOf(device);
    }
    return text;
}

void RecordingPrinterService::didStart(bool started, const std::optional<PelikoError>& error) {
    std::string line = started ? "didStart true" : "didStart false";
    if (error) {
        line += ' ';
        line += errorText(*error);
    }
    record(line);
}

void RecordingPrinterService::didFound(const PeripheralPtr& device) {
    record("didFound " + nameOf(device) + ", devices:" + devicesInOrder());
}

void RecordingPrinterService::didUpdate(const PeripheralPtr& device) {
    record("didUpdate " + nameOf(device) + ", devices:" + devicesInOrder());
}

void RecordingPrinterService::didConnect(const PeripheralPtr& device) { record("didConnect " + nameOf(device)); }

void RecordingPrinterService::didDisconnectDevice(const PeripheralPtr& device, const PelikoError& error) {
    record("didDisconnectDevice " + nameOf(device) + " " + errorText(error));
}

void RecordingPrinterService::didFailToConnect(const PeripheralPtr& device, const PelikoError& error) {
    record("didFailToConnect " + nameOf(device) + " " + errorText(error));
}

void RecordingPrinterService::didUpdateDeviceName(const PeripheralPtr& device) {
    record("didUpdateDeviceName " + nameOf(device));
}

void RecordingPrinterService::didChangeBluetoothState(BluetoothState state, const PelikoError& connectionError) {
    record(std::string("didChangeBluetoothState ") + (state == BluetoothState::POWER_OFF ? "POWER_OFF" : "other") +
           " " + errorText(connectionError));
}

void RecordingPrinterService::clearTask() {
    // Written before the reset, while it can still be seen whether a task was there.
    record(std::string("clearTask") + (runningTask ? "" : " (none)"));
    runningTask.reset();
}

void RecordingPrinterService::getBasicInfo() {
    record("getBasicInfo");
    SupportFunctionVersionRequest versions;
    SupportFunctionInfoRequest status(SUPPORT_FUNCTION_INFO_TYPE::parse(2));
    run({versions.build(), status.build()}, true);
}

void RecordingPrinterService::requestGivenUp(const std::shared_ptr<RunningTask>& writer) {
    // The null check matters when no task runs: a null writer would equal the null running task
    // and be dereferenced.
    if (writer && writer == runningTask) {
        writer->taskErrorDelegate(true, PelikoError(PelikoErrorCode::PELIKO_TIME_OUT_ERROR));
    }
}

std::shared_ptr<StandInTask> RecordingPrinterService::run(std::vector<Bytes> requests, bool isInformation) {
    auto task = std::make_shared<StandInTask>(*central_, *this, std::move(requests), isInformation);
    // Set before the start, so that task() already returns it while the first request is being
    // written.
    runningTask = task;
    task->startTask();
    return task;
}

} // namespace peliko::test
