/*
 * Sets up a print flow with the status bar in a shown window, a service reporting to the model's
 * signals, and a job image already loaded. Time moves only when a test advances the scheduler, so
 * connecting and printing run in fixed steps. connectPrinter comes before a print that needs a
 * printer.
 */
#include "PrintFlowFixture.h"

#include "core/Model/AppState.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/PostHog/DatasForPostHog.h"
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"

#include <QPushButton>
#include <QTest>

namespace peliko::test {

using namespace std::chrono_literals;

namespace {

// These values are static and outlive a fixture, so they are reset both before and after each
// test.
void forgetProcessState() {
    AppState::shared().stage = AppState::Stage::INITAL;
    PrinterInfo::errorCode.clear();
    PrinterInfo::peripheralDevice.reset();
    EventHandler::showSheet = false;
    DatasForPostHog::shared().selectedLogCollection = rawValue(AgreeLogCollection::Agree);
}

} // namespace

FreshProcessState::FreshProcessState() { forgetProcessState(); }

FreshProcessState::~FreshProcessState() { forgetProcessState(); }

// The window is the bar's parent and therefore deletes it.
PrintFlowFixture::PrintFlowFixture() : bar_(new PrinterStatus(model_, service_, analytics_, &window_)) {
    service_.delegate = reports_;
    model_.imageSettings().setOrginalImageData(jobImage());
    model_.imageSettings().setFinalImageData(jobImage());
    window_.resize(512, 610);
    bar_->setGeometry(0, 540, 512, 50);
    window_.show();
}

const QByteArray& PrintFlowFixture::jobImage() {
    // Encoded once and shared by later calls, as the image is the same each time.
    static const QByteArray jpeg = *JpegCodec::encode(Image(samples::photograph(1260, 840)), 90);
    return jpeg;
}

void PrintFlowFixture::connectPrinter() {
    service_.startScanning();
    scheduler_.runDue();
    const auto& listed = model_.connectedDeviceDisplay().scannedBLEDevices();
    // A fatal failure leaves only this function; the calling test carries on.
    ASSERT_EQ(listed.size(), 1u);
    service_.connectDevice(listed.front());
    // The fetch, the settling of the connection and the connect-success event.
    scheduler_.advance(5s);
    ASSERT_EQ(model_.printerInfo().filmCount(), settings().filmCount);
    take();
    // Drops the events of connecting, so a test sees only its own.
    analytics_.events.clear();
}

std::vector<std::string> PrintFlowFixture::events() const {
    std::vector<std::string> lines;
    for (const QString& event : analytics_.events) {
        lines.push_back(event.toStdString());
    }
    return lines;
}

void PrintFlowFixture::pressPrint() { QTest::mouseClick(bar_->printButton(), Qt::LeftButton); }

void PrintFlowFixture::pressPrintAndWait() {
    pressPrint();
    scheduler_.advance(1s);
}

} // namespace peliko::test
