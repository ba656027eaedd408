/*
 * Fixes the Bluetooth identifiers of the print and device information services, and what is
 * derived from a characteristic. The identifiers are compared as full text, then used to fill a
 * PelikoDeviceInfo, and property bits are turned into permission sets. A changed identifier would
 * make the app miss the printer's service or characteristic.
 */
#include "link/Service/GattIdentifiers.h"
#include "protocol/PelikoDeviceInfo.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

using Permission = CharacteristicPermissions;

TEST(GattIdentifiers, PrintAndDeviceInformationServices) {
    const std::pair<BluetoothUuid, const char*> cases[] = {
        {gatt::MORVI_PRINT_SERVICE, "0000E0FF-3C17-D293-8E48-14FE2E4DA212"},
        {gatt::OPTX, "0000FFE9-0000-1000-8000-00805F9B34FB"},
        {gatt::OPRX, "0000FFE1-0000-1000-8000-00805F9B34FB"},
        {gatt::MORVI_PRINT_SERVICE_FF, "70954782-2D83-473D-9E5F-81E1D02D5273"},
        {gatt::OPTX_FF, "70954783-2D83-473D-9E5F-81E1D02D5273"},
        {gatt::OPRX_FF, "70954784-2D83-473D-9E5F-81E1D02D5273"},
        {gatt::DEVICE_INFO_SERVICE, "0000180A-0000-1000-8000-00805F9B34FB"},
        {gatt::MANUFACTURE_NAME, "00002A29-0000-1000-8000-00805F9B34FB"},
        {gatt::MODEL_NUMBER, "00002A24-0000-1000-8000-00805F9B34FB"},
        {gatt::FIRMWARE_REVISION, "00002A26-0000-1000-8000-00805F9B34FB"},
        {gatt::SOFTWARE_REVISION, "00002A28-0000-1000-8000-00805F9B34FB"},
    };
    for (const auto& [uuid, text] : cases) {
        EXPECT_EQ(uuid.toString(), text);
    }
    // The radio names 16-bit characteristics by their four digits.
    EXPECT_EQ(gatt::OPTX, BluetoothUuid::parse("ffe9"));
}

// The device records read the Device Information characteristics by these identifiers.
TEST(GattIdentifiers, DeviceInformationCharacteristicsFillTheIdentity) {
    // Values are normalised on the way in: "vx" becomes "VX", and "QZ 1" loses its blank. The last
    // update uses a characteristic that carries no identity and must change none of the four
    // fields.
    PelikoDeviceInfo identity;
    identity.updateDeviceInformation(gatt::MANUFACTURE_NAME, Bytes{'v', 'x'});
    identity.updateDeviceInformation(gatt::MODEL_NUMBER, Bytes{'Q', 'Z', ' ', '1'});
    identity.updateDeviceInformation(gatt::FIRMWARE_REVISION, Bytes{'F'});
    identity.updateDeviceInformation(gatt::SOFTWARE_REVISION, Bytes{'S'});
    identity.updateDeviceInformation(gatt::OPRX, Bytes{'X'});
    EXPECT_EQ(identity.manufactureName, "VX");
    EXPECT_EQ(identity.modelNumber, "QZ1");
    EXPECT_EQ(identity.firmwareRevision, "F");
    EXPECT_EQ(identity.softwareRevision, "S");
}

TEST(CharacteristicPermissions, FromPropertyBits) {
    // Read comes from 0x02, write from 0x08 and notify from 0x10. Write without response (0x04)
    // does not count as write, nor indicate (0x20) as notify.
    const std::pair<unsigned, std::set<Permission>> cases[] = {
        {0x02 | 0x04 | 0x10, {Permission::read, Permission::notify}},
        {0x04, {}},
        {0x08, {Permission::write}},
        {0x02 | 0x08 | 0x10 | 0x20, {Permission::read, Permission::write, Permission::notify}},
        {0x01 | 0x20 | 0x40 | 0x80, {}},
        {0, {}},
    };
    for (const auto& [properties, permissions] : cases) {
        EXPECT_EQ(characteristicPermissions(properties), permissions) << properties;
    }
}

} // namespace
} // namespace peliko
