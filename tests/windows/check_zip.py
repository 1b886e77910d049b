#!/usr/bin/python3
"""The Windows zip as cpack makes it from the Windows build: one folder named for the version, holding the
stripped zorva.exe (no symbol table, no debug sections), the README and the licence, each the same bytes
as in the build or the source.

    check_zip.py <zip> <version> <windows build folder> <source folder>
"""
import os
import sys
import zipfile

import pefile


def main():
    path, version, build, source = sys.argv[1:5]
    folder = f"zorva-{version}-win32/"
    if os.path.basename(path) != f"zorva-{version}-win32.zip":
        print(f"FAIL: {path} is not named for version {version}")
        return 1
    wanted = {folder + "zorva.exe": os.path.join(build, "zorva.exe"),
              folder + "README.md": os.path.join(source, "README.md"),
              folder + "LICENSE.txt": os.path.join(source, "LICENSE")}
    failures = []
    with zipfile.ZipFile(path) as archive:
        names = {name for name in archive.namelist() if not name.endswith("/")}
        if names != set(wanted):
            failures.append(f"holds {sorted(names)}, want {sorted(wanted)}")
        for name, original in wanted.items():
            if name in names and archive.read(name) != open(original, "rb").read():
                failures.append(f"{name} differs from {original}")
        if folder + "zorva.exe" in names:
            exe = pefile.PE(data=archive.read(folder + "zorva.exe"))
            debug = [s.Name.rstrip(b"\0").decode() for s in exe.sections if s.Name.startswith(b"/")
                     or s.Name.startswith(b".debug")]
            if debug or exe.FILE_HEADER.PointerToSymbolTable or exe.FILE_HEADER.NumberOfSymbols:
                failures.append(f"zorva.exe is not stripped: sections {debug}, "
                                f"{exe.FILE_HEADER.NumberOfSymbols} symbols")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
