#!/usr/bin/env python3
"""Writes the QOI copy of an 8-bit RGBA PNG (NAME.png -> NAME.qoi), for the pictures the
program must show fastest: QOI decodes several times faster than PNG for flat drawings.
Only the standard library is needed (the PNG is read with png_shrink.py's own reader).

The format (qoiformat.org): a 14-byte header ("qoif", width and height as big-endian 32-bit
numbers, 4 channels, colour space 0), then per pixel one of: a run of the previous pixel, an
index into 64 recently seen pixels, a small difference to the previous pixel, a luma
difference, or the pixel itself; then seven zero bytes and a one.

Usage: qoi_encode.py FILE.png...
"""

import struct
import sys
import zlib

import png_shrink


def read_rgba(path):
    with open(path, "rb") as f:
        data = f.read()
    header, idat = None, bytearray()
    for kind, payload in png_shrink.read_chunks(data):
        if kind == b"IHDR":
            header = payload
        elif kind == b"IDAT":
            idat.extend(payload)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"{path}: not an 8-bit RGBA PNG without interlacing")
    rows = png_shrink.unfilter(zlib.decompress(bytes(idat)), width, height, 4)
    return width, height, b"".join(bytes(row) for row in rows)


def encode(width, height, pixels):
    out = bytearray(b"qoif" + struct.pack(">IIBB", width, height, 4, 0))
    index = [None] * 64
    previous = (0, 0, 0, 255)
    run = 0
    count = width * height
    for i in range(count):
        pixel = tuple(pixels[4 * i:4 * i + 4])
        if pixel == previous:
            run += 1
            if run == 62 or i == count - 1:
                out.append(0xC0 | (run - 1))
                run = 0
            continue
        if run:
            out.append(0xC0 | (run - 1))
            run = 0
        r, g, b, a = pixel
        slot = (r * 3 + g * 5 + b * 7 + a * 11) % 64
        if index[slot] == pixel:
            out.append(slot)
        else:
            index[slot] = pixel
            if a == previous[3]:
                dr = (r - previous[0] + 128) % 256 - 128
                dg = (g - previous[1] + 128) % 256 - 128
                db = (b - previous[2] + 128) % 256 - 128
                if -2 <= dr <= 1 and -2 <= dg <= 1 and -2 <= db <= 1:
                    out.append(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2))
                elif -32 <= dg <= 31 and -8 <= dr - dg <= 7 and -8 <= db - dg <= 7:
                    out.append(0x80 | (dg + 32))
                    out.append((dr - dg + 8) << 4 | (db - dg + 8))
                else:
                    out += bytes((0xFE, r, g, b))
            else:
                out += bytes((0xFF, r, g, b, a))
        previous = pixel
    out += b"\0" * 7 + b"\1"
    return bytes(out)


def main():
    for path in sys.argv[1:]:
        width, height, pixels = read_rgba(path)
        encoded = encode(width, height, pixels)
        target = path[:-len(".png")] + ".qoi"
        with open(target, "wb") as f:
            f.write(encoded)
        print(f"{target}: {len(encoded)} bytes")


if __name__ == "__main__":
    main()
