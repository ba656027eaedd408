/*
 * Tests each property bit on its own, so the permissions add up: 0x1A gives read, write and
 * notify, 0x12 gives read and notify, and 0x04 alone gives an empty set.
 */
#include "GattIdentifiers.h"

namespace peliko {
namespace {

constexpr unsigned kRead = 0x02;
constexpr unsigned kWrite = 0x08;
constexpr unsigned kNotify = 0x10;

} // namespace

std::set<CharacteristicPermissions> characteristicPermissions(unsigned properties) {
    std::set<CharacteristicPermissions> permissions;
    if (properties & kRead) {
        permissions.insert(CharacteristicPermissions::read);
    }
    if (properties & kWrite) {
        permissions.insert(CharacteristicPermissions::write);
    }
    if (properties & kNotify) {
        permissions.insert(CharacteristicPermissions::notify);
    }
    return permissions;
}

} // namespace peliko
