#pragma once

#include "platform/dispatch/Scheduler.h"

#include <QObject>

#include <optional>

namespace peliko {

class BluetoothPeripheral;
class CONFIG;
class MainViewModel;
class PelikoService;
struct PreparedJob;

// What the main view does once the print job is prepared: it learns whether
// Bluetooth is on, takes the job image with the saved colour corrections as
// the final image (or raises the unidentified-error alert when there is
// none) and corrects it again when the corrections on screen have changed
// meanwhile, starts the reconnection to the remembered printer with its
// check 6 s later, and keeps the film count of the connected printer current
// every 10 s.
class StartUpWork final : public QObject {
    Q_OBJECT

public:
    static constexpr double kRememberedPrinterDelay = 6.0;
    static constexpr double kFilmCountInterval = 10.0;

    // The remembered printer is the one `config` names.
    StartUpWork(MainViewModel& model, PelikoService& printerService, const CONFIG& config,
                Scheduler& scheduler = Scheduler::shared(), QObject* parent = nullptr);
    ~StartUpWork() override;

    // Runs the start-up for the job whose page the model holds; nothing is
    // done when the page is not of the film's size.
    void run(const PreparedJob& prepared);

    // Connects the remembered printer when the search has found it; otherwise
    // forgets it, stops the search and takes the busy indicator down.
    void checkRememberedPrinter();
    // Copies the connected printer's film count into the printer facts.
    void refreshFilmCount();

private:
    void afterBluetoothState(const PreparedJob& prepared);
    bool isRememberedPrinter(const BluetoothPeripheral& peripheral) const;

    MainViewModel& model_;
    PelikoService& printerService_;
    const CONFIG& config_;
    Scheduler& scheduler_;
    std::optional<Scheduler::TimerId> rememberedPrinterCheck_;
    std::optional<Scheduler::TimerId> filmCountRefresh_;
};

} // namespace peliko
