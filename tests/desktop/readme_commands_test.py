#!/usr/bin/python3
"""The README's install and uninstall commands, taken from the README itself (each block after a
`<!-- README test: NAME -->` line) and run as written, from the source folder as the README says, in a
sandbox: `sudo` and `apt` there are stand-ins that install into a root of the test's own (dpkg --root under
fakeroot, and DESTDIR for cmake), so nothing of this machine changes. After each install the program is
where the README says; after each uninstall nothing is left, no file and no folder.

    readme_commands_test.py <source folder> <build folder> <folder of the .deb>
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def blocks(readme):
    """The marked shell blocks of the README by name, each a list of command lines."""
    found = {}
    for name, body in re.findall(r"<!-- README test: (\S+) -->\s*```sh\n(.*?)```", readme, re.S):
        found[name] = [line.strip() for line in body.splitlines() if line.strip()]
    return found


SUDO = """#!/bin/sh
# sudo for the test: the command as it is, installs under the test's root.
export DESTDIR="$ROOT"
exec "$@"
"""

APT = """#!/bin/sh
# apt for the test: install ./FILE.deb and remove PACKAGE, into the test's root.
set -e
command=$1
shift
case "$command" in
  install)
    for deb in "$@"; do
      case "$deb" in ./*.deb | /*.deb) ;; *) echo "E: Unable to locate package $deb" >&2; exit 100 ;; esac
      [ -f "$deb" ] || { echo "E: Unsupported file $deb given on commandline" >&2; exit 100; }
    done
    exec fakeroot dpkg --force-not-root --root="$ROOT" --log="$ROOT/var/log/dpkg.log" --force-depends -i "$@" ;;
  remove)
    exec fakeroot apt-get -o Dir="$ROOT" -o Dir::State::status="$ROOT/var/lib/dpkg/status" \\
      -o Dir::Bin::dpkg=/usr/bin/dpkg -o DPkg::Options::=--root="$ROOT" -o DPkg::Options::=--force-not-root \\
      -o DPkg::Options::=--log="$ROOT/var/log/dpkg.log" -o Debug::NoLocking=1 remove -y "$@" ;;
  *) echo "apt stand-in: $command is not one the README uses" >&2; exit 100 ;;
esac
"""

# What dpkg and apt keep in the root of their own; anything else left after an uninstall is the program's.
KEPT = ("var", "etc")


def main():
    source, build, package_dir = (os.path.abspath(path) for path in sys.argv[1:4])
    readme = open(os.path.join(source, "README.md")).read()
    user_half = readme.split("# For developers")[0]
    found = blocks(user_half)
    for name in ("deb-install", "deb-remove", "cmake-install", "cmake-uninstall"):
        if name not in found:
            fail(f"no block marked {name} in the README's user half")
    debs = glob.glob(os.path.join(package_dir, "*.deb"))
    if len(debs) != 1:
        fail(f"want one .deb in {package_dir}, found {debs}")

    with tempfile.TemporaryDirectory() as sandbox:
        root, tree, tools = (os.path.join(sandbox, name) for name in ("root", "tree", "bin"))
        for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log", "etc/apt/apt.conf.d",
                       "etc/apt/preferences.d", "etc/apt/sources.list.d", "var/lib/apt/lists/partial",
                       "var/cache/apt/archives/partial"):
            os.makedirs(os.path.join(root, folder))
        open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
        open(os.path.join(root, "etc/apt/sources.list"), "w").close()
        # The source folder as the README's reader has it once the packages are made: build/release holds
        # the release build (here the test's own build) and its package folder the .deb.
        release = os.path.join(tree, "build", "release")
        os.makedirs(os.path.join(release, "package"))
        os.symlink(debs[0], os.path.join(release, "package", os.path.basename(debs[0])))
        for name in ("cmake_install.cmake", "uninstall.cmake"):
            os.symlink(os.path.join(build, name), os.path.join(release, name))
        os.makedirs(tools)
        for name, text in (("sudo", SUDO), ("apt", APT)):
            with open(os.path.join(tools, name), "w") as script:
                script.write(text)
            os.chmod(os.path.join(tools, name), 0o755)
        environment = dict(os.environ, ROOT=root, PATH=tools + os.pathsep + os.environ["PATH"])
        environment.pop("DESTDIR", None)

        def run(name):
            for line in found[name]:
                done = subprocess.run(["sh", "-c", line], cwd=tree, env=environment, capture_output=True,
                                      text=True)
                if done.returncode != 0:
                    fail(f"the README's {line!r} failed ({done.returncode}): {done.stdout}{done.stderr}")

        def left():
            return sorted(os.path.relpath(os.path.join(top, name), root) for top, folders, files in os.walk(root)
                          for name in folders + files if os.path.relpath(top, root).split(os.sep)[0] not in KEPT
                          and not (top == root and name in KEPT))

        for install, remove, program in (("deb-install", "deb-remove", "usr/games/zorva"),
                                         ("cmake-install", "cmake-uninstall", "usr/local/games/zorva")):
            run(install)
            if not os.access(os.path.join(root, program), os.X_OK):
                fail(f"after the README's {found[install]}, no /{program}")
            run(remove)
            if left():
                fail(f"after the README's {found[remove]}, left: {left()}")
    print("the README's install and uninstall commands ran as written; nothing left")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
