#!/usr/bin/env python3
"""Re-deflates PNG files in place at zlib's best compression.

The page's icons are drawn by the game's own code and written with its PNG
encoder, which favours speed; they are downloaded on a first visit, so the
build squeezes them once. Only the IDAT stream is recompressed (the same
filtered rows, the same pixels); every other chunk is kept as it is. A file
is rewritten only when the result is smaller.

    repack-png.py FILE...
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def repack(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise SystemExit(f"repack-png: {path} is not a PNG file")
    parts = list(chunks(data))
    rows = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    packer = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    idat = packer.compress(rows) + packer.flush()
    out = [SIGNATURE]
    written = False
    for kind, body in parts:
        if kind == b"IDAT":
            if not written:
                out.append(chunk(b"IDAT", idat))
                written = True
            continue
        out.append(chunk(kind, body))
    packed = b"".join(out)
    if len(packed) < len(data):
        with open(path, "wb") as f:
            f.write(packed)


if __name__ == "__main__":
    for name in sys.argv[1:]:
        repack(name)
