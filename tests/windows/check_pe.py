#!/usr/bin/python3
"""Reads the Windows program with an independent PE reader and checks what Windows will see in it.

    /usr/bin/python3 check_pe.py path/to/zorva.exe path/to/resources

Checks the header (i386, PE32, GUI subsystem), the imports (only system DLLs and the C runtime, and the calls
the program makes), and the resource directory (identifiers, languages, sizes, and bytes equal to the committed
media in their stored forms). Prints every check with its result; exits 1 if any failed, 2 on bad arguments.
"""
import os
import struct
import sys

import pefile

LANG_EN_US = 1033
RT_ICON = 3
RT_BITMAP = 2
RT_GROUP_ICON = 14

ALLOWED_DLLS = ("kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "msvcrt.dll")
ALLOWED_DLL_PREFIXES = ("api-ms-win-crt-",)

# The calls the program makes, by the library that must provide them.
REQUIRED_IMPORTS = {
    "user32.dll": ("RegisterClassExA", "CreateWindowExA", "ShowWindow", "UpdateWindow", "GetMessageA",
                   "TranslateMessage", "DispatchMessageA", "DefWindowProcA", "PostQuitMessage", "SetTimer",
                   "MessageBoxA", "LoadIconA", "LoadCursorA", "LoadBitmapA", "GetClientRect", "GetDC",
                   "FillRect"),
    "gdi32.dll": ("CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "DeleteObject", "BitBlt",
                  "GetStockObject"),
    "winmm.dll": ("PlaySoundA",),
}

# (identifier, media file, size of the stored form)
BITMAPS = ((101, "sprite.bmp", 1503640), (102, "mask.bmp", 63056), (103, "background.bmp", 3007240))
WAVE = (105, "music.wav", 1856058)
ICON_GROUP = 32512
ICON_FILE = "icon.ico"
# The one image of the icon group: width, height, colours, planes, bits per pixel, size, icon identifier.
ICON_IMAGE = (32, 32, 16, 1, 4, 744, 1)

BITMAP_FILE_HEADER = 14
ICONDIR = struct.Struct("<HHH")
ICONDIRENTRY = struct.Struct("<BBBBHHII")     # ...size, offset in the file
GRPICONDIRENTRY = struct.Struct("<BBBBHHIH")  # ...size, icon resource identifier


class Failed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failed(message)


class Exe:
    def __init__(self, path, media):
        self.pe = pefile.PE(path, fast_load=True)
        self.pe.parse_data_directories(directories=[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
        self.media = media

    def imports(self):
        """{lower-case DLL name: set of imported names}"""
        result = {}
        for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", []):
            names = result.setdefault(entry.dll.decode().lower(), set())
            names.update(i.name.decode() for i in entry.imports if i.name)
        return result

    def resources(self, rtype, rid):
        """[(language, bytes)] of resource type rtype (number or name) and identifier rid."""
        found = []
        for type_entry in getattr(getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None), "entries", []):
            if type_entry.name is not None:
                matches = isinstance(rtype, str) and str(type_entry.name) == rtype
            else:
                matches = type_entry.id == rtype
            if not matches:
                continue
            for id_entry in type_entry.directory.entries:
                if id_entry.name is not None or id_entry.id != rid:
                    continue
                for lang_entry in id_entry.directory.entries:
                    data = lang_entry.data.struct
                    found.append((lang_entry.id, self.pe.get_data(data.OffsetToData, data.Size)))
        return found

    def resource(self, rtype, rid):
        """The bytes of the one US English resource rtype/rid."""
        found = self.resources(rtype, rid)
        expect(found, "absent")
        languages = [language for language, _ in found]
        expect(languages == [LANG_EN_US], f"languages {languages}, expected [{LANG_EN_US}]")
        return found[0][1]

    def read_media(self, name):
        with open(os.path.join(self.media, name), "rb") as f:
            return f.read()


def check_header(field, value):
    def check(exe):
        names = {"machine": exe.pe.FILE_HEADER.Machine, "magic": exe.pe.OPTIONAL_HEADER.Magic,
                 "subsystem": exe.pe.OPTIONAL_HEADER.Subsystem}
        expect(names[field] == value, f"{names[field]:#x}, expected {value:#x}")
    return check


def check_import_dlls(exe):
    foreign = sorted(dll for dll in exe.imports()
                     if dll not in ALLOWED_DLLS and not dll.startswith(ALLOWED_DLL_PREFIXES))
    expect(not foreign, "imports from " + ", ".join(foreign))


def check_imports_from(dll, names):
    def check(exe):
        missing = [name for name in names if name not in exe.imports().get(dll, set())]
        expect(not missing, "missing " + ", ".join(missing))
    return check


def check_stored(rtype, rid, name, size, strip):
    def check(exe):
        stored = exe.resource(rtype, rid)
        expect(len(stored) == size, f"{len(stored)} bytes, expected {size}")
        expect(stored == exe.read_media(name)[strip:], f"bytes differ from {name}")
    return check


def icon_file_image(exe):
    """(directory entry fields, image bytes) of the .ico's one image."""
    ico = exe.read_media(ICON_FILE)
    reserved, kind, count = ICONDIR.unpack_from(ico)
    expect((reserved, kind, count) == (0, 1, 1), f"{ICON_FILE}: header {reserved, kind, count}")
    entry = ICONDIRENTRY.unpack_from(ico, ICONDIR.size)
    size, offset = entry[6], entry[7]
    return entry[:6] + (size,), ico[offset:offset + size]


def check_icon_group(exe):
    group = exe.resource(RT_GROUP_ICON, ICON_GROUP)
    expect(len(group) == ICONDIR.size + GRPICONDIRENTRY.size, f"{len(group)} bytes, expected one entry")
    header = ICONDIR.unpack_from(group)
    expect(header == (0, 1, 1), f"header {header}, expected one icon")
    width, height, colours, reserved, planes, bpp, size, icon_id = GRPICONDIRENTRY.unpack_from(group, ICONDIR.size)
    got = (width, height, colours, planes, bpp, size, icon_id)
    expect(got == ICON_IMAGE, f"entry {got}, expected {ICON_IMAGE}")
    fields, _ = icon_file_image(exe)
    expect((width, height, colours, reserved, planes, bpp, size) == fields, f"entry differs from {ICON_FILE}")


def check_icon_image(exe):
    icon_id, size = ICON_IMAGE[6], ICON_IMAGE[5]
    stored = exe.resource(RT_ICON, icon_id)
    expect(len(stored) == size, f"{len(stored)} bytes, expected {size}")
    _, image = icon_file_image(exe)
    expect(stored == image, f"bytes differ from the image in {ICON_FILE}")


CHECKS = [
    ("machine i386", check_header("machine", pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"])),
    ("32-bit optional header (PE32)", check_header("magic", pefile.OPTIONAL_HEADER_MAGIC_PE)),
    ("Windows GUI subsystem", check_header("subsystem", pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])),
    ("imports only system DLLs and the C runtime", check_import_dlls),
    *[(f"imports from {dll.upper()}", check_imports_from(dll, names)) for dll, names in REQUIRED_IMPORTS.items()],
    *[(f"bitmap {rid}", check_stored(RT_BITMAP, rid, name, size, BITMAP_FILE_HEADER))
      for rid, name, size in BITMAPS],
    (f'WAVE {WAVE[0]}', check_stored("WAVE", WAVE[0], WAVE[1], WAVE[2], 0)),
    (f"icon group {ICON_GROUP}", check_icon_group),
    (f"icon {ICON_IMAGE[6]}", check_icon_image),
]


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        exe = Exe(argv[1], argv[2])
    except (OSError, pefile.PEFormatError) as error:
        print(f"FAIL  read {argv[1]}: {error}")
        return 1
    failed = 0
    for name, check in CHECKS:
        try:
            check(exe)
            print(f"ok    {name}")
        except (Failed, OSError, struct.error) as error:
            failed += 1
            print(f"FAIL  {name}: {error}")
    print(f"{len(CHECKS) - failed} of {len(CHECKS)} checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
