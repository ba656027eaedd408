'''The radio bridge: the peripherals of a virtual radio as devices of the mock.

It is a central of the virtual radio (platform/bluetooth/virtualradio/README.md)
on the radio's socket. Every peripheral the radio advertises is put in range of
the mock adapter. When the host connects such a device, the bridge connects the
peripheral, reads its attribute table and the values of its readable
characteristics, and only then reports the device connected with its services
resolved. What the host writes, and its notification switches, go to the
peripheral; the peripheral's notifications come back as value changes. What
the peripheral does with them is its own business: the bridge knows nothing of
printers.
'''

import json
import socket
import sys

from gi.repository import GLib

PROPERTY_READ = 0x02


class Advertisement:
    '''A peripheral heard on the radio, as the mock adapter needs it.'''

    def __init__(self, message):
        self.identifier = message['peripheral']
        self.name = message.get('name') or message.get('localName') or ''
        self.services = message.get('services') or []
        self.rssi = int(message.get('rssi', 0))
        # A stable address from the identifier's last six bytes.
        digits = self.identifier.replace('-', '')[-12:].upper()
        self.address = ':'.join(digits[i:i + 2] for i in range(0, 12, 2))


class Resolution:
    '''A connection being set up: the radio's MTU, the table, the reads still awaited.'''

    def __init__(self, mtu):
        self.mtu = mtu
        self.table = []
        self.awaited = set()


class RadioBridge:
    def __init__(self, socket_path, heard):
        '''heard(Advertisement) puts a peripheral in range and returns its device.'''
        self.heard = heard
        self.devices = {}
        self.resolutions = {}
        self.pending = b''
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(socket_path)
        GLib.io_add_watch(self.socket.fileno(), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR,
                          self._readable)
        self._send(op='scan', services=None)

    # From the mock: the host's requests for a bridged device.

    def connect(self, device):
        self._send(op='connect', peripheral=self._identifier(device))

    def cancel(self, device):
        identifier = self._identifier(device)
        self.resolutions.pop(identifier, None)
        self._send(op='cancel', peripheral=identifier)

    def set_notify(self, device, service, characteristic, enabled):
        self._send(op='setNotify', peripheral=self._identifier(device), service=service,
                   characteristic=characteristic, enabled=enabled)

    def write(self, device, service, characteristic, data, with_response):
        self._send(op='write', peripheral=self._identifier(device), service=service,
                   characteristic=characteristic, data=data.hex(), withResponse=with_response)

    # The radio's side.

    def _identifier(self, device):
        return next(identifier for identifier, known in self.devices.items() if known is device)

    def _send(self, **message):
        self.socket.sendall(json.dumps(message).encode() + b'\n')

    def _readable(self, _fd, _condition):
        try:
            received = self.socket.recv(65536)
        except ConnectionError:
            received = b''
        if not received:
            self._radio_gone()
            return False
        self.pending += received
        *lines, self.pending = self.pending.split(b'\n')
        for line in lines:
            try:
                message = json.loads(line)
            except ValueError:
                print(f'radio bridge: dropped a line that is not JSON: {line!r}', file=sys.stderr)
                continue
            handler = getattr(self, '_on_' + str(message.get('op')), None)
            if handler is not None:
                handler(message)
        return True

    def _radio_gone(self):
        for device in self.devices.values():
            device.connect_failed('the radio is gone')
            device.link_down()
        self.resolutions = {}

    def _on_advertisement(self, message):
        identifier = message['peripheral']
        if identifier not in self.devices:
            self.devices[identifier] = self.heard(Advertisement(message))

    def _on_connected(self, message):
        identifier = message['peripheral']
        if identifier in self.devices and identifier not in self.resolutions:
            self.resolutions[identifier] = Resolution(int(message['mtu']))
            self._send(op='discover', peripheral=identifier)

    def _on_connectFailed(self, message):  # pylint: disable=invalid-name
        device = self.devices.get(message['peripheral'])
        if device is not None:
            device.connect_failed(message.get('error') or 'the connection failed')

    def _on_disconnected(self, message):
        identifier = message['peripheral']
        self.resolutions.pop(identifier, None)
        device = self.devices.get(identifier)
        if device is not None:
            device.connect_failed(message.get('error') or 'the connection ended')
            device.link_down()

    def _on_services(self, message):
        identifier = message['peripheral']
        resolution = self.resolutions.get(identifier)
        if resolution is None:
            return
        if message.get('error'):
            del self.resolutions[identifier]
            self.devices[identifier].connect_failed(message['error'])
            self._send(op='cancel', peripheral=identifier)
            return
        for service in message['services']:
            characteristics = []
            for characteristic in service['characteristics']:
                characteristics.append({'uuid': characteristic['uuid'],
                                        'properties': int(characteristic['properties']), 'value': None})
                if int(characteristic['properties']) & PROPERTY_READ:
                    resolution.awaited.add((service['uuid'].lower(), characteristic['uuid'].lower()))
                    self._send(op='read', peripheral=identifier, service=service['uuid'],
                               characteristic=characteristic['uuid'])
            resolution.table.append({'uuid': service['uuid'], 'characteristics': characteristics})
        self._resolved_when_read(identifier)

    def _on_value(self, message):
        identifier = message['peripheral']
        key = (message['service'].lower(), message['characteristic'].lower())
        value = bytes.fromhex(message['data']) if message.get('data') else b''
        resolution = self.resolutions.get(identifier)
        if resolution is not None and key in resolution.awaited:
            resolution.awaited.discard(key)
            for service in resolution.table:
                for characteristic in service['characteristics']:
                    if (service['uuid'].lower(), characteristic['uuid'].lower()) == key:
                        characteristic['value'] = value
            self._resolved_when_read(identifier)
            return
        device = self.devices.get(identifier)
        if device is not None and device.gatt is not None:
            device.gatt.value_changed(*key, value)

    def _resolved_when_read(self, identifier):
        resolution = self.resolutions[identifier]
        if not resolution.awaited:
            del self.resolutions[identifier]
            self.devices[identifier].link_up(resolution.table, resolution.mtu)
