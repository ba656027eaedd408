#include "SingleInformationTasks.h"

namespace peliko {

void BatteryInfoTask::startTask() {
    Task::startTask();
    getBatteryInfo(true, [self = shared_from_this()](const PelikoError&) { self->closeTask(PelikoTask::INFO); });
}

void PrinterInfoTask::startTask() {
    Task::startTask();
    getPrinterInfo(true, false, [self = shared_from_this()](const PelikoError&) { self->closeTask(PelikoTask::INFO); });
}

void CameraInfoTask::startTask() {
    Task::startTask();
    getCameraInfo([self = shared_from_this()](const PelikoError&) { self->closeTask(PelikoTask::INFO); });
}

} // namespace peliko
