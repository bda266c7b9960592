'''BlueZ mock with the wristband: python-dbusmock's bluez5 template plus a wristband device
that advertises the measurement service, serves the wristband's GATT table once connected,
and answers the app's frames as the wristband does (phone identity, binding, clock, blood
pressure), each answer a PropertiesChanged of the characteristic's Value sent before the
write's reply.

Used as `python3 -m dbusmock --session -t bluez_wearable_mock.py` on a private bus.
Test controls (org.bluez.Mock on /): AddWearable, WearableDrop, WearableSetInRange, WearableFailWrites,
WearableStallWrites, WearableSetBloodPressure, WearableBindTo, WearableWrites,
WearableBoundPhone, WearableSendRaw, WearableSendMalformed, WearableEmitTimed.
'''

import time

import dbus

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates.bluez5 import *  # noqa: F401,F403 (the base template's methods)
from dbusmock.templates import bluez5

GATT_SERVICE_IFACE = 'org.bluez.GattService1'
GATT_CHRC_IFACE = 'org.bluez.GattCharacteristic1'

MEASUREMENT = '0aabcdef-1111-2222-0000-facebeadaaaa'
BINDING = '1aabcdef-1111-2222-0000-facebeadaaaa'
UPDATE = '2aabcdef-1111-2222-0000-facebeadaaaa'
BULK = 'eca95120-f940-11e4-9ed0-0002a5d5c51b'


def _ch(n):
    return f'facebead-ffff-eeee-{n}-facebeadaaaa'


HEART_BEAT, MEASURE, HRV, RAW_ECG, PULSE_WAVE = (_ch('0001'), _ch('0002'), _ch('0003'),
                                                 _ch('0004'), _ch('0005'))
MATCH, CLOCK, UPD100, UPD200 = _ch('0010'), _ch('0020'), _ch('0100'), _ch('0200')
BULK_DATA = 'c1c8a4a0-f941-11e4-a534-0002a5d5c51b'

RW = ['read', 'write', 'notify']
GATT = [
    (MEASUREMENT, [(HEART_BEAT, RW), (MEASURE, RW), (HRV, RW), (RAW_ECG, ['read', 'notify']),
                   (PULSE_WAVE, ['read', 'notify'])]),
    (BINDING, [(MATCH, RW), (CLOCK, RW)]),
    (UPDATE, [(UPD100, RW), (UPD200, RW)]),
    (BULK, [(BULK_DATA, ['write-without-response', 'write', 'notify'])]),
]

# Command and answer codes.
PHONE_IDENTITY, CLOCK_SET, BIND_ANSWER, BLOOD_PRESSURE = 0x11, 0x12, 0x13, 0x0C
BIND_REQUEST, MATCH_REPLY, VERSION, BP_RESULT, BATTERY = 0x23, 0x37, 0x39, 0x41, 0x43


def build_frame(command, payload=b''):
    f = bytearray([0x12, 0x34, 0x0B if payload else 0x0A, command])
    if payload:
        f.append(len(payload))
        f += payload
    total = sum(f[2:])
    f += total.to_bytes(4, 'little')
    f += b'\x43\x21'
    return bytes(f)


def parse_frame(b):
    b = bytes(b)
    if len(b) < 10 or b[0] != 0x12 or b[1] != 0x34:
        return None
    if b[2] == 0x0A:
        if len(b) != 10:
            return None
        end = 4
    elif b[2] == 0x0B:
        if len(b) < 11 or len(b) != 11 + b[4]:
            return None
        end = 5 + b[4]
    else:
        return None
    if sum(b[2:end]) != int.from_bytes(b[end:end + 4], 'little') or b[end + 4:end + 6] != b'\x43\x21':
        return None
    return b[3], (b[5:end] if b[2] == 0x0B else b'')


def _byte_array(data):
    return dbus.Array([dbus.Byte(x) for x in data], signature='y', variant_level=1)


def _wearable_of(chrc):
    return mockobject.objects[chrc.device_path].wearable


def _notify(chrc_path, data):
    '''Sends a value to the app when it has notifications on; False otherwise.'''
    chrc = mockobject.objects.get(chrc_path)
    if chrc is None or not chrc.props[GATT_CHRC_IFACE]['Notifying']:
        return False
    chrc.props[GATT_CHRC_IFACE]['Value'] = _byte_array(data)
    chrc.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                    [GATT_CHRC_IFACE, {'Value': _byte_array(data)}, []])
    return True


def _send(device, uuid, command, payload=b''):
    path = device.wearable['chrc'].get(uuid)
    if path:
        _notify(path, build_frame(command, payload))


def _time_bytes(w):
    t = w['clock'] if w['clock'] is not None else int(time.time())
    return (t & 0xffffffff).to_bytes(4, 'little')


def _answer_identity(device):
    w = device.wearable
    if not w['identity_pending'] or w['presented'] is None:
        return
    if not device.wearable['chrc'].get(MATCH) or not mockobject.objects[
            w['chrc'][MATCH]].props[GATT_CHRC_IFACE]['Notifying']:
        return
    w['identity_pending'] = False
    if w['bound'] is None:
        _send(device, MATCH, BIND_REQUEST)
    elif w['bound'] == w['presented']:
        _send(device, MATCH, MATCH_REPLY, b'\x01')
        _report_status(device)
    else:
        _send(device, MATCH, MATCH_REPLY, b'\x00')


def _report_status(device):
    w = device.wearable
    _send(device, HEART_BEAT, BATTERY, bytes([w['battery']]))
    _send(device, MATCH, VERSION, w['version'].to_bytes(4, 'little'))


def _handle_frame(device, uuid, command, payload):
    w = device.wearable
    if command == PHONE_IDENTITY and len(payload) == 4:
        w['presented'] = bytes(payload)
        w['identity_pending'] = True
        _answer_identity(device)
    elif command == BIND_ANSWER and payload == b'\x01' and w['presented'] is not None:
        w['bound'] = w['presented']
        _report_status(device)
    elif command == CLOCK_SET and len(payload) == 4:
        w['clock'] = int.from_bytes(payload, 'little')
    elif command == BLOOD_PRESSURE:
        sys_, dia = w['bp']
        _send(device, uuid, BP_RESULT, _time_bytes(w) + bytes([sys_, dia]))


@dbus.service.method(GATT_CHRC_IFACE, in_signature='a{sv}', out_signature='ay')
def ReadValue(chrc, _options):
    return chrc.props[GATT_CHRC_IFACE]['Value']


@dbus.service.method(GATT_CHRC_IFACE, in_signature='aya{sv}', out_signature='')
def WriteValue(chrc, value, options):
    device = mockobject.objects[chrc.device_path]
    w = device.wearable
    uuid = str(chrc.props[GATT_CHRC_IFACE]['UUID'])
    w['writes'].append((uuid, bytes(value), str(options.get('type', 'request'))))
    if not device.connected:
        raise dbus.exceptions.DBusException('Not connected', name='org.bluez.Error.NotConnected')
    if w['stall'] > 0:
        time.sleep(w['stall'])
    if uuid in w['fail']:
        raise dbus.exceptions.DBusException('Writing is not permitted',
                                            name='org.bluez.Error.NotPermitted')
    frame = parse_frame(value)
    if frame is not None:
        _handle_frame(device, uuid, frame[0], frame[1])


@dbus.service.method(GATT_CHRC_IFACE, in_signature='', out_signature='')
def StartNotify(chrc):
    _set_notifying(chrc, True)
    device = mockobject.objects[chrc.device_path]
    if str(chrc.props[GATT_CHRC_IFACE]['UUID']) == MATCH:
        _answer_identity(device)


@dbus.service.method(GATT_CHRC_IFACE, in_signature='', out_signature='')
def StopNotify(chrc):
    _set_notifying(chrc, False)


def _set_notifying(chrc, on):
    chrc.props[GATT_CHRC_IFACE]['Notifying'] = dbus.Boolean(on, variant_level=1)
    chrc.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                    [GATT_CHRC_IFACE, {'Notifying': dbus.Boolean(on, variant_level=1)}, []])


def _device_changed(device, props):
    for k, v in props.items():
        device.props[bluez5.DEVICE_IFACE][k] = v
    device.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                      [bluez5.DEVICE_IFACE, props, []])


def _export_gatt(device):
    '''Adds the GATT objects (as BlueZ does once it has read the table).'''
    w = device.wearable
    if w['chrc']:
        return
    manager = mockobject.objects['/']
    handle = 0x10
    for service_uuid, chars in GATT:
        spath = f'{device.path}/service{handle:04x}'
        sprops = {
            'UUID': dbus.String(service_uuid, variant_level=1),
            'Device': dbus.ObjectPath(device.path, variant_level=1),
            'Primary': dbus.Boolean(True, variant_level=1),
        }
        device.AddObject(spath, GATT_SERVICE_IFACE, sprops, [])
        manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                           [dbus.ObjectPath(spath), {GATT_SERVICE_IFACE: sprops}])
        handle += 1
        for chrc_uuid, flags in chars:
            cpath = f'{spath}/char{handle:04x}'
            cprops = {
                'UUID': dbus.String(chrc_uuid, variant_level=1),
                'Service': dbus.ObjectPath(spath, variant_level=1),
                'Value': dbus.Array([], signature='y', variant_level=1),
                'Notifying': dbus.Boolean(False, variant_level=1),
                'Flags': dbus.Array(flags, signature='s', variant_level=1),
            }
            device.AddObject(cpath, GATT_CHRC_IFACE, cprops, [
                ('ReadValue', 'a{sv}', 'ay', ReadValue),
                ('WriteValue', 'aya{sv}', '', WriteValue),
                ('StartNotify', '', '', StartNotify),
                ('StopNotify', '', '', StopNotify),
            ])
            mockobject.objects[cpath].device_path = device.path
            manager.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                               [dbus.ObjectPath(cpath), {GATT_CHRC_IFACE: cprops}])
            w['chrc'][chrc_uuid] = cpath
            handle += 2


def _end_link(device):
    device.connected = False
    w = device.wearable
    w['identity_pending'] = False
    for path in w['chrc'].values():
        chrc = mockobject.objects[path]
        if chrc.props[GATT_CHRC_IFACE]['Notifying']:
            chrc.props[GATT_CHRC_IFACE]['Notifying'] = dbus.Boolean(False, variant_level=1)
    _device_changed(device, {
        'ServicesResolved': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
    })


@dbus.service.method(bluez5.DEVICE_IFACE, in_signature='', out_signature='')
def WearableConnect(device):
    if device.connected:
        raise dbus.exceptions.DBusException('Already Connected',
                                            name='org.bluez.Error.AlreadyConnected')
    if not device.wearable['in_range']:
        raise dbus.exceptions.DBusException('le-connection-abort-by-local',
                                            name='org.bluez.Error.Failed')
    device.connected = True
    _device_changed(device, {'Connected': dbus.Boolean(True, variant_level=1)})
    _export_gatt(device)
    _device_changed(device, {'ServicesResolved': dbus.Boolean(True, variant_level=1)})


@dbus.service.method(bluez5.DEVICE_IFACE, in_signature='', out_signature='')
def WearableDisconnect(device):
    if not device.connected:
        raise dbus.exceptions.DBusException('Not Connected', name='org.bluez.Error.NotConnected')
    _end_link(device)


def _device(path):
    device = mockobject.objects.get(str(path))
    if device is None or not hasattr(device, 'wearable'):
        raise dbus.exceptions.DBusException(f'No wristband at {path}',
                                            name=bluez5.BLUEZ_MOCK_IFACE + '.NoSuchDevice')
    return device


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='sss', out_signature='s')
def AddWearable(self, adapter_device_name, address, name):
    '''Adds a wristband in range of the adapter, advertising and not connected.'''
    adapter_path = '/org/bluez/' + adapter_device_name
    path = adapter_path + '/dev_' + address.replace(':', '_').upper()
    if adapter_path not in mockobject.objects:
        raise dbus.exceptions.DBusException(f'Adapter {adapter_device_name} does not exist.',
                                            name=bluez5.BLUEZ_MOCK_IFACE + '.NoSuchAdapter')
    company = dbus.UInt16(0xffff)
    identity = bytes(int(x, 16) for x in address.split(':'))
    props = {
        'Address': dbus.String(address, variant_level=1),
        'AddressType': dbus.String('public', variant_level=1),
        'Name': dbus.String(name, variant_level=1),
        'Alias': dbus.String(name, variant_level=1),
        'Adapter': dbus.ObjectPath(adapter_path, variant_level=1),
        'Paired': dbus.Boolean(False, variant_level=1),
        'Trusted': dbus.Boolean(False, variant_level=1),
        'Connected': dbus.Boolean(False, variant_level=1),
        'ServicesResolved': dbus.Boolean(False, variant_level=1),
        'RSSI': dbus.Int16(-60, variant_level=1),
        'UUIDs': dbus.Array([MEASUREMENT], signature='s', variant_level=1),
        'ManufacturerData': dbus.Dictionary({company: _byte_array(identity)}, signature='qv',
                                            variant_level=1),
    }
    self.AddObject(path, bluez5.DEVICE_IFACE, props, [
        ('Connect', '', '', WearableConnect),
        ('Disconnect', '', '', WearableDisconnect),
    ])
    device = mockobject.objects[path]
    device.connected = False
    device.wearable = {
        'chrc': {}, 'bound': None, 'presented': None, 'identity_pending': False, 'clock': None,
        'battery': 80, 'version': 10203, 'bp': (128, 82), 'fail': set(), 'stall': 0.0,
        'writes': [], 'in_range': True,
    }
    mockobject.objects['/'].EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                                       [dbus.ObjectPath(path), {bluez5.DEVICE_IFACE: props}])
    return path


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='s', out_signature='')
def WearableDrop(_self, path):
    '''The wristband ends the link (out of reach, or switched off).'''
    device = _device(path)
    if device.connected:
        _end_link(device)


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='sb', out_signature='')
def WearableSetInRange(_self, path, in_range):
    '''Out of range, BlueZ's connect fails.'''
    _device(path).wearable['in_range'] = bool(in_range)


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='ssb', out_signature='')
def WearableFailWrites(_self, path, uuid, fail):
    w = _device(path).wearable
    if fail:
        w['fail'].add(str(uuid).lower())
    else:
        w['fail'].discard(str(uuid).lower())


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='sd', out_signature='')
def WearableStallWrites(_self, path, seconds):
    '''Writes are answered only after this many seconds (BlueZ waiting on the air).'''
    _device(path).wearable['stall'] = float(seconds)


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='syy', out_signature='')
def WearableSetBloodPressure(_self, path, systolic, diastolic):
    _device(path).wearable['bp'] = (int(systolic), int(diastolic))


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='say', out_signature='')
def WearableBindTo(_self, path, phone):
    '''The wristband is bound to this phone identity (4 bytes).'''
    _device(path).wearable['bound'] = bytes(phone)


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='s', out_signature='aay')
def WearableWrites(_self, path):
    '''The frames written to the wristband, in order.'''
    return [dbus.ByteArray(v) for _u, v, _t in _device(path).wearable['writes']]


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='s', out_signature='ay')
def WearableBoundPhone(_self, path):
    bound = _device(path).wearable['bound']
    return dbus.ByteArray(bound or b'')


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='ssay', out_signature='b')
def WearableSendRaw(_self, path, uuid, data):
    '''Sends bytes as they are on a characteristic; False without a subscriber.'''
    cpath = _device(path).wearable['chrc'].get(str(uuid).lower())
    return bool(cpath) and _notify(cpath, bytes(data))


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='ssv', out_signature='')
def WearableSendMalformed(_self, path, uuid, value):
    '''Sends a Value of the wrong type on a characteristic.'''
    cpath = _device(path).wearable['chrc'].get(str(uuid).lower())
    chrc = mockobject.objects[cpath]
    chrc.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                    [GATT_CHRC_IFACE, {'Value': value}, []])


@dbus.service.method(bluez5.BLUEZ_MOCK_IFACE, in_signature='ssuu', out_signature='u')
def WearableEmitTimed(_self, path, uuid, count, interval_us):
    '''Sends count notifications, one every interval_us, each carrying the monotonic clock in
    nanoseconds (8 bytes little-endian) at the moment it is sent, then its index (4 bytes).
    Returns how many went out.'''
    cpath = _device(path).wearable['chrc'].get(str(uuid).lower())
    sent = 0
    next_at = time.monotonic_ns()
    for i in range(int(count)):
        while time.monotonic_ns() < next_at:
            pass
        next_at += int(interval_us) * 1000
        stamp = time.monotonic_ns().to_bytes(8, 'little') + i.to_bytes(4, 'little')
        if cpath and _notify(cpath, stamp):
            sent += 1
    return sent
