#!/usr/bin/python3
"""cmake --install into a fresh prefix puts the program (in games/, a game's place), its desktop entry (valid
to desktop-file-validate) and its icons at every hicolor size where a Linux desktop finds them; the build's
uninstall script then takes every file and every folder the install made away, and leaves another program's
file and its folders as they were. Each icon is the drawing of icon
32512 (resources/icon.ico, read here by a decoder of this script's own) drawn at its own size: the same
silhouette, soft edges, and at the sizes above 32 not the 32x32 image blown up.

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


SIZES = (16, 24, 32, 48, 64, 128, 256)


def check_icon(path, size, ico):
    width, height, rows = read_png(path)
    if (width, height) != (size, size):
        fail(f"{path} is {width}x{height}")
    # The same drawing: each pixel's centre, looked up in the 32x32 icon, is opaque there when it is
    # mostly opaque here; only edge pixels may disagree.
    disagree = sum((rows[y][x][3] >= 128) != (ico[(y * 32 + 16) // size][(x * 32 + 16) // size][3] == 255)
                   for y in range(size) for x in range(size))
    if disagree > size * size * 0.08:
        fail(f"{path}: {disagree} of {size * size} pixels differ in shape from icon.ico")
    if not any(0 < pixel[3] < 255 for row in rows for pixel in row):
        fail(f"{path}: no soft edge (every pixel fully opaque or fully clear)")
    if size > 32 and size % 32 == 0:
        # Blown up from 32x32, every block of (size / 32) pixels a side would be one colour.
        block = size // 32
        mixed = sum(len({rows[by * block + y][bx * block + x] for y in range(block) for x in range(block)}) > 1
                    for by in range(32) for bx in range(32))
        if mixed < 32:
            fail(f"{path}: only {mixed} of its {block}x{block} blocks are not one colour; scaled up from 32x32?")


def main():
    build, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as root:
        prefix = os.path.join(root, "usr")
        other = os.path.join(prefix, "share", "applications", "other.desktop")
        os.makedirs(os.path.dirname(other))
        open(other, "w").write("[Desktop Entry]\n")
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if done.returncode != 0:
            fail("cmake --install: " + done.stdout + done.stderr)

        program = os.path.join(prefix, "games", "zorva")
        if not os.access(program, os.X_OK):
            fail("no executable games/zorva")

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

        done = subprocess.run(["desktop-file-validate", entry_path], capture_output=True, text=True)
        if done.returncode != 0 or done.stdout.strip():
            fail("desktop-file-validate: " + done.stdout + done.stderr)

        _, _, ico = read_ico(os.path.join(source, "resources", "icon.ico"))
        for size in SIZES:
            check_icon(os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "zorva.png"),
                       size, ico)

        done = subprocess.run(["cmake", "-P", os.path.join(build, "uninstall.cmake")], capture_output=True,
                              text=True)
        if done.returncode != 0:
            fail("uninstall.cmake: " + done.stdout + done.stderr)
        left = sorted(os.path.join(folder, name) for folder, folders, files in os.walk(root)
                      for name in folders + files)
        want = [prefix, os.path.join(prefix, "share"), os.path.dirname(other), other]
        if left != sorted(want):
            fail(f"after uninstalling, {sorted(set(left) - set(want))} left and {sorted(set(want) - set(left))} gone")
    print("installed: games/zorva, share/applications/zorva.desktop, share/icons/hicolor/*/apps/zorva.png; "
          "uninstalled, folders and all")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
