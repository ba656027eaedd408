#include "core/ConfigDatas/Config.h"
#include "core/LanguageManager.h"
#include "core/Model/AppState.h"
#include "core/Model/ColorGradientValue.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PolicyHandling.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/Strings.h"
#include "tests/core/TemporaryConfig.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace peliko {
namespace {

class StateObjectsTest : public testing::Test {
protected:
    std::unique_ptr<CONFIG> config(const PropertyListDictionary& stored = PropertyListDictionary()) {
        return configs_.read(stored);
    }

    test::TemporaryConfig configs_;
};

// A value of the property's type other than `current`; none when the type has only one.
QVariant otherValue(const QVariant& current) {
    const QMetaType type = current.metaType();
    if (type == QMetaType::fromType<bool>()) {
        return !current.toBool();
    }
    if (type == QMetaType::fromType<qint64>()) {
        return current.toLongLong() + 7;
    }
    if (type == QMetaType::fromType<QString>()) {
        return current.toString() + QStringLiteral(" changed");
    }
    if (type == QMetaType::fromType<QByteArray>()) {
        return current.toByteArray() + "changed";
    }
    if (type == QMetaType::fromType<QImage>()) {
        QImage image(2, 1, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    if (type == QMetaType::fromType<ImageQuality>()) {
        return QVariant::fromValue(current.value<ImageQuality>() == ImageQuality::Rich ? ImageQuality::Natural
                                                                                       : ImageQuality::Rich);
    }
    if (type == QMetaType::fromType<AgreeLogCollection>()) {
        return QVariant::fromValue(current.value<AgreeLogCollection>() == AgreeLogCollection::Agree
                                       ? AgreeLogCollection::Disagree
                                       : AgreeLogCollection::Agree);
    }
    if (type == QMetaType::fromType<Region>()) {
        return QVariant::fromValue(current.value<Region>() == Region::other ? Region::Europe : Region::other);
    }
    if (type == QMetaType::fromType<AppState::Stage>()) {
        return QVariant::fromValue(current.value<AppState::Stage>() == AppState::Stage::PRINTING
                                       ? AppState::Stage::COMPLETED
                                       : AppState::Stage::PRINTING);
    }
    return {};
}

TEST_F(StateObjectsTest, EveryFieldNotifiesOnceWhenItChangesAndNotWhenWrittenUnchanged) {
    const auto configuration = config();
    std::vector<std::unique_ptr<QObject>> objects;
    objects.push_back(std::make_unique<ImageSettings>(*configuration, QStringList()));
    objects.push_back(std::make_unique<PrinterInfo>());
    objects.push_back(std::make_unique<DeviceList>());
    objects.push_back(std::make_unique<PrinterStatusDisplay>());
    objects.push_back(std::make_unique<EventHandler>());
    objects.push_back(std::make_unique<PolicyHandling>(*configuration));
    objects.push_back(std::make_unique<ColorGradientValue>(*configuration));
    objects.push_back(std::make_unique<AppStateViewModel>());

    for (const auto& object : objects) {
        const QMetaObject* meta = object->metaObject();
        for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            SCOPED_TRACE(std::string(meta->className()) + "." + property.name());
            ASSERT_TRUE(property.isWritable());
            ASSERT_TRUE(property.hasNotifySignal());
            const QVariant changed = otherValue(property.read(object.get()));
            if (property.metaType() == QMetaType::fromType<FilmType>()) {
                EXPECT_FALSE(changed.isValid());
                continue;
            }
            ASSERT_TRUE(changed.isValid()) << property.typeName();
            QSignalSpy notified(object.get(), property.notifySignal());
            ASSERT_TRUE(property.write(object.get(), changed));
            EXPECT_EQ(property.read(object.get()), changed);
            EXPECT_EQ(notified.count(), 1);
            ASSERT_TRUE(property.write(object.get(), changed));
            EXPECT_EQ(notified.count(), 1);
        }
    }
}

TEST_F(StateObjectsTest, WithoutAConfigurationFileTheObjectsStartAtTheirDefaults) {
    const auto configuration = config();

    const ColorGradientValue colors(*configuration);
    EXPECT_EQ(colors.valueCR(), 0);
    EXPECT_EQ(colors.valueMG(), 0);
    EXPECT_EQ(colors.valueYB(), 0);
    EXPECT_EQ(colors.brightnessValue(), 0);
    EXPECT_EQ(colors.contrastValue(), 0);
    EXPECT_EQ(colors.saturationValue(), 0);
    EXPECT_FALSE(colors.saveSettings());

    const PolicyHandling policy(*configuration);
    EXPECT_EQ(policy.selectedLogCollection(), AgreeLogCollection::Agree);
    EXPECT_EQ(policy.selectedRegion(), Region::Europe);

    const ImageSettings image(*configuration, QStringList{"driver", "job"});
    EXPECT_EQ(image.selectedImageQuality(), ImageQuality::Rich);
    EXPECT_EQ(image.copyCount(), 1);
    EXPECT_EQ(image.filmType(), FilmType::VexaFilm);
    EXPECT_EQ(image.currentCopy(), 0);
    EXPECT_TRUE(image.finalImage().isNull());
    EXPECT_TRUE(image.orginalImageData().isEmpty());
    EXPECT_TRUE(image.finalImageData().isEmpty());
}

TEST_F(StateObjectsTest, SettingsObjectsStartFromTheConfigurationReadAtStart) {
    PropertyListDictionary stored;
    stored.setInteger("imageQuality", 1);
    stored.setInteger("logCollection", 1);
    stored.setInteger("region", 2);
    stored.setInteger("cyanValue", -4);
    stored.setInteger("magentaValue", 5);
    stored.setInteger("yellowValue", -6);
    stored.setInteger("brightnessValue", 7);
    stored.setInteger("contrastValue", -8);
    stored.setInteger("saturationValue", 60);
    stored.setBoolean("isSaveSettingsChecked", true);
    const auto configuration = config(stored);

    const ColorGradientValue colors(*configuration);
    EXPECT_EQ(colors.valueCR(), -4);
    EXPECT_EQ(colors.valueMG(), 5);
    EXPECT_EQ(colors.valueYB(), -6);
    EXPECT_EQ(colors.brightnessValue(), 7);
    EXPECT_EQ(colors.contrastValue(), -8);
    EXPECT_EQ(colors.saturationValue(), 50);
    EXPECT_TRUE(colors.saveSettings());

    const PolicyHandling policy(*configuration);
    EXPECT_EQ(policy.selectedLogCollection(), AgreeLogCollection::Disagree);
    EXPECT_EQ(policy.selectedRegion(), Region::Chinese);

    EXPECT_EQ(ImageSettings(*configuration, {}).selectedImageQuality(), ImageQuality::Natural);
}

TEST(StateObjects, PrinterFactsStartUnknown) {
    const PrinterInfo printer;
    EXPECT_EQ(printer.filmRemaining(), "_");
    EXPECT_EQ(printer.filmCount(), 0);
    EXPECT_EQ(printer.firmwareVersion(), "_");
    EXPECT_EQ(printer.totalAttempt(), "0");
    EXPECT_EQ(printer.successCount(), "0");
    EXPECT_EQ(printer.deviceModelNumber(), "");
    EXPECT_EQ(printer.deviceSerialNumber(), "");
    EXPECT_EQ(printer.deviceName(), "");
    EXPECT_FALSE(printer.isPrintedDeviceConnected());
    EXPECT_EQ(PrinterInfo::errorCode, "");
}

TEST(StateObjects, PaneTextsStartFromTheLocalisationTable) {
    const auto text = [](const char* key) {
        const QString localized = LanguageManager::shared().localizedString(QString::fromUtf8(key));
        EXPECT_NE(localized, QString::fromUtf8(key));
        return localized;
    };

    EXPECT_EQ(DeviceList().connectedDeviceName(), text("no-device-connected"));

    const PrinterStatusDisplay status;
    EXPECT_EQ(status.TaskProgress(), "");
    EXPECT_EQ(status.printerStatusDisplay(), text("disconnected"));
    EXPECT_FALSE(status.spinnerFlag());
    EXPECT_FALSE(status.isConnected());

    const EventHandler events;
    EXPECT_FALSE(events.hasTimeLapsed());
    EXPECT_EQ(events.connectButton(), text("connect"));
    EXPECT_EQ(events.search(), text("search"));
    EXPECT_TRUE(events.searchFlag());
    EXPECT_FALSE(events.opac());
    EXPECT_FALSE(events.isBluetoothOn());
    EXPECT_EQ(events.alertText(), "");
    EXPECT_FALSE(EventHandler::showSheet);
}

struct CopiesCase {
    QStringList arguments;
    qint64 copies;
};

void PrintTo(const CopiesCase& c, std::ostream* out) {
    *out << '"' << c.arguments.join(QStringLiteral("\" \"")).toStdString() << '"';
}

class CopyCount : public testing::TestWithParam<CopiesCase> {};

TEST_P(CopyCount, IsTheSecondArgumentBroughtIntoOneToTen) {
    EXPECT_EQ(ImageSettings::copyCountArgument(GetParam().arguments), GetParam().copies);
}

QStringList commandLine(const char* copies) { return {"driver", "job", QString::fromUtf8(copies)}; }

INSTANTIATE_TEST_SUITE_P(
    Arguments, CopyCount,
    testing::Values(CopiesCase{commandLine("3"), 3}, CopiesCase{commandLine("2"), 2}, CopiesCase{commandLine("10"), 10},
                    CopiesCase{commandLine("11"), 10}, CopiesCase{commandLine("15"), 10},
                    CopiesCase{commandLine("0"), 1}, CopiesCase{commandLine("1"), 1}, CopiesCase{commandLine("-5"), 1},
                    CopiesCase{commandLine("+4"), 4}, CopiesCase{commandLine("+-4"), 1},
                    CopiesCase{commandLine("abc"), 1}, CopiesCase{commandLine(""), 1},
                    CopiesCase{commandLine(" 3"), 1}, CopiesCase{commandLine("3 "), 1},
                    CopiesCase{commandLine("3.0"), 1}, CopiesCase{commandLine("9223372036854775807"), 10},
                    CopiesCase{commandLine("99999999999999999999"), 1},
                    CopiesCase{commandLine("-9223372036854775808"), 1},
                    // A missing argument is the default, and later ones are not read.
                    CopiesCase{{"driver", "job"}, 1}, CopiesCase{{}, 1}, CopiesCase{{"driver", "job", "4", "7"}, 4}),
    [](const testing::TestParamInfo<CopiesCase>& info) { return "Case" + std::to_string(info.index); });

TEST(AppStateViewModel, EveryWriteIsCopiedIntoTheSharedStage) {
    AppState::shared().stage = AppState::Stage::INITAL;
    AppStateViewModel first;
    EXPECT_EQ(first.stage(), AppState::Stage::INITAL);

    first.setStage(AppState::Stage::PRINTING);
    EXPECT_EQ(AppState::shared().stage, AppState::Stage::PRINTING);
    const AppStateViewModel second;
    EXPECT_EQ(second.stage(), AppState::Stage::PRINTING);

    // A write of the value a model already holds still reaches the shared stage.
    AppState::shared().stage = AppState::Stage::CONNECTED;
    first.setStage(AppState::Stage::PRINTING);
    EXPECT_EQ(AppState::shared().stage, AppState::Stage::PRINTING);
    AppState::shared().stage = AppState::Stage::INITAL;
}

} // namespace
} // namespace peliko
