'''A connected device's GATT table as bluetoothd exports it: GattService1,
GattCharacteristic1 and GattDescriptor1 objects under the device's path.

A table is a list of services, each {'uuid', 'characteristics': [{'uuid',
'properties', 'value'}]} with the GATT property bits and the value a read
gives (bytes, or None). A characteristic that notifies or indicates carries a
Client Characteristic Configuration descriptor. Writes and notification
switches go to the device's peer; values it sends change the Value property.
'''

import dbus

from dbusmock import OBJECT_MANAGER_IFACE, mockobject

SERVICE_IFACE = 'org.bluez.GattService1'
CHARACTERISTIC_IFACE = 'org.bluez.GattCharacteristic1'
DESCRIPTOR_IFACE = 'org.bluez.GattDescriptor1'
CLIENT_CONFIGURATION_UUID = '00002902-0000-1000-8000-00805f9b34fb'

FLAGS = [
    (0x02, 'read'),
    (0x04, 'write-without-response'),
    (0x08, 'write'),
    (0x10, 'notify'),
    (0x20, 'indicate'),
]


def full_uuid(text):
    '''A UUID in the 128-bit lower-case form bluetoothd uses; a 16-bit one on the base UUID.'''
    text = text.lower()
    if len(text) == 4:
        return f'0000{text}-0000-1000-8000-00805f9b34fb'
    return text


def _bytes(value):
    return dbus.Array([dbus.Byte(b) for b in value], signature='y', variant_level=1)


class GattTable:
    '''The objects of one connection's table, exported at once.'''

    def __init__(self, device, table, mtu):
        self.device = device
        self.paths = []
        # (service UUID, characteristic UUID) -> characteristic path
        self.characteristics = {}
        handle = 0
        for service in table:
            handle += 1
            service_path = f'{device.path}/service{handle:04x}'
            self._add(service_path, SERVICE_IFACE, {
                'UUID': dbus.String(full_uuid(service['uuid']), variant_level=1),
                'Device': dbus.ObjectPath(device.path, variant_level=1),
                'Primary': dbus.Boolean(True, variant_level=1),
                'Includes': dbus.Array([], signature='o', variant_level=1),
            }, [])
            for characteristic in service['characteristics']:
                handle += 2
                path = f'{service_path}/char{handle:04x}'
                properties = characteristic['properties']
                props = {
                    'UUID': dbus.String(full_uuid(characteristic['uuid']), variant_level=1),
                    'Service': dbus.ObjectPath(service_path, variant_level=1),
                    'Value': _bytes(characteristic['value'] or b''),
                    'Notifying': dbus.Boolean(False, variant_level=1),
                    'Flags': dbus.Array([name for bit, name in FLAGS if properties & bit], signature='s',
                                        variant_level=1),
                }
                if mtu is not None:
                    props['MTU'] = dbus.UInt16(mtu, variant_level=1)
                self._add(path, CHARACTERISTIC_IFACE, props, [
                    ('ReadValue', 'a{sv}', 'ay', _read_value),
                    ('WriteValue', 'aya{sv}', '', _write_value),
                    ('StartNotify', '', '', _start_notify),
                    ('StopNotify', '', '', _stop_notify),
                ])
                characteristic_object = mockobject.objects[path]
                characteristic_object.table = self
                characteristic_object.key = (full_uuid(service['uuid']), full_uuid(characteristic['uuid']))
                self.characteristics[characteristic_object.key] = path
                if properties & 0x30:
                    handle += 1
                    self._add(f'{path}/desc{handle:04x}', DESCRIPTOR_IFACE, {
                        'UUID': dbus.String(CLIENT_CONFIGURATION_UUID, variant_level=1),
                        'Characteristic': dbus.ObjectPath(path, variant_level=1),
                        'Value': _bytes(b'\x00\x00'),
                        'Flags': dbus.Array(['read', 'write'], signature='s', variant_level=1),
                    }, [('ReadValue', 'a{sv}', 'ay', _read_value)])

    def _add(self, path, interface, props, methods):
        manager = self.device.adapter.manager
        manager.AddObject(path, interface, props, methods)
        self.paths.append(path)
        manager.object_manager_emit_added(path)

    def remove(self):
        manager = self.device.adapter.manager
        for path in reversed(self.paths):
            interface = mockobject.objects[path].interface
            manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas', [
                dbus.ObjectPath(path), [interface]])
            manager.RemoveObject(path)
        self.paths = []
        self.characteristics = {}

    def value_changed(self, service_uuid, characteristic_uuid, value):
        path = self.characteristics.get((full_uuid(service_uuid), full_uuid(characteristic_uuid)))
        if path is not None:
            mockobject.objects[path].UpdateProperties(CHARACTERISTIC_IFACE, {'Value': _bytes(value)})


def _read_value(obj, _options):
    return obj.props[obj.interface]['Value']


def _write_value(characteristic, value, options):
    table = characteristic.table
    with_response = str(options.get('type', 'request')) != 'command'
    table.device.written.append(bytes(value))
    table.device.peer.write(table.device, *characteristic.key, bytes(value), with_response)


def _set_notifying(characteristic, notifying):
    table = characteristic.table
    table.device.peer.set_notify(table.device, *characteristic.key, notifying)
    characteristic.UpdateProperties(CHARACTERISTIC_IFACE, {'Notifying': dbus.Boolean(notifying, variant_level=1)})


def _start_notify(characteristic):
    _set_notifying(characteristic, True)


def _stop_notify(characteristic):
    _set_notifying(characteristic, False)
