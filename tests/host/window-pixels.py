#!/usr/bin/env python3
"""Compares a window's pixels on an Xvfb screen (its -fbdir file, XWD) with a PNG.

  window-pixels.py FRAMEBUFFER PNG X Y   (X, Y: the window's place on the screen)

Exit status 0 when every pixel of the PNG equals the screen's at the window's place, 1 when
not (the count of differing pixels is printed).
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, "unexpected PNG kind"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main():
    fb, png, x, y = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    width, height, bpp, rows = read_png(png)
    screen = open(fb, "rb").read()
    h = struct.unpack(">25I", screen[:100])
    header_size, sw, sh, byte_order, bits, line_bytes, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    assert bits == 32, "expected a 32-bit screen"
    base = header_size + ncolors * 12
    differ = 0
    for row in range(height):
        sy = y + row
        for col in range(width):
            sx = x + col
            if sx >= sw or sy >= sh:
                differ += 1
                continue
            o = base + sy * line_bytes + sx * 4
            if byte_order == 0:
                b, g, r = screen[o], screen[o + 1], screen[o + 2]
            else:
                r, g, b = screen[o + 1], screen[o + 2], screen[o + 3]
            p = rows[row][col * bpp:col * bpp + 3]
            if (r, g, b) != (p[0], p[1], p[2]):
                differ += 1
    if differ:
        print(f"{differ} of {width * height} pixels differ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
