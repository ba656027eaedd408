#include "JobPreparation.h"

#include <utility>

namespace peliko {

JobPreparation::JobPreparation(QObject* parent) : QObject(parent) { pool_.setMaxThreadCount(1); }

JobPreparation::~JobPreparation() { pool_.waitForDone(); }

void JobPreparation::start(JobReader readJob, const ColorAdjustment& corrections, Prepared prepared) {
    pool_.start([this, readJob = std::move(readJob), corrections, prepared = std::move(prepared)] {
        PreparedJob job = PreparedJob::prepare(readJob, corrections);
        // Posted to this object, so that a result still on its way when the
        // object goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [prepared, job = std::move(job)] { prepared(job); }, Qt::QueuedConnection);
    });
}

} // namespace peliko
