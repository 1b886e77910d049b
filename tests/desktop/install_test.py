#!/usr/bin/python3
"""cmake --install into a fresh prefix puts the program, its desktop entry and its icon where a Linux
desktop finds them; the icon's pixels are resources/icon.ico's, read here by a decoder of this script's own.

    install_test.py <build folder> <source folder>
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG, any filter."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path}: not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]:
            fail(f"{path}: bad CRC in {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        fail(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}; want 8-bit RGBA")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def read_ico(path):
    """The first image of a .ico with a BITMAPINFOHEADER (4 or 8 bits): rows of (r, g, b, a)."""
    data = open(path, "rb").read()
    _, kind, count = struct.unpack("<HHH", data[:6])
    if kind != 1 or count < 1:
        fail(f"{path}: not an icon file")
    size, offset = struct.unpack("<II", data[6 + 8:6 + 16])
    image = data[offset:offset + size]
    _, width, height2, _, bits = struct.unpack("<IiiHH", image[:16])
    height, colours = height2 // 2, struct.unpack("<I", image[32:36])[0] or (1 << bits)
    palette = [image[40 + 4 * i:44 + 4 * i] for i in range(colours)]
    stride, mask_stride = (width * bits + 31) // 32 * 4, (width + 31) // 32 * 4
    pixels_at = 40 + 4 * colours
    mask_at = pixels_at + stride * height
    rows = []
    for y in range(height):
        row = image[pixels_at + stride * (height - 1 - y):]
        mask = image[mask_at + mask_stride * (height - 1 - y):]
        line = []
        for x in range(width):
            index = row[x] if bits == 8 else (row[x // 2] >> (0 if x % 2 else 4)) & 0xF
            b, g, r, _ = palette[index]
            line.append((r, g, b, 0 if (mask[x // 8] >> (7 - x % 8)) & 1 else 255))
        rows.append(line)
    return width, height, rows


def main():
    build, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as prefix:
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if done.returncode != 0:
            fail("cmake --install: " + done.stdout + done.stderr)

        program = os.path.join(prefix, "bin", "zorva")
        if not os.access(program, os.X_OK):
            fail("no executable bin/zorva")

        entry_path = os.path.join(prefix, "share", "applications", "zorva.desktop")
        lines = open(entry_path).read().splitlines()
        if not lines or lines[0] != "[Desktop Entry]":
            fail("zorva.desktop does not start with [Desktop Entry]")
        entry = dict(line.split("=", 1) for line in lines[1:] if "=" in line and not line.startswith("#"))
        for key, want in (("Type", "Application"), ("Exec", "zorva"), ("Icon", "zorva"), ("Terminal", "false")):
            if entry.get(key) != want:
                fail(f"zorva.desktop: {key}={entry.get(key)!r}, want {want!r}")
        if not entry.get("Name"):
            fail("zorva.desktop has no Name")

        icon_path = os.path.join(prefix, "share", "icons", "hicolor", "32x32", "apps", "zorva.png")
        width, height, installed = read_png(icon_path)
        ico_width, ico_height, expected = read_ico(os.path.join(source, "resources", "icon.ico"))
        if (width, height) != (32, 32) or (ico_width, ico_height) != (32, 32):
            fail(f"icon is {width}x{height}, icon.ico {ico_width}x{ico_height}; want 32x32")
        for y in range(32):
            for x in range(32):
                got, want = installed[y][x], expected[y][x]
                # The colour under a transparent pixel means nothing.
                if got[3] != want[3] or (want[3] and got[:3] != want[:3]):
                    fail(f"icon pixel ({x}, {y}) is {got}, icon.ico has {want}")
    print("installed: bin/zorva, share/applications/zorva.desktop, share/icons/hicolor/32x32/apps/zorva.png")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
