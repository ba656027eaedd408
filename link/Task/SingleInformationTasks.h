#pragma once

#include "link/Task/Task.h"

#include <functional>

namespace peliko {

// One information request as a task of its own, closed with INFO whatever the
// result: the battery, the printer's status (a recognised failure of either is
// also reported as a task error) or the camera's status. Its end is reported
// once, by the close, after the record is updated and the task has left the
// service.
class SingleInformationTask : public Task {
public:
    using Task::Task;

protected:
    bool reportsEndOfEachInformation() const override { return false; }
    // The completion of the task's one request: the close.
    Completion closeWithInfo();
};

class BatteryInfoTask final : public SingleInformationTask {
public:
    using SingleInformationTask::SingleInformationTask;
    void startTask() override;
};

class PrinterInfoTask final : public SingleInformationTask {
public:
    // Told the printer's record once the printer's status reply has been read
    // into it, before the task closes: only then does the record hold what
    // the printer says now.
    using StatusRead = std::function<void(const PelikoPrinterInfo& status)>;

    explicit PrinterInfoTask(PelikoService& service, StatusRead statusRead = {});
    void startTask() override;

protected:
    void printerStatusRead(const PelikoPrinterInfo& status) override;

private:
    StatusRead statusRead_;
};

class CameraInfoTask final : public SingleInformationTask {
public:
    using SingleInformationTask::SingleInformationTask;
    void startTask() override;
};

} // namespace peliko
