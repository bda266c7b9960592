#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: packets, replies and files as the tests use
them. Run from the repository root; the files it writes are kept in the repository."""
import json
import os
import struct

ROOT = os.path.dirname(os.path.abspath(__file__))


def frame(cmd, payload=b""):
    f = bytes([0x12, 0x34, 0x0B if payload else 0x0A, cmd])
    if payload:
        f += bytes([len(payload)]) + payload
    s = sum(f[2:])
    return f + struct.pack("<I", s & 0xFFFFFFFF) + b"\x43\x21"


def when():
    return struct.pack("<I", 1797498000 + 3600)  # 2026-12-17 10:00 UTC


def write(target, name, data):
    d = os.path.join(ROOT, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


results = {
    "heart_rate": frame(0x02, when() + bytes([72, 0, 0, 0])),
    "mood": frame(0x06, when() + bytes([2, 1])),
    "breathing": frame(0x0B, when() + bytes([16])),
    "blood_pressure": frame(0x0C, when() + bytes([120, 0, 80, 0, 70])),
    "ecg": frame(0x0D, when() + bytes([1, 72])),
    "battery": frame(0x20, bytes([0x02, 0x55])),
    "match": frame(0x1B, bytes([0x8B, 0x86, 0xD0, 0x2D, 0x01])),
    "bind_request": frame(0x13, bytes([0x01])),
    "unbind": frame(0x09, bytes([0x01])),
    "pulse_wave": frame(0x03, bytes(range(40))),
    "raw_ecg": frame(0x0A, bytes(range(0, 200, 5))),
    "short": frame(0x02, b""),
}
for i, (name, f) in enumerate(results.items()):
    write("ble_receive_fuzz", name, bytes([i % 9 | 0x80]) + f)
    # packet_handlers_fuzz: screen in the high nibble, notification in the low one.
    for screen in (0, 1, 2, 3, 4, 5, 6):
        write("packet_handlers_fuzz", f"{name}_{screen}", bytes([screen << 4 | i % 14, 0]) + f)
write("packet_handlers_fuzz", "text_result", bytes([0x14, 1]) + b"12340b02aa")
write("raw_samples_fuzz", "ecg", bytes(range(0, 250, 3)))
write("display_filters_fuzz", "ramp", bytes(range(256)))

for name, text in {
    "datetime": "2026-12-17 10:00:00",
    "unicode": "\\u4e2d\\u6587 \\r\\n name",
    "reply": json.dumps({"statusCode": 1, "info": {"versionCode": "1.0"}}),
    "form": "userID=7&data=%5B%5D",
}.items():
    write("text_fuzz", name, text)

zuvo = b"Zuvo-W1"
for name, (flags, man) in {
    "bound": (0x03, bytes([0xFF, 0xFF, 0x8B, 0x86, 0xD0, 0x2D])),
    "new": (0x02, bytes([0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78])),
    "short": (0x02, bytes([0xFF])),
    "other": (0x00, bytes([0x4C, 0x00, 0x02, 0x15])),
}.items():
    write("advertisement_fuzz", name, bytes([flags, len(zuvo)]) + zuvo + man)

replies = [
    {"statusCode": 1},
    {"statusCode": "1"},
    {"statusCode": 0, "message": "refused"},
    {"statusCode": 200007, "info": {"versionCode": "2.0", "url": "http://x/"}},
    {"success": "1", "bloodPressureMax": "120", "bloodPressureMin": "80", "name": "Ana"},
    {"statusCode": 1, "info": [{"date": "2026-12-17", "hr": "72"}]},
]
for i, r in enumerate(replies):
    for pick in range(6):
        write("json_replies_fuzz", f"reply{i}_{pick}", bytes([pick]) + json.dumps(r).encode())

record = {"cmd": "Heart Rate", "time": "1797501600000", "value": "72", "rating": "100",
          "latitude": "1000", "longitude": "1000"}
home = [{"measuredate": "2026-12-17 10:00:00", "measuretype": "Heart Rate", "measureData": "72"}]
files = [
    json.dumps([record, dict(record, time="1797501660000")], indent=2),
    json.dumps(home, indent=2),
    json.dumps({"array": [{"measuretype": "Steps", "measureData": "5200",
                           "measuredate": "2026-12-17 10:00:00"}]}, indent=2),
    json.dumps({"array": []}, indent=2),
    json.dumps([{"name": "Ana", "phone": "123", "email": "a@b.c"}], indent=2),
    json.dumps({"URL": "http://app/zuvo/", "UserIDZuvo": "7",
                "CalibrationDict": {"$bytes": "1234"}, "localStep": "5000",
                "PersonInfomation": {"bloodPressureMax": 120}}, indent=2),
]
for pick, text in enumerate(files):
    write("stored_files_fuzz", f"file{pick}", bytes([pick]) + text.encode())

# The offline queue's file and journal: a flags byte (1 no file, 2 no journal, 4 the journal's
# lines after the first line the queue writes), the file's length, the file, the journal.
def queue_files(flags, file, journal):
    file = file.encode() if isinstance(file, str) else file
    journal = journal.encode() if isinstance(journal, str) else journal
    return bytes([flags]) + struct.pack("<H", len(file)) + file + journal


queue = json.dumps([record, dict(record, time="1797501660000")], indent=2)
line = json.dumps(dict(record, time="1797501720000"), separators=(",", ":")) + "\n"
sent = "#sent " + json.dumps([record], separators=(",", ":")) + "\n"
for name, seed in {
    "journal": queue_files(4, queue, line + sent),
    "file_cut": queue_files(0, queue[: len(queue) // 2], "#queue-journal 1 0\n" + line),
    "crlf": queue_files(4, queue.replace("\n", "\r\n"),
                        (line + "null\n[1,2,{}]\n" + sent).replace("\n", "\r\n")),
    "bad_byte": queue_files(2, queue.replace('"cmd"', '\xff"cmd"', 1).encode("latin-1"), ""),
    "folded": queue_files(4, queue, sent + "#folded 3 0123456789abcdef\n" + line),
}.items():
    write("queue_files_fuzz", name, seed)
