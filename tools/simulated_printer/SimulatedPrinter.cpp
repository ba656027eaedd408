/*
 * Plays the printer's end of a connection: write() joins values into frames through assembler_,
 * model_ makes the answer, and sendReply() passes it to host_ as notifications, at once or after a
 * delay. host_ is set from connected() until disconnected(), and nothing is sent without it.
 * Counted link faults are kept as absolute positions in framesAnswered_ and repliesSent_, two
 * running counts that a new connection does not restart. Accepted writes, request frames and
 * replies are recorded in the order they pass.
 */
#include "SimulatedPrinter.h"

#include "protocol/SID.h"

#include <algorithm>
#include <memory>

namespace peliko::simulator {
namespace {

using radio::CharacteristicDescription;
using radio::ServiceDescription;

constexpr std::uint8_t kReadable = 0x02;
constexpr std::uint8_t kWritable = 0x04 | 0x08;

const BluetoothUuid kFirstService = *BluetoothUuid::parse("0000E0FF-3C17-D293-8E48-14FE2E4DA212");
const BluetoothUuid kFirstWrite = BluetoothUuid::fromShort(0xFFE9);
const BluetoothUuid kFirstNotify = BluetoothUuid::fromShort(0xFFE1);
const BluetoothUuid kSecondService = *BluetoothUuid::parse("70954782-2D83-473D-9E5F-81E1D02D5273");
const BluetoothUuid kSecondWrite = *BluetoothUuid::parse("70954783-2D83-473D-9E5F-81E1D02D5273");
const BluetoothUuid kSecondNotify = *BluetoothUuid::parse("70954784-2D83-473D-9E5F-81E1D02D5273");
const BluetoothUuid kDeviceInformation = BluetoothUuid::fromShort(0x180A);
const BluetoothUuid kManufacturerName = BluetoothUuid::fromShort(0x2A29);
const BluetoothUuid kModelNumber = BluetoothUuid::fromShort(0x2A24);
const BluetoothUuid kFirmwareRevision = BluetoothUuid::fromShort(0x2A26);
const BluetoothUuid kSoftwareRevision = BluetoothUuid::fromShort(0x2A28);

struct PrintService {
    BluetoothUuid service;
    BluetoothUuid write;
    BluetoothUuid notify;
};

// Copies the constants above, so it has to stay below them: objects in one source file are
// initialized in the order they are written.
const PrintService kPrintServices[] = {{kFirstService, kFirstWrite, kFirstNotify},
                                       {kSecondService, kSecondWrite, kSecondNotify}};

// For a single generation the two comparisons must agree: second generation with the second
// service gives false == false, so it is offered.
bool offers(ServiceGeneration generation, const PrintService& service) {
    return generation == ServiceGeneration::both ||
           (generation == ServiceGeneration::first) == (service.service == kFirstService);
}

// Null for a UUID that is no print service; otherwise a pointer into the static table, valid for
// the whole run.
const PrintService* printService(const BluetoothUuid& uuid) {
    for (const PrintService& service : kPrintServices) {
        if (service.service == uuid) {
            return &service;
        }
    }
    return nullptr;
}

radio::ByteArray textValue(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

SimulatedPrinter::SimulatedPrinter(PrinterRadioSettings radio, PrinterSettings printer, Scheduler& scheduler)
    : radio_(std::move(radio)), scheduler_(scheduler), model_(std::move(printer), scheduler) {}

// Scheduled replies capture this, so none may fire once the printer is gone.
SimulatedPrinter::~SimulatedPrinter() { cancelPendingReplies(); }

radio::AdvertisementMessage SimulatedPrinter::advertisement() const {
    radio::AdvertisementMessage message{radio_.identifier,
                                        radio_.name,
                                        radio_.advertisesName ? std::optional(radio_.name) : std::nullopt,
                                        radio_.connectable,
                                        {},
                                        radio_.rssi};
    for (const PrintService& service : kPrintServices) {
        if (offers(radio_.generation, service)) {
            message.services.push_back(service.service);
        }
    }
    return message;
}

std::vector<ServiceDescription> SimulatedPrinter::attributeTable() const {
    std::vector<ServiceDescription> table;
    for (const PrintService& service : kPrintServices) {
        if (offers(radio_.generation, service)) {
            table.push_back({service.service,
                             {CharacteristicDescription{service.write, kWritable},
                              CharacteristicDescription{service.notify, radio_.notifyProperties}}});
        }
    }
    table.push_back({kDeviceInformation,
                     {{kManufacturerName, kReadable},
                      {kModelNumber, kReadable},
                      {kFirmwareRevision, kReadable},
                      {kSoftwareRevision, kReadable}}});
    return table;
}

void SimulatedPrinter::connected(PeripheralHost& host) {
    host_ = &host;
    // Half a frame left from an earlier connection must not be joined to the first bytes of this
    // one.
    assembler_.reset();
}

void SimulatedPrinter::disconnected() {
    host_ = nullptr;
    // Keeps notifyUnasked() quiet on the next connection until the application has written there.
    // Faults that are set stay set.
    writtenService_.reset();
    assembler_.reset();
    cancelPendingReplies();
}

std::optional<radio::ByteArray> SimulatedPrinter::read(const BluetoothUuid& service,
                                                       const BluetoothUuid& characteristic) {
    if (service != kDeviceInformation) {
        return std::nullopt;
    }
    // Read from the model at each call, so a changed setting shows in the next read.
    const PrinterSettings& identity = model_.settings();
    if (characteristic == kManufacturerName) {
        return textValue(identity.manufacturer);
    }
    if (characteristic == kModelNumber) {
        return textValue(identity.modelNumber);
    }
    if (characteristic == kFirmwareRevision) {
        return textValue(identity.firmwareRevision);
    }
    if (characteristic == kSoftwareRevision) {
        return textValue(identity.softwareRevision);
    }
    return std::nullopt;
}

// Returns the reason for a refusal, or nothing when the value is taken. A refused value reaches
// neither the transcript nor the assembler.
std::optional<std::string> SimulatedPrinter::write(const BluetoothUuid& service, const BluetoothUuid& characteristic,
                                                   const radio::ByteArray& data) {
    const PrintService* print = printService(service);
    if (print == nullptr || characteristic != print->write) {
        return "not the printer's write characteristic";
    }
    writtenService_ = service;
    record(TranscriptEntry::Kind::write, data);
    for (const FrameAssembler::Frame& frame : assembler_.take(data)) {
        // One value can complete several frames, and the link may end while one of them is
        // handled; frameArrived() uses host_ unchecked, so the rest are left.
        if (host_ == nullptr) {
            break;
        }
        frameArrived(service, frame);
    }
    return std::nullopt;
}

void SimulatedPrinter::record(TranscriptEntry::Kind kind, const Bytes& bytes) {
    transcript_.push_back({kind, bytes});
    if (transcriptListener_) {
        // The listener gets a reference into transcript_, which a later entry can invalidate, so
        // it must copy what it keeps.
        transcriptListener_(transcript_.back());
    }
}

// With 5 frames answered, silenceAfter(2) answers frames 6 and 7 and then stops; 0 silences the
// printer at once.
void SimulatedPrinter::silenceAfter(std::size_t frames) { silentFrom_ = framesAnswered_ + frames; }

void SimulatedPrinter::speakAgain() { silentFrom_.reset(); }

// sendReply() counts a reply before comparing, so n = 1 meets the next one.
void SimulatedPrinter::corruptChecksumOfReply(std::size_t n) { corruptReply_ = repliesSent_ + n; }

void SimulatedPrinter::sendStrayReplyBefore(std::size_t n, Bytes stray) {
    strayReply_ = StrayReply{repliesSent_ + n, std::move(stray), false};
}

// Shares strayReply_ with sendStrayReplyBefore(), so the later call of the two supersedes a fault
// still waiting.
void SimulatedPrinter::replaceReply(std::size_t n, Bytes stray) {
    strayReply_ = StrayReply{repliesSent_ + n, std::move(stray), true};
}

void SimulatedPrinter::sendReplyInPieces(std::size_t n, std::size_t pieceLength) {
    // A piece length of 0 would keep the sending loop in sendReply() from ever advancing, hence at
    // least 1.
    splitReply_ = SplitReply{repliesSent_ + n, std::max<std::size_t>(pieceLength, 1)};
}

void SimulatedPrinter::disconnectAtPacket(std::uint32_t sequence) { disconnectPacket_ = sequence; }

// Bypasses sendReply(): the reply delay does not apply, and repliesSent_ stays as it is, so
// counted faults keep their place. writtenService_ holds only services that write() found in the
// table, so the lookup succeeds.
void SimulatedPrinter::notifyUnasked(Bytes frame) {
    if (host_ == nullptr || !writtenService_) {
        return;
    }
    record(TranscriptEntry::Kind::reply, frame);
    host_->notify(*this, *writtenService_, printService(*writtenService_)->notify, std::move(frame));
}

void SimulatedPrinter::frameArrived(const BluetoothUuid& service, const FrameAssembler::Frame& frame) {
    record(TranscriptEntry::Kind::request, frame.bytes);
    // Marker and length take bytes 0 to 3, so mode and type are at 4 and 5; an image packet's
    // sequence number follows at 6.
    const SID sid = SID::parse(frame.bytes[4], frame.bytes[5]);
    if (disconnectPacket_ && sid == SID::PRINT_IMAGE_DOWNLOAD && getUInt32(frame.bytes, 6) == *disconnectPacket_) {
        // Cleared before the drop, so the same packet passes when it is sent again on a new
        // connection.
        disconnectPacket_.reset();
        host_->drop(*this, "the printer went out of range");
        return;
    }
    // An ignored frame is already in the transcript as a request but does not count as answered.
    if (silentFrom_ && framesAnswered_ >= *silentFrom_) {
        return;
    }
    ++framesAnswered_;
    // A frame with a wrong checksum gets a refusal, which counts as an answer like any other.
    sendReply(service, frame.checksumValid ? model_.answer(frame.bytes) : model_.refuse(frame.bytes));
}

// Applies the faults due at this reply, then sends the result. Each fault is cleared as it is
// used, and the order matters: corruption and splitting touch the model's reply, not the stray, so
// a reply that is replaced still uses up faults set for the same position.
void SimulatedPrinter::sendReply(const BluetoothUuid& service, Bytes reply) {
    ++repliesSent_;
    if (corruptReply_ && repliesSent_ == *corruptReply_) {
        corruptReply_.reset();
        // XOR with a nonzero value is certain to change the byte: 0x54 becomes 0x0E.
        reply.back() = static_cast<std::uint8_t>(reply.back() ^ 0x5A);
    }
    std::size_t pieceLength = reply.size();
    if (splitReply_ && repliesSent_ == splitReply_->at) {
        pieceLength = splitReply_->pieceLength;
        splitReply_.reset();
    }
    std::vector<Outgoing> frames{{std::move(reply), pieceLength}};
    if (strayReply_ && repliesSent_ == strayReply_->at) {
        if (strayReply_->replaces) {
            frames.clear();
        }
        // Taken before the move below, which may leave the frame empty.
        const std::size_t strayLength = strayReply_->frame.size();
        frames.insert(frames.begin(), Outgoing{std::move(strayReply_->frame), strayLength});
        strayReply_.reset();
    }
    const BluetoothUuid notify = printService(service)->notify;
    // Holds copies of the service and characteristic, since it may run after sendReply() has
    // returned.
    const auto deliver = [this, service, notify](const std::vector<Outgoing>& replies) {
        for (const Outgoing& outgoing : replies) {
            if (host_ == nullptr) {
                continue;
            }
            const Bytes& frame = outgoing.frame;
            record(TranscriptEntry::Kind::reply, frame);
            std::size_t start = 0;
            // A 20-byte frame with piece length 8 goes out as bytes 0-7, 8-15 and 16-19. host_ is
            // checked again after each piece because a notification may lead to a disconnection.
            do {
                const std::size_t end = std::min(frame.size(), start + outgoing.pieceLength);
                host_->notify(*this, service, notify,
                              Bytes(frame.begin() + static_cast<std::ptrdiff_t>(start),
                                    frame.begin() + static_cast<std::ptrdiff_t>(end)));
                start = end;
            } while (start < frame.size() && host_ != nullptr);
        }
    };
    // Without a delay the reply goes out inside the application's write() call, before that
    // returns.
    if (replyDelay_ <= Scheduler::Duration::zero()) {
        deliver(frames);
        return;
    }
    // The callback must know its own timer id, which exists only once schedule() returns, so both
    // share this slot. The callback has to run after the insert below, or its id would stay in the
    // set.
    auto id = std::make_shared<Scheduler::TimerId>();
    *id = scheduler_.schedule(replyDelay_, [this, id, deliver, frames] {
        pendingReplies_.erase(*id);
        deliver(frames);
    });
    pendingReplies_.insert(*id);
}

void SimulatedPrinter::cancelPendingReplies() {
    for (const Scheduler::TimerId id : pendingReplies_) {
        scheduler_.cancel(id);
    }
    pendingReplies_.clear();
}

std::vector<Bytes> SimulatedPrinter::framesOf(TranscriptEntry::Kind kind) const {
    std::vector<Bytes> frames;
    for (const TranscriptEntry& entry : transcript_) {
        if (entry.kind == kind) {
            frames.push_back(entry.bytes);
        }
    }
    return frames;
}

} // namespace peliko::simulator
