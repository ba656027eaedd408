#pragma once

#include "link/Task/Task.h"

namespace peliko {

// One information request as a task of its own, closed with INFO whatever the
// result: the battery, the printer's status (a recognised failure of either is
// also reported as a task error) or the camera's status.

class BatteryInfoTask final : public Task {
public:
    using Task::Task;
    void startTask() override;
};

class PrinterInfoTask final : public Task {
public:
    using Task::Task;
    void startTask() override;
};

class CameraInfoTask final : public Task {
public:
    using Task::Task;
    void startTask() override;
};

} // namespace peliko
