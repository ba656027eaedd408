'''An LE device in range of the mock adapter, and its Device1 object.'''

import dbus

from dbusmock import OBJECT_MANAGER_IFACE, mockobject

import gatt_objects

DEVICE_IFACE = 'org.bluez.Device1'


def _variant(value):
    return type(value)(value, variant_level=1)


class Device:
    '''A device the adapter can hear. Its peer is the radio bridge for a
    peripheral of the virtual radio, which answers connections and gives the
    GATT table; without a peer the device has no table and answers
    connections itself unless told not to.'''

    def __init__(self, adapter, address, name, uuids, rssi, peer=None):
        self.adapter = adapter
        self.address = address
        self.path = adapter.path + '/dev_' + address.replace(':', '_').upper()
        self.name = name
        self.uuids = [gatt_objects.full_uuid(uuid) for uuid in uuids]
        self.rssi = rssi
        self.peer = peer
        self.answers_connections = True
        # The reply and error callbacks of a Connect that waits for the device.
        self.pending_connect = None
        self.gatt = None
        # Every value the host wrote to the device's characteristics, oldest
        # first, kept when the link goes.
        self.written = []

    def properties(self):
        return {
            'Address': _variant(dbus.String(self.address)),
            'AddressType': _variant(dbus.String('random')),
            'Name': _variant(dbus.String(self.name)),
            'Alias': _variant(dbus.String(self.name)),
            # No class of device: an LE-only device.
            'Class': _variant(dbus.UInt32(0)),
            'UUIDs': dbus.Array(self.uuids, signature='s', variant_level=1),
            'RSSI': _variant(dbus.Int16(self.rssi)),
            'ManufacturerData': dbus.Dictionary({}, signature='qv', variant_level=1),
            'ServiceData': dbus.Dictionary({}, signature='sv', variant_level=1),
            'Adapter': _variant(dbus.ObjectPath(self.adapter.path)),
            'Paired': _variant(dbus.Boolean(False)),
            'Trusted': _variant(dbus.Boolean(False)),
            'Blocked': _variant(dbus.Boolean(False)),
            'LegacyPairing': _variant(dbus.Boolean(False)),
            'Connected': _variant(dbus.Boolean(False)),
            'ServicesResolved': _variant(dbus.Boolean(False)),
        }

    def exported(self):
        return self.path in mockobject.objects

    def obj(self):
        return mockobject.objects[self.path]

    def export(self):
        if self.exported():
            return
        self.adapter.obj().AddObject(self.path, DEVICE_IFACE, self.properties(), [
            ('Disconnect', '', '', _disconnect),
        ])
        device = self.obj()
        device.model = self
        # bluetoothd answers Connect once the device has answered, or fails it.
        device.methods[DEVICE_IFACE]['Connect'] = ('', '', '', Device.connect_call)
        self.adapter.manager.object_manager_emit_added(self.path)

    def unexport(self):
        if not self.exported():
            return
        self.end_connection()
        self.adapter.manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas', [
            dbus.ObjectPath(self.path), [DEVICE_IFACE]])
        self.adapter.obj().RemoveObject(self.path)

    def connected(self):
        return self.exported() and bool(self.obj().props[DEVICE_IFACE]['Connected'])

    @staticmethod
    @dbus.service.method(DEVICE_IFACE, in_signature='', out_signature='', async_callbacks=('reply', 'error'))
    def connect_call(device_object, reply, error):
        device = device_object.model
        if not device.adapter.powered():
            error(dbus.exceptions.DBusException('Resource Not Ready', name='org.bluez.Error.NotReady'))
        elif device.connected():
            error(dbus.exceptions.DBusException('Already Connected', name='org.bluez.Error.AlreadyConnected'))
        elif device.pending_connect is not None:
            error(dbus.exceptions.DBusException('In Progress', name='org.bluez.Error.InProgress'))
        else:
            device.pending_connect = (reply, error)
            if device.peer is not None:
                device.peer.connect(device)
            elif device.answers_connections:
                device.link_up([], None)

    def link_up(self, table, mtu):
        '''The device answered and its GATT table is known: connected, services resolved.'''
        if self.pending_connect is None:
            return
        reply, _ = self.pending_connect
        self.pending_connect = None
        self.obj().UpdateProperties(DEVICE_IFACE, {'Connected': _variant(dbus.Boolean(True))})
        self.gatt = gatt_objects.GattTable(self, table, mtu if self.adapter.mtu_property else None)
        self.obj().UpdateProperties(DEVICE_IFACE, {'ServicesResolved': _variant(dbus.Boolean(True))})
        reply()

    def connect_failed(self, message):
        if self.pending_connect is None:
            return
        _, error = self.pending_connect
        self.pending_connect = None
        error(dbus.exceptions.DBusException(message, name='org.bluez.Error.Failed'))

    def end_connection(self):
        '''The host ends a pending or established connection; the peer is told.'''
        if self.pending_connect is None and not self.connected():
            return
        self.connect_failed('le-connection-abort-by-local')
        self.link_down()
        if self.peer is not None:
            self.peer.cancel(self)

    def link_down(self):
        '''The link is gone, whoever ended it: the table goes with it.'''
        if not self.connected():
            return
        self.gatt.remove()
        self.gatt = None
        self.obj().UpdateProperties(DEVICE_IFACE, {
            'ServicesResolved': _variant(dbus.Boolean(False)),
            'Connected': _variant(dbus.Boolean(False)),
        })


def _disconnect(device_object):
    device = device_object.model
    if device.pending_connect is None and not device.connected():
        raise dbus.exceptions.DBusException('Not Connected', name='org.bluez.Error.NotConnected')
    device.end_connection()
