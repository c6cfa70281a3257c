#!/usr/bin/env python3
"""Draws the home-screen icons (a hero's disc over floating platforms on the
night sky) as PNG files: make_icons.py OUT_DIR. Standard library only."""
import struct
import sys
import zlib


def png(path, size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            r, g, b = int(11 + 30 * v), int(22 + 40 * v), int(48 + 90 * v)  # the sky
            for cx, cy, w, h in ((0.5, 0.74, 0.56, 0.07), (0.2, 0.5, 0.22, 0.05), (0.8, 0.42, 0.22, 0.05)):
                if abs(u - cx) < w / 2 and abs(v - cy) < h / 2:
                    r, g, b = 120, 200, 255  # platforms
            if (u - 0.5) ** 2 + (v - 0.52) ** 2 < 0.16 ** 2:
                r, g, b = 255, 176, 32  # the hero
            row += bytes((r, g, b))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    for s in (192, 512):
        png(f"{sys.argv[1]}/icon-{s}.png", s)
