#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when any is missing: deps.sh run | windows | package | web | test
set -euo pipefail

# The message box draws the desktop's sans-serif face: fontconfig finds it, SDL_ttf draws it.
build=(cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fontconfig fonts-dejavu-core
       zlib1g-dev libpng-dev libgtest-dev libbenchmark-dev libx11-dev libxext-dev libwayland-dev)
# g++ and libpng for the building machine: the resource packer's check of the media runs before the resource
# compiler.
windows=(cmake make g++ libpng-dev g++-mingw-w64-i686 binutils-mingw-w64-i686)
# The page: emscripten (whose optimiser needs node-acorn), googletest's sources for the wasm suites, and the
# browsers its tests drive (firefox plays only through a sound server, the tests' own); puppeteer-core comes
# from npm, at the versions tests/web/package-lock.json names.
web=(cmake make g++ libpng-dev emscripten node-acorn nodejs googletest chromium firefox-esr pulseaudio)
# cpack's Debian package: dpkg-shlibdeps works out its library dependencies.
packaging=("${build[@]}" dpkg-dev)
# The package test checks the .deb and its desktop entry, then installs it into a root of its own under
# fakeroot and removes it with apt-get.
test=("${packaging[@]}" "${windows[@]}" lintian desktop-file-utils git clang-format clang libclang-rt-14-dev xvfb
      fakeroot xdotool python3 python3-pefile valgrind time g++-mingw-w64-i686-posix googletest wine wine32:i386
      "${web[@]}" pulseaudio pulseaudio-utils  # a sound server of the desktop tests' own, and its recorder
      weston libdecor-0-plugin-1-cairo  # a Wayland compositor, and the title bar its windows are closed by
      openbox)  # a window manager, for what a user's desktop does to the windows

case "${1:-}" in
  run) wanted=("${build[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  web) wanted=("${web[@]}") ;;
  package) wanted=("${packaging[@]}") ;;
  test) wanted=("${test[@]}") ;;
  *) echo "usage: $0 run|windows|package|web|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

# The browser tests' driver, once the Debian packages (node among them) are in place.
web_modules() {
  case "$1" in web | test) ;; *) return 0 ;; esac
  local folder
  folder="$(dirname "$0")/../tests/web"
  [ -d "$folder/node_modules/puppeteer-core" ] || npm ci --prefix "$folder" --no-audit --no-fund --silent
}
if [ ${#missing[@]} -eq 0 ]; then
  web_modules "$1"
  exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "installing: ${missing[*]}"
# Wine runs the 32-bit .exe, so its i386 half comes from the i386 archive
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
web_modules "$1"
