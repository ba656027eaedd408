#pragma once

#include "link/Printing/PelikoImageData.h"
#include "link/Task/Task.h"
#include "protocol/Data/Response/PrintImageResponse.h"

#include <optional>

namespace peliko {

// Updates a printer's firmware: the image goes out in numbered packets, the
// printer backs it up and then programs it while progress follows the times
// it announces, and the number it gives the programming request is kept so
// that a later check (a task of its own) tells whether the update took.
class FirmwareTask final : public Task {
public:
    // The user default that keeps the program request number between runs.
    static constexpr const char* kProgramRequestNumberKey = "kPelikoLibraryFirmwareProgramRequestNumber";

    // The check of an earlier update.
    explicit FirmwareTask(PelikoService& service);
    // An update with the text of an Intel HEX file. Throws RequestError
    // "Invalid image" when the file must not be sent, and what the packetiser throws.
    FirmwareTask(PelikoService& service, ByteView firmwareData);

    // The number kept after the last programming; nothing when none, or no unsigned 16-bit number, is kept.
    static std::optional<std::uint16_t> storedProgramRequestNumber();

    void startTask() override;
    void checkFirmwareUpdateStatus();

    std::optional<PelikoImageData> data;
    SID sid = SID::FIRMWARE_DOWNLOAD_START;
    std::uint32_t writeAddress = 0;
    // The reply to the backup request, kept for its end time.
    std::optional<FirmwareResponse> firmwareResponse;

private:
    using Accepted = std::function<void(const FirmwareResponse& reply)>;

    void nextStep();
    void announce();
    void sendNextPacket();
    void endTransfer();
    void backup();
    void pollBackupStatus();
    void backupStatusReplied(const PelikoError& result);
    void sendUpdateRequest();
    void countDown(const FirmwareResponse& reply);

    // Parses the reply for `sid`; an accepted one goes to `accepted`, any
    // other ends the task with a closing task error.
    void sendFirmwareRequest(Request& request, Accepted accepted);
    void sendFirmwareCommand(Accepted accepted);
    void acceptReply(const std::optional<Bytes>& reply, const Accepted& accepted);
    // 100 less the part of the announced time still to run, 100 once it has run out.
    static int progressTowards(const FirmwareResponse& reply);
    // Twice the backup's announced time plus 15 s after its reply.
    static PrintImageResponse::Clock::time_point backupDeadline(const FirmwareResponse& reply);
};

} // namespace peliko
