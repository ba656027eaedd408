/*
 * Each task here makes one query and closes as INFO when it completes, whatever the result; the
 * printer status can also be handed to a callback.
 */
#include "SingleInformationTasks.h"

namespace peliko {

// The completion holds a shared pointer, which keeps the task alive until the query has finished.
Task::Completion SingleInformationTask::closeWithInfo() {
    return [self = shared_from_this()](const PelikoError&) { self->closeTask(PelikoTask::INFO); };
}

void BatteryInfoTask::startTask() {
    Task::startTask();
    getBatteryInfo(true, closeWithInfo());
}

PrinterInfoTask::PrinterInfoTask(PelikoService& service, StatusRead statusRead)
    : SingleInformationTask(service), statusRead_(std::move(statusRead)) {}

void PrinterInfoTask::printerStatusRead(const PelikoPrinterInfo& status) {
    if (statusRead_) {
        statusRead_(status);
    }
}

void PrinterInfoTask::startTask() {
    Task::startTask();
    getPrinterInfo(true, false, closeWithInfo());
}

void CameraInfoTask::startTask() {
    Task::startTask();
    getCameraInfo(closeWithInfo());
}

} // namespace peliko
