#pragma once

#include "link/Printing/PelikoImageData.h"
#include "link/Task/Task.h"
#include "protocol/Data/Response/PrintImageResponse.h"

#include <functional>
#include <optional>

namespace peliko {

// The firmware update every device takes: the image goes out in numbered
// packets, the device backs it up and then programs it while progress follows
// the times it announces, and the number it gives the programming request is
// kept so that a later check (a task of its own) tells whether the update took.
// Printers and cameras go through the same steps and differ only at the
// places where the protected members below let a subclass step in.
class FirmwareUpdateTask : public Task {
public:
    // The user default that keeps the program request number between runs.
    static constexpr const char* kProgramRequestNumberKey = "kPelikoLibraryFirmwareProgramRequestNumber";

    // The number kept after the last programming; nothing when none, or no unsigned 16-bit number, is kept.
    static std::optional<std::uint16_t> storedProgramRequestNumber();

    void startTask() override;
    void checkFirmwareUpdateStatus();

    std::optional<PelikoImageData> data;
    SID sid = SID::FIRMWARE_DOWNLOAD_START;
    std::uint32_t writeAddress = 0;
    // The reply to the backup request, kept for its end time.
    std::optional<FirmwareResponse> firmwareResponse;

protected:
    using Proceed = std::function<void()>;

    // The check of an earlier update.
    explicit FirmwareUpdateTask(PelikoService& service);
    // An update; the subclass cuts the image into `data`. The file's digest
    // goes into the communication log, so that what was sent can be traced.
    FirmwareUpdateTask(PelikoService& service, ByteView firmwareData);

    // After the device's status is fetched at the start: `transfer` begins the update.
    virtual void checkBeforeTransfer(Proceed transfer) { transfer(); }
    // Between the announce and the packets, and between the end of the
    // transfer and the backup: the device's status, then `proceed`.
    virtual void checkBetweenSteps(Proceed proceed);
    // A packet's reply arrived; true when the update goes no further.
    virtual bool stopsAtPacketReply() { return false; }
    // The device took the backup request and now backs the image up.
    virtual void backupStarted(const FirmwareResponse&) {}
    // A status poll found the backup still running.
    virtual void backupStillRunning();
    // The device reported the backup done.
    virtual void backupFinished() { sendUpdateRequest(); }
    // Ends the update from the backup on, where the transfer is complete.
    virtual void abandonUpdate(const PelikoError& error) { taskErrorDelegate(true, error); }
    // The check's two numbers, before they are compared.
    virtual void comparingProgramRequestNumbers(std::optional<std::uint16_t>, std::uint16_t) {}

    void sendUpdateRequest();
    // 100 less the part of the announced time still to run, 100 once it has run out.
    static int progressTowards(const FirmwareResponse& reply);

private:
    using Accepted = std::function<void(const FirmwareResponse& reply)>;
    // What a refused reply does to the update. A packet or the end of the
    // transfer that the device itself refuses ends it at once; a stale or
    // damaged acknowledgement is waited past, under the watchdog. From the
    // backup on, a refusal abandons the update.
    enum class Ending { endsTask, awaitsUnlessOwnFailure, abandonsUpdate };

    void nextStep();
    void announce();
    void sendNextPacket();
    void packetReplied(const std::optional<Bytes>& reply);
    void endTransfer();
    void backup();
    void pollBackupStatus();
    void backupStatusReplied(const PelikoError& result);
    void countDown(const FirmwareResponse& reply);

    // Reads the reply for `sid`; an accepted one goes to `accepted`, any
    // other meets `ending`.
    void sendFirmwareRequest(Request& request, Ending ending, Accepted accepted);
    void sendFirmwareCommand(Ending ending, Accepted accepted);
    void acceptReply(const std::optional<Bytes>& reply, Ending ending, const Accepted& accepted);
    // Twice the backup's announced time plus 15 s after its reply.
    static PrintImageResponse::Clock::time_point backupDeadline(const FirmwareResponse& reply);
};

} // namespace peliko
