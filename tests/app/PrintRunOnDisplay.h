#pragma once

#include "ApplicationOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include <QString>

#include <chrono>
#include <functional>

namespace peliko::test {

inline const QString kJob = QStringLiteral("job");

// Deadlines that only catch a hang, long enough for a print under the sanitizers.
inline constexpr std::chrono::seconds kReconnectDeadline(60);
inline constexpr std::chrono::seconds kPrintDeadline(180);

// A printer the program has connected before: its name in the program's
// configuration, written by the sample-job tool with the job, and its
// identifier where the link keeps it.
void rememberPrinter(DisplayProgram& program, const QString& identifier);

// The printing road of a person whose printer the program remembers: the
// program on a one-page job, its printer in range.
class PrintRunOnDisplay : public ApplicationOnDisplay {
protected:
    // Starts the program on two copies of the job with the printer of
    // `identifier` remembered, waits until it has reconnected and shows its
    // preview, which the person closes. `prepare` gives the program the way
    // to its printer before it starts.
    void startAndReconnect(const QString& identifier, const std::function<void(DisplayProgram&)>& prepare);
    // The same with the simulated printer program, on its virtual radio.
    void startAndReconnect(SimulatedPrinterProgram& printer);
    // A click on the print bar's Print.
    void pressPrint();
    // Return on the alert whose name matches `name`, which must come within
    // `deadline`; the program must then end with the failure status.
    void answerTheFailureAlert(const QString& name, std::chrono::milliseconds deadline = std::chrono::seconds(30));

    QString jobFolder() const { return program_->homeFolder() + QStringLiteral("/Pictures/") + kJob; }
};

} // namespace peliko::test
