#!/usr/bin/env bash
# Sets up, builds, tests or starts Celvane on Debian 12.
#   tools/setup.sh deps    install the Debian packages the build and tests need
#   tools/setup.sh build   deps, then configure and build
#   tools/setup.sh test    build, then run every test
#   tools/setup.sh run     build, then start the program
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CVN_BUILD_DIR:-$root/build}
mode=${1:-build}
shift || true

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git python3
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5opengl5-dev qttools5-dev qttools5-dev-tools
  qt5-image-formats-plugins
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev zlib1g-dev unzip zip
  # The still-image layer reads the common PNGs through libpng itself.
  libpng-dev
  libsecret-1-dev
  xvfb xauth fonts-dejavu-core
  # The window tests stack the program's windows under a real window manager
  # and ask X about them (and cover them with another program's window).
  openbox xdotool x11-utils
  # The desktop layer asks the X server itself, on Qt's own connection, what
  # became of a window.
  libxcb1-dev libqt5x11extras5-dev
  # The font layer names the files and faces of the installed fonts.
  libfontconfig-dev
  valgrind
  # The fuzz build (tools/fuzz.sh) and the test that its sources compile with it.
  clang libclang-rt-14-dev
  # The icon theme the tool-bar pictures come from (tools/copy_theme_icons.sh).
  adwaita-icon-theme
  libsndfile1-dev
  # Sound output and recording; the movie layer's decoders and converters.
  portaudio19-dev libasound2-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libswscale-dev
  # CGAL's constrained Delaunay triangulation and mesher (GPL-3+).
  libcgal-dev libgmp-dev libmpfr-dev libboost-dev
  # Benchmark-only peers (never linked into the program).
  libpotrace-dev lib2geom-dev libgsl-dev libpixman-1-dev libcairo2-dev libgeos-dev
  libmagick++-6.q16-dev
  # The Illustrator reader's page benchmark runs Ghostscript's bbox device beside it;
  # ps2pdf writes PDF fixtures.
  ghostscript
  # The PDF import plug-in reads PDF files with qpdf; Poppler's pdftoppm draws
  # the pages its tests compare against (tests and benchmarks only).
  libqpdf-dev poppler-utils
  # Speech with known phonemes and sound fixtures for the lip-sync trainer and
  # tests (never linked into the program).
  espeak-ng libespeak-ng-dev sox
  # Movie exports are checked by FFmpeg's own tools (tests and benchmarks only).
  ffmpeg
  # Photoshop documents: ImageMagick writes and decodes the reader's test files;
  # the Qt picture plug-ins read the documents imported flat.
  imagemagick kimageformat-plugins
  # Independent makers of the import tests' files: GIMP in batch mode (named PSD
  # layers) and exiftool (a JPEG's EXIF orientation).
  gimp libimage-exiftool-perl
  # The independent SWF player of the tests (tools/swfcheck, never linked):
  # the browser it runs in (node and npm come with the machine); ffmpeg's
  # SWF demuxer checks the exported sound.
  chromium ffmpeg
  # Scanning goes through SANE; its tools give the tests' expected pages.
  libsane-dev sane-utils
  # Printing: Qt's print support reaches CUPS queues through libcups; printed
  # PDF files are read back by poppler's tools in the tests.
  libcups2 poppler-utils
  # The PDF drawing writer (Platform/Pdf's libpanda module) is built over libharu.
  libhpdf-dev
  # The capture filters' benchmark peer (never linked into the program).
  libopencv-dev
  # The keyed-archive reader's benchmark peer (never linked into the program).
  libplist-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

deps() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  # The player's packages, pinned by its lock file.
  if [ ! -f "$root/tools/swfcheck/node_modules/@ruffle-rs/ruffle/ruffle.js" ] ||
     [ ! -d "$root/tools/swfcheck/node_modules/puppeteer-core" ]; then
    (cd "$root/tools/swfcheck" && npm ci --no-audit --no-fund >/dev/null)
  fi
}

do_build() {
  deps
  local extra=()
  [ -n "${CVN_SANITIZE:-}" ] && extra+=("-DCVN_SANITIZE=$CVN_SANITIZE")
  if [ ! -f "$build/build.ninja" ] || [ ${#extra[@]} -gt 0 ]; then
    # -pipe: the compiler hands its assembly over in memory, so a nearly
    # full /tmp does not stop a build.
    CFLAGS="${CFLAGS:-} -pipe" CXXFLAGS="${CXXFLAGS:-} -pipe" \
      cmake -S "$root" -B "$build" -G Ninja "${extra[@]}" >/dev/null
  fi
  cmake --build "$build" -- -j"$(nproc)"
}

case "$mode" in
  deps) deps ;;
  build) do_build ;;
  test)
    do_build
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j"$(nproc)" "$@"
    ;;
  run)
    do_build
    exec "$build/GUI/Application/celvane" "$@"
    ;;
  *) echo "usage: $0 deps|build|test|run" >&2; exit 2 ;;
esac
