#!/usr/bin/python3
"""The Windows zip as cpack makes it from the Windows build, unpacked as a Windows user would: one folder
named for the version, holding the stripped zorva.exe (no symbol table, no debug sections, the build's own
bytes), a short README.txt for Windows users and LICENSE.txt, both with CRLF line endings throughout and
otherwise the words of packaging/windows/README.txt (its version filled in) and LICENSE; nothing of the
developer half of the project's README.

    check_zip.py <zip> <version> <windows build folder> <source folder>
"""
import os
import sys
import tempfile
import zipfile

import pefile


def crlf_problems(name, data):
    """What is wrong with a text file's line endings for Windows' own editor."""
    bare = data.replace(b"\r\n", b"")
    if b"\n" in bare or b"\r" in bare:
        lf, cr = bare.count(b"\n"), bare.count(b"\r")
        return [f"{name}: {lf} bare LF and {cr} bare CR line endings"]
    if not data.endswith(b"\r\n"):
        return [f"{name}: the last line has no CRLF"]
    return []


def main():
    path, version, build, source = sys.argv[1:5]
    folder = f"zorva-{version}-win32"
    if os.path.basename(path) != f"{folder}.zip":
        print(f"FAIL: {path} is not named for version {version}")
        return 1
    readme = open(os.path.join(source, "packaging", "windows", "README.txt"), "rb").read()
    texts = {"README.txt": readme.replace(b"@PROJECT_VERSION@", version.encode()),
             "LICENSE.txt": open(os.path.join(source, "LICENSE"), "rb").read()}
    failures = []
    with tempfile.TemporaryDirectory() as unpacked:
        with zipfile.ZipFile(path) as archive:
            archive.extractall(unpacked)
        found = sorted(os.path.relpath(os.path.join(top, name), unpacked)
                       for top, _, names in os.walk(unpacked) for name in names)
        wanted = sorted(os.path.join(folder, name) for name in ("zorva.exe", "README.txt", "LICENSE.txt"))
        if found != wanted:
            failures.append(f"holds {found}, want {wanted}")
        here = os.path.join(unpacked, folder)

        def read(name):
            return open(os.path.join(here, name), "rb").read() if os.path.exists(os.path.join(here, name)) else None

        for name, words in texts.items():
            data = read(name)
            if data is None:
                continue
            failures += crlf_problems(name, data)
            if data.replace(b"\r\n", b"\n") != words:
                failures.append(f"{name} is not the words of its source with CRLF line endings")
        text = read("README.txt") or b""
        for developer in (b"cmake", b"apt", b"scripts/", b"For developers", b".png", b"```"):
            if developer in text:
                failures.append(f"README.txt speaks of {developer.decode()!r}, which is for developers")
        if b"zorva.exe" not in text or b"LICENSE.txt" not in text:
            failures.append("README.txt says neither how to run zorva.exe nor where the licence is")

        exe = read("zorva.exe")
        if exe is not None:
            if exe != open(os.path.join(build, "zorva.exe"), "rb").read():
                failures.append("zorva.exe differs from the build's")
            pe = pefile.PE(data=exe)
            debug = [s.Name.rstrip(b"\0").decode() for s in pe.sections if s.Name.startswith(b"/")
                     or s.Name.startswith(b".debug")]
            if debug or pe.FILE_HEADER.PointerToSymbolTable or pe.FILE_HEADER.NumberOfSymbols:
                failures.append(f"zorva.exe is not stripped: sections {debug}, "
                                f"{pe.FILE_HEADER.NumberOfSymbols} symbols")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
