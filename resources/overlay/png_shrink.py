#!/usr/bin/env python3
"""Re-encodes 8-bit RGBA PNGs losslessly and smaller: picks the row filter that suits each
row best and compresses at zlib's highest level. Only the standard library is needed, so the
pictures stay small without extra image tools.

Usage: png_shrink.py FILE.png...
"""

import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    pos = len(SIGNATURE)
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        row = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + prev[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                up_left = prev[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + paeth(left, prev[i], up_left)) & 0xFF
        rows.append(row)
        prev = row
    return rows


def filtered(row, prev, kind, bpp):
    if kind == 0:
        return bytes(row)
    out = bytearray(len(row))
    for i in range(len(row)):
        left = row[i - bpp] if i >= bpp else 0
        up = prev[i]
        if kind == 1:
            out[i] = (row[i] - left) & 0xFF
        elif kind == 2:
            out[i] = (row[i] - up) & 0xFF
        elif kind == 3:
            out[i] = (row[i] - ((left + up) >> 1)) & 0xFF
        else:
            up_left = prev[i - bpp] if i >= bpp else 0
            out[i] = (row[i] - paeth(left, up, up_left)) & 0xFF
    return bytes(out)


def refilter(rows, bpp):
    """Chooses per row the filter whose output compresses best on its own."""
    out, prev = bytearray(), bytearray(len(rows[0]))
    for row in rows:
        best = None
        for kind in range(5):
            candidate = filtered(row, prev, kind, bpp)
            size = len(zlib.compress(candidate, 6))
            if best is None or size < best[0]:
                best = (size, kind, candidate)
        out.append(best[1])
        out.extend(best[2])
        prev = row
    return bytes(out)


def chunk(kind, payload):
    return (struct.pack(">I", len(payload)) + kind + payload
            + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))


def shrink(path):
    with open(path, "rb") as f:
        data = f.read()
    header, idat = None, bytearray()
    for kind, payload in read_chunks(data):
        if kind == b"IHDR":
            header = payload
        elif kind == b"IDAT":
            idat.extend(payload)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour != 6 or interlace != 0:
        return len(data), len(data)
    rows = unfilter(zlib.decompress(bytes(idat)), width, height, 4)
    compressor = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    packed = compressor.compress(refilter(rows, 4)) + compressor.flush()
    result = SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", packed) + chunk(b"IEND", b"")
    if len(result) < len(data):
        with open(path, "wb") as f:
            f.write(result)
    return len(data), min(len(result), len(data))


def main():
    for path in sys.argv[1:]:
        before, after = shrink(path)
        print(f"{path}: {before} -> {after} bytes")


if __name__ == "__main__":
    main()
