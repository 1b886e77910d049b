#!/usr/bin/python3
"""Proves the PE checker can fail: each case spoils one thing in a copy of the built .exe or of the media and
expects exactly the named checks to fail.

    /usr/bin/python3 check_pe_test.py path/to/check_pe.py path/to/zorva.exe path/to/resources
"""
import os
import shutil
import subprocess
import sys
import tempfile

import pefile


def flip_byte(data, offset):
    data[offset] ^= 0xFF


def patch_exe(edit):
    def mutate(exe_path, media):
        pe = pefile.PE(exe_path)
        edit(pe)
        data = bytearray(pe.write())
        pe.close()
        with open(exe_path, "wb") as f:
            f.write(data)
    return mutate


def replace_in_exe(old, new):
    def mutate(exe_path, media):
        with open(exe_path, "rb") as f:
            data = f.read()
        if data.count(old) != 1:
            raise RuntimeError(f"{old!r} occurs {data.count(old)} times in the .exe")
        with open(exe_path, "wb") as f:
            f.write(data.replace(old, new))
    return mutate


def edit_media(name, edit):
    def mutate(exe_path, media):
        path = os.path.join(media, name)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        edit(data)
        with open(path, "wb") as f:
            f.write(data)
    return mutate


def resource_type_entry(pe, match):
    return next(e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if match(e))


def set_subsystem(pe):
    pe.OPTIONAL_HEADER.Subsystem = pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]


def set_machine(pe):
    pe.FILE_HEADER.Machine = pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]


def bitmap_101_in_german(pe):
    bitmaps = resource_type_entry(pe, lambda e: e.id == 2)
    sprite = next(e for e in bitmaps.directory.entries if e.id == 101)
    sprite.directory.entries[0].struct.Name = 1031


def wave_type_as_number(pe):
    # The same data filed under a numbered type, as a script that wrote the type as a number would give.
    wave = resource_type_entry(pe, lambda e: e.name is not None and str(e.name) == "WAVE")
    wave.struct.Name = 10


CASES = [
    ("console subsystem", patch_exe(set_subsystem), {"Windows GUI subsystem"}),
    ("64-bit machine", patch_exe(set_machine), {"machine i386"}),
    ("foreign DLL", replace_in_exe(b"WINMM.DLL\0", b"WINMX.DLL\0"),
     {"imports only system DLLs and the C runtime", "imports from WINMM.DLL"}),
    ("call missing", replace_in_exe(b"PlaySoundA\0", b"PlaySoundW\0"), {"imports from WINMM.DLL"}),
    ("wrong language", patch_exe(bitmap_101_in_german), {"bitmap 101"}),
    ("numbered WAVE type", patch_exe(wave_type_as_number), {"WAVE 105"}),
    ("mask pixel differs", edit_media("mask.bmp", lambda d: flip_byte(d, len(d) - 1)), {"bitmap 102"}),
    ("file header left out", edit_media("sprite.bmp", lambda d: flip_byte(d, 6)), set()),
    ("info header kept", edit_media("sprite.bmp", lambda d: flip_byte(d, 14)), {"bitmap 101"}),
    ("sound sample differs", edit_media("music.wav", lambda d: flip_byte(d, 1000)), {"WAVE 105"}),
    ("icon pixel differs", edit_media("icon.ico", lambda d: flip_byte(d, len(d) - 1)), {"icon 1"}),
    ("icon colours differ", edit_media("icon.ico", lambda d: d.__setitem__(8, 0)), {"icon group 32512"}),
]


def failed_checks(checker, exe, media):
    run = subprocess.run([sys.executable, checker, exe, media], capture_output=True, text=True)
    failed = {line[6:].split(":")[0] for line in run.stdout.splitlines() if line.startswith("FAIL  ")}
    return run.returncode, failed, run.stdout


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    checker, exe, media = argv[1:]
    bad = 0
    for name, mutate, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            exe_copy = os.path.join(tmp, "zorva.exe")
            media_copy = os.path.join(tmp, "resources")
            shutil.copyfile(exe, exe_copy)
            shutil.copytree(media, media_copy)
            mutate(exe_copy, media_copy)
            code, failed, output = failed_checks(checker, exe_copy, media_copy)
        if failed == expected and code == (1 if expected else 0):
            print(f"ok    {name}")
        else:
            bad += 1
            print(f"FAIL  {name}: exit {code}, failed {sorted(failed)}, expected {sorted(expected)}\n{output}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
