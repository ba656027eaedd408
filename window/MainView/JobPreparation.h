#pragma once

#include "imaging/ColorAdjustment.h"
#include "window/MainView/PreparedJob.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace peliko {

// Prepares the print job on a thread of its own, so that the window paints
// and answers while the page is drawn, and hands the result back to the
// thread the object lives on through its event loop.
class JobPreparation final : public QObject {
    Q_OBJECT

public:
    using JobReader = std::function<PrintJob()>;
    using Prepared = std::function<void(const PreparedJob&)>;

    explicit JobPreparation(QObject* parent = nullptr);
    // Waits for a preparation still running; its result is dropped.
    ~JobPreparation() override;

    // Returns at once. `readJob` and the correction run on the preparation's
    // thread, with `corrections` as they are now; `prepared` runs later on
    // this object's thread.
    void start(JobReader readJob, const ColorAdjustment& corrections, Prepared prepared);

private:
    QThreadPool pool_;
};

} // namespace peliko
