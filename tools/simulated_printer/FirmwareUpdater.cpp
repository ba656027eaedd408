/*
 * Plays the printer's side of a firmware update: it collects an image from numbered packets, then
 * accepts the backup and program commands. A download ends in a complete image, which both later
 * steps require. Those steps do no real work but set a time until which the updater is busy, and a
 * new download, backup or program is refused meanwhile.
 */
#include "FirmwareUpdater.h"

#include "tools/simulated_printer/ReplyFrame.h"

namespace peliko::simulator {

std::optional<Bytes> FirmwareUpdater::answer(const SID& sid, ByteView payload) {
    if (sid == SID::FIRMWARE_DOWNLOAD_START) {
        return downloadStart(payload);
    }
    if (sid == SID::FIRMWARE_DOWNLOAD) {
        return downloadPacket(payload);
    }
    if (sid == SID::FIRMWARE_DOWNLOAD_END) {
        return downloadEnd();
    }
    if (sid == SID::FIRMWARE_BACKUP) {
        return backup();
    }
    if (sid == SID::FIRMWARE_PROGRAM) {
        return program();
    }
    if (sid == SID::FIRMWARE_PROGRAM_INFORMATION) {
        return programInformation();
    }
    return std::nullopt;
}

// Forgets the running download, the image's readiness and the busy time; the last received image
// and the request number stay readable.
void FirmwareUpdater::abandon() {
    download_.reset();
    hasImage_ = false;
    busyUntil_.reset();
}

Bytes FirmwareUpdater::downloadStart(ByteView payload) {
    if (isBusy()) {
        return replyFrame(SID::FIRMWARE_DOWNLOAD_START, PelikoResult::NOW_PRINTING_ERROR);
    }
    // Replaces any unfinished download, and packets count from 0 again.
    download_ = Download{getUInt32(payload, 0), getUInt32(payload, 4), 0, {}};
    Bytes reply;
    appendUInt32(reply, frameSize);
    return replyFrame(SID::FIRMWARE_DOWNLOAD_START, PelikoResult::OK, reply);
}

Bytes FirmwareUpdater::downloadPacket(ByteView payload) {
    // Only the next number in order is taken. A repeated or skipped packet is refused but leaves
    // the download as it was, so the expected one can still follow.
    if (!download_ || payload.size() < 4 || getUInt32(payload, 0) != download_->nextSequence) {
        return replyFrame(SID::FIRMWARE_DOWNLOAD, PelikoResult::SEQUENCE_ERROR);
    }
    const ByteView chunk = payload.subspan(4);
    if (chunk.size() > frameSize) {
        return replyFrame(SID::FIRMWARE_DOWNLOAD, PelikoResult::PARAMETER_ERROR);
    }
    download_->data.insert(download_->data.end(), chunk.begin(), chunk.end());
    Bytes reply;
    // Replies with the number just taken, then moves on to the next.
    appendUInt32(reply, download_->nextSequence++);
    return replyFrame(SID::FIRMWARE_DOWNLOAD, PelikoResult::OK, reply);
}

Bytes FirmwareUpdater::downloadEnd() {
    if (!download_ || download_->data.size() < download_->announcedSize) {
        // Too few bytes end the download for good; the sender must start again.
        download_.reset();
        return replyFrame(SID::FIRMWARE_DOWNLOAD_END, PelikoResult::SEQUENCE_ERROR);
    }
    receivedImage = std::move(download_->data);
    // Cuts off what came beyond the announced size: 1200 bytes received for 1000 announced keep
    // the first 1000. The size and address must be read before the reset below.
    receivedImage.resize(download_->announcedSize);
    receivedAddress = download_->address;
    download_.reset();
    hasImage_ = true;
    return replyFrame(SID::FIRMWARE_DOWNLOAD_END, PelikoResult::OK);
}

Bytes FirmwareUpdater::backup() {
    if (!hasImage_ || isBusy()) {
        return replyFrame(SID::FIRMWARE_BACKUP, PelikoResult::SEQUENCE_ERROR);
    }
    // The reply tells backupSeconds alone; backupOverrun is added to the busy time without being
    // told.
    busyUntil_ = clock_.now() + std::chrono::seconds(backupSeconds) + backupOverrun;
    return replyFrame(SID::FIRMWARE_BACKUP, PelikoResult::OK, Bytes{backupSeconds});
}

Bytes FirmwareUpdater::program() {
    if (!hasImage_ || isBusy()) {
        return replyFrame(SID::FIRMWARE_PROGRAM, PelikoResult::SEQUENCE_ERROR);
    }
    // Programming uses the image up, so another backup or program needs a new download.
    hasImage_ = false;
    programRequestNumber = nextProgramRequestNumber++;
    busyUntil_ = clock_.now() + std::chrono::seconds(programSeconds);
    Bytes reply;
    appendUInt16(reply, programRequestNumber);
    reply.push_back(programSeconds);
    return replyFrame(SID::FIRMWARE_PROGRAM, PelikoResult::OK, reply);
}

// Tells the number of the program request last accepted, also while busy.
Bytes FirmwareUpdater::programInformation() const {
    Bytes reply;
    appendUInt16(reply, programRequestNumber);
    return replyFrame(SID::FIRMWARE_PROGRAM_INFORMATION, PelikoResult::OK, reply);
}

} // namespace peliko::simulator
