#!/usr/bin/python3
"""A media file replaced by one of other contents but an older time (as `cp -p` and `tar x` leave it) is
picked up by the next build, through the very rule the program's resources are built by
(packed_resources.cmake); and a build with nothing changed leaves the packed source and its object alone.

    rebuild_test.py <rcpack> <source folder> <work folder> <CMake generator>
"""
import os
import pathlib
import shutil
import subprocess
import sys


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    rcpack, generator = sys.argv[1], sys.argv[4]
    source, work = pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    media, build = work / "media", work / "build"
    media.mkdir(parents=True)
    (media / "app.rc").write_text('1 RCDATA "data.bin"\n')
    (media / "data.bin").write_bytes(b"the first contents, AAAA")
    (media / "CMakeLists.txt").write_text(f"""cmake_minimum_required(VERSION 3.25)
project(rebuild LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
add_executable(rcpack IMPORTED)
set_target_properties(rcpack PROPERTIES IMPORTED_LOCATION {rcpack})
include({source}/tools/rcpack/packed_resources.cmake)
rcpack_resources(packed ${{CMAKE_CURRENT_SOURCE_DIR}}/app.rc)
target_include_directories(packed PRIVATE {source}/platform {source}/platform/include)
""")
    configure = subprocess.run(["cmake", "-S", media, "-B", build, "-G", generator], capture_output=True, text=True)
    if configure.returncode:
        fail("configure: " + configure.stdout + configure.stderr)

    def build_it():
        done = subprocess.run(["cmake", "--build", build], capture_output=True, text=True)
        if done.returncode:
            fail("build: " + done.stdout + done.stderr)
        objects = list(build.rglob("packed.cpp.o"))
        if len(objects) != 1:
            fail(f"expected one object of the packed source, found {objects}")
        return objects[0]

    obj = build_it()
    if b"the first contents, AAAA" not in obj.read_bytes():
        fail("the first build does not hold the file's contents")

    # Other contents of the same size, with a time older than anything the build made.
    before = os.stat(media / "data.bin")
    (media / "data.bin").write_bytes(b"the other contents, BBBB")
    os.utime(media / "data.bin", ns=(before.st_atime_ns - 10**12, before.st_mtime_ns - 10**12))
    obj = build_it()
    if b"the other contents, BBBB" not in obj.read_bytes():
        fail("a replaced file with an older time was not picked up by the rebuild")

    generated = build / "packed.cpp"
    stamps = (os.stat(generated).st_mtime_ns, os.stat(obj).st_mtime_ns)
    obj = build_it()
    if (os.stat(generated).st_mtime_ns, os.stat(obj).st_mtime_ns) != stamps:
        fail("a build with nothing changed rewrote the packed source or compiled it again")
    print("ok")


main()
