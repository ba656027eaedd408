#pragma once

#include "platform/dispatch/Scheduler.h"
#include "tools/simulated_printer/FrameAssembler.h"
#include "tools/simulated_printer/PrinterModel.h"
#include "tools/simulated_printer/RadioPeripheral.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace peliko::simulator {

// Which print services the printer offers: the first generation, the second,
// or both at once.
enum class ServiceGeneration { first, second, both };

// How the printer shows itself on the radio.
struct PrinterRadioSettings {
    BluetoothUuid identifier = *BluetoothUuid::parse("6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3");
    std::string name = "PELIKO-P-A3-0001";
    ServiceGeneration generation = ServiceGeneration::second;
    // Whether the advertisement carries the name as its local name too.
    bool advertisesName = true;
    // The advertisement's is-connectable flag; absent when empty.
    std::optional<bool> connectable = true;
    std::uint16_t mtu = 185;
    int rssi = -52;
    // The property bits of the notify characteristics (notify by default).
    std::uint8_t notifyProperties = 0x10;
};

// One line of the printer's transcript: a value written to it, a request frame
// assembled from such values, or a reply it sent.
struct TranscriptEntry {
    enum class Kind { write, request, reply };
    Kind kind;
    Bytes bytes;
};

// The simulated printer as a peripheral of the virtual radio: the print
// service of its generation and the Device Information service. Written
// values are joined into request frames; each whole frame is answered with
// exactly one reply notification, unless a fault says otherwise.
class SimulatedPrinter final : public RadioPeripheral {
public:
    SimulatedPrinter(PrinterRadioSettings radio, PrinterSettings printer, Scheduler& scheduler);
    ~SimulatedPrinter() override;

    SimulatedPrinter(const SimulatedPrinter&) = delete;
    SimulatedPrinter& operator=(const SimulatedPrinter&) = delete;

    PrinterModel& model() { return model_; }
    // Changes show in the next advertisement and the next connection.
    PrinterRadioSettings& radioSettings() { return radio_; }

    // Faults of the link. Counts start when the fault is set.
    // Answers `frames` more frames, then none (until speakAgain()).
    void silenceAfter(std::size_t frames);
    void speakAgain();
    // The n-th reply from now (1 for the next) goes out with a wrong checksum.
    void corruptChecksumOfReply(std::size_t n);
    // Before the n-th reply from now, `stray` goes out: a late answer to an
    // earlier request, or a reply of another command.
    void sendStrayReplyBefore(std::size_t n, Bytes stray);
    // The n-th reply from now goes out as `stray` instead.
    void replaceReply(std::size_t n, Bytes stray);
    // The n-th reply from now goes out in notifications of at most
    // `pieceLength` bytes, as a device sends a reply longer than one
    // notification; the transcript holds it once, whole.
    void sendReplyInPieces(std::size_t n, std::size_t pieceLength);
    // The image data packet with this sequence number breaks the link with an error.
    void disconnectAtPacket(std::uint32_t sequence);
    // Sends `frame` now, as a notification that answers no request, on the
    // print service the application writes to; nothing before its first write.
    void notifyUnasked(Bytes frame);
    void setReplyDelay(Scheduler::Duration delay) { replyDelay_ = delay; }
    void setAnswersConnections(bool answers) { answersConnections_ = answers; }

    const std::vector<TranscriptEntry>& transcript() const { return transcript_; }
    std::vector<Bytes> requests() const { return framesOf(TranscriptEntry::Kind::request); }
    std::vector<Bytes> replies() const { return framesOf(TranscriptEntry::Kind::reply); }
    void setTranscriptListener(std::function<void(const TranscriptEntry&)> listener) {
        transcriptListener_ = std::move(listener);
    }

    radio::AdvertisementMessage advertisement() const override;
    std::vector<radio::ServiceDescription> attributeTable() const override;
    std::uint16_t mtu() const override { return radio_.mtu; }
    bool answersConnections() const override { return answersConnections_; }
    void connected(PeripheralHost& host) override;
    void disconnected() override;
    std::optional<radio::ByteArray> read(const BluetoothUuid& service, const BluetoothUuid& characteristic) override;
    std::optional<std::string> write(const BluetoothUuid& service, const BluetoothUuid& characteristic,
                                     const radio::ByteArray& data) override;

private:
    // A reply frame and the longest notification it may go out in.
    struct Outgoing {
        Bytes frame;
        std::size_t pieceLength;
    };

    std::vector<Bytes> framesOf(TranscriptEntry::Kind kind) const;
    void record(TranscriptEntry::Kind kind, const Bytes& bytes);
    void frameArrived(const BluetoothUuid& service, const FrameAssembler::Frame& frame);
    void sendReply(const BluetoothUuid& service, Bytes reply);
    void cancelPendingReplies();

    PrinterRadioSettings radio_;
    Scheduler& scheduler_;
    PrinterModel model_;
    FrameAssembler assembler_;
    PeripheralHost* host_ = nullptr;
    // The print service of the connection's writes.
    std::optional<BluetoothUuid> writtenService_;
    std::vector<TranscriptEntry> transcript_;
    std::function<void(const TranscriptEntry&)> transcriptListener_;

    std::size_t framesAnswered_ = 0;
    std::size_t repliesSent_ = 0;
    std::optional<std::size_t> silentFrom_;
    std::optional<std::size_t> corruptReply_;
    struct StrayReply {
        std::size_t at;
        Bytes frame;
        bool replaces;
    };
    std::optional<StrayReply> strayReply_;
    struct SplitReply {
        std::size_t at;
        std::size_t pieceLength;
    };
    std::optional<SplitReply> splitReply_;
    std::optional<std::uint32_t> disconnectPacket_;
    Scheduler::Duration replyDelay_{0};
    bool answersConnections_ = true;
    std::set<Scheduler::TimerId> pendingReplies_;
};

} // namespace peliko::simulator
