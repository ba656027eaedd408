/*
 * Runs the base sequence, marks the link's information as fetched if a printer is still connected,
 * closes the task and reports the device details shortly afterwards.
 */
#include "PelikoInfoTask.h"

#include "core/AsyncAfter.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"

namespace peliko {

void PelikoInfoTask::startTask() {
    Task::startTask();
    doBaseTask([self = self<PelikoInfoTask>()] { self->informationFetched(); });
}

void PelikoInfoTask::informationFetched() {
    if (isPrinterConnected()) {
        BTConnectionService& link = central();
        link.isSupportInfoFetched = true;
        // The device is copied now, so the delayed report names this printer even if the link's
        // connectedDevice changes meanwhile.
        asyncAfter(kDetailsDelay, [self = self<PelikoInfoTask>(), printer = link.connectedDevice] {
            self->service().report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
                delegate.pelikoServiceDidFetchConnectedDeviceDetails(service, printer);
            });
        });
    }
    closeTask(PelikoTask::INFO);
}

} // namespace peliko
