'''The project's BlueZ for tests: a python-dbusmock template.

It plays bluetoothd on a private system bus as far as a Bluetooth LE central
uses it: the adapter hci0, which can be switched off and on, and LE devices in
range of it (le_device.py). A device is exported while discovery is on, with
its name, advertised service UUIDs and signal strength; it connects and
disconnects, and while connected offers its GATT table as GattService1,
GattCharacteristic1 and GattDescriptor1 objects under its path
(gatt_objects.py). The peripherals of a virtual radio, such as the simulated
printer, come in range through the radio bridge (radio_bridge.py), which gives
their tables, values and notifications and takes what is written to them.

Control methods for the tests, on org.bluez.Mock at /:
  SetPowered(b)                          switches the adapter
  AddLEDevice(s address, s name, as uuids, n rssi) -> o
                                         puts a device without GATT table in range
  SetAnswersConnections(o device, b)     false: a connection attempt stays pending
  IsConnecting(o device) -> b            a connection attempt is pending
  DropLink(o device)                     the link is lost, as when the device goes away
  BridgeRadio(s socket)                  puts the virtual radio's peripherals in range
  SetMtuProperty(b)                      whether characteristics carry the MTU
                                         property (BlueZ 5.62 and later) or not
  WrittenValues(o device) -> aay         every value the host wrote to the device's
                                         characteristics, oldest first
'''

import os
import sys

import dbus

from dbusmock import mockobject

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import le_device  # noqa: E402 pylint: disable=wrong-import-position
import radio_bridge  # noqa: E402 pylint: disable=wrong-import-position

BUS_NAME = 'org.bluez'
MAIN_OBJ = '/'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

CONTROL_IFACE = 'org.bluez.Mock'
ADAPTER_IFACE = 'org.bluez.Adapter1'


class Adapter:
    '''hci0 beyond its D-Bus properties: the devices in range, exported or not.'''

    path = '/org/bluez/hci0'

    def __init__(self, manager):
        self.manager = manager
        self.in_range = {}
        self.mtu_property = True
        self.bridges = []

    def obj(self):
        return mockobject.objects[self.path]

    def powered(self):
        return bool(self.obj().props[ADAPTER_IFACE]['Powered'])

    def discovering(self):
        return bool(self.obj().props[ADAPTER_IFACE]['Discovering'])

    def device(self, path):
        try:
            return self.in_range[str(path)]
        except KeyError as e:
            raise dbus.exceptions.DBusException(f'no device {path}', name='org.bluez.Error.DoesNotExist') from e

    def put_in_range(self, device):
        self.in_range[device.path] = device
        if self.discovering():
            device.export()

    def set_powered(self, powered):
        changes = {'Powered': dbus.Boolean(powered, variant_level=1)}
        if not powered:
            for device in self.in_range.values():
                device.end_connection()
            changes['Discovering'] = dbus.Boolean(False, variant_level=1)
        self.obj().UpdateProperties(ADAPTER_IFACE, changes)


def _adapter():
    return mockobject.objects[MAIN_OBJ].adapter


def _start_discovery(adapter_object):
    adapter = _adapter()
    if not adapter.powered():
        raise dbus.exceptions.DBusException('Resource Not Ready', name='org.bluez.Error.NotReady')
    adapter_object.UpdateProperties(ADAPTER_IFACE, {'Discovering': dbus.Boolean(True, variant_level=1)})
    for device in list(adapter.in_range.values()):
        device.export()


def _stop_discovery(adapter_object):
    adapter_object.UpdateProperties(ADAPTER_IFACE, {'Discovering': dbus.Boolean(False, variant_level=1)})


def _remove_device(_adapter_object, path):
    _adapter().device(path).unexport()


def load(mock, _parameters):
    mock.AddObject(Adapter.path, ADAPTER_IFACE, {
        'Address': dbus.String('00:1A:7D:DA:71:13', variant_level=1),
        'AddressType': dbus.String('public', variant_level=1),
        'Name': dbus.String('peliko-test', variant_level=1),
        'Alias': dbus.String('peliko-test', variant_level=1),
        'Class': dbus.UInt32(0, variant_level=1),
        'Powered': dbus.Boolean(True, variant_level=1),
        'Discoverable': dbus.Boolean(False, variant_level=1),
        'Pairable': dbus.Boolean(False, variant_level=1),
        'Discovering': dbus.Boolean(False, variant_level=1),
        'UUIDs': dbus.Array([], signature='s', variant_level=1),
        'Modalias': dbus.String('usb:v1D6Bp0246d0542', variant_level=1),
    }, [
        ('StartDiscovery', '', '', _start_discovery),
        ('StopDiscovery', '', '', _stop_discovery),
        ('SetDiscoveryFilter', 'a{sv}', '', ''),
        ('GetDiscoveryFilters', '', 'as', 'ret = ["UUIDs", "RSSI", "Transport", "DuplicateData"]'),
        ('RemoveDevice', 'o', '', _remove_device),
    ])
    mock.adapter = Adapter(mock)
    mock.object_manager_emit_added(Adapter.path)


@dbus.service.method(CONTROL_IFACE, in_signature='b', out_signature='')
def SetPowered(mock, powered):
    mock.adapter.set_powered(bool(powered))


@dbus.service.method(CONTROL_IFACE, in_signature='ssasn', out_signature='o')
def AddLEDevice(mock, address, name, uuids, rssi):
    device = le_device.Device(mock.adapter, str(address), str(name), [str(uuid) for uuid in uuids], int(rssi))
    mock.adapter.put_in_range(device)
    return dbus.ObjectPath(device.path)


@dbus.service.method(CONTROL_IFACE, in_signature='ob', out_signature='')
def SetAnswersConnections(mock, path, answers):
    mock.adapter.device(path).answers_connections = bool(answers)


@dbus.service.method(CONTROL_IFACE, in_signature='o', out_signature='b')
def IsConnecting(mock, path):
    return mock.adapter.device(path).pending_connect is not None


@dbus.service.method(CONTROL_IFACE, in_signature='o', out_signature='')
def DropLink(mock, path):
    device = mock.adapter.device(path)
    device.link_down()
    if device.peer is not None:
        device.peer.cancel(device)


@dbus.service.method(CONTROL_IFACE, in_signature='s', out_signature='')
def BridgeRadio(mock, socket_path):
    adapter = mock.adapter

    def heard(advertisement):
        device = le_device.Device(adapter, advertisement.address, advertisement.name, advertisement.services,
                                  advertisement.rssi, bridge)
        adapter.put_in_range(device)
        return device

    bridge = radio_bridge.RadioBridge(str(socket_path), heard)
    adapter.bridges.append(bridge)


@dbus.service.method(CONTROL_IFACE, in_signature='b', out_signature='')
def SetMtuProperty(mock, present):
    mock.adapter.mtu_property = bool(present)


@dbus.service.method(CONTROL_IFACE, in_signature='o', out_signature='aay')
def WrittenValues(mock, path):
    return dbus.Array([dbus.ByteArray(value) for value in mock.adapter.device(path).written], signature='ay')
