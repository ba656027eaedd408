#include "SingleInformationTasks.h"

namespace peliko {

Task::Completion SingleInformationTask::closeWithInfo() {
    return [self = shared_from_this()](const PelikoError&) { self->closeTask(PelikoTask::INFO); };
}

void BatteryInfoTask::startTask() {
    Task::startTask();
    getBatteryInfo(true, closeWithInfo());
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
