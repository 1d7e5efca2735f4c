#!/usr/bin/env bash
# Installs with apt-get (through sudo when not root) what Quorvane needs on Debian 12. Only
# missing packages are installed, and the package lists are refreshed only when some are.
# Usage: scripts/install-deps.sh [SET...]
#   always      building and running: compiler, CMake, Qt and its translations, giflib, the icon
#               theme, fonts
#   display     a virtual display, for running the window on a machine without a screen
#   package     building the Debian package and validating its desktop files
#   test        everything the tests, benchmarks and the Windows build need (all of the above)
#   windows-qt  building Qt for Windows from Debian's source (scripts/build-qt-windows.sh)
#   windows-package  the Windows installer (scripts/package-windows.sh)
#   volumes     the virtual machine that tests the kernel's own volumes (scripts/test-volumes.sh)
set -euo pipefail

build_and_run=(
    cmake ninja-build g++ pkg-config
    # Qt 6 Widgets, SVG icons, a freedesktop icon theme, Tahoma/Arial metric fonts
    qt6-base-dev qt6-base-dev-tools libqt6svg6 libxkbcommon-dev breeze-icon-theme
    # Qt's own texts (the standard buttons, the file dialog) in the user's language
    qt6-translations-l10n
    fonts-wine fonts-liberation fonts-dejavu-core
    # the opener that starts a file's program
    xdg-utils
    # GIF writing for icon export
    libgif-dev
    # the date a photo was taken, from its metadata
    libexiv2-dev
    # the date a video was taken, from its movie header
    libavformat-dev
)
display=(xvfb xauth imagemagick xdotool x11-utils)
# the source packages come through apt, unpacked by dpkg-source
windows_qt=(dpkg-dev g++-mingw-w64-x86-64-posix)
windows_package=(nsis)
package=(dpkg-dev file desktop-file-utils appstream lintian)
# a Debian guest made from the registry and run under software emulation: its kernel has the FAT,
# exFAT, NTFS, SMB and CD drivers that this machine's kernel lacks
volumes=(qemu-system-x86 qemu-utils debootstrap)
testing=(
    "${display[@]}" "${package[@]}"
    # the checks of the C++ sources: their layout, and clang-tidy (with run-clang-tidy) over the
    # clang build
    clang-format clang-tidy
    # tests and benchmarks
    googletest libgtest-dev libbenchmark-dev attr dbus
    # writes the photos' metadata that the date-taken tests read, and HEIF/AVIF photos
    exiv2 libheif-examples
    # makes the videos whose creation dates the date-taken tests read
    ffmpeg
    # a compiler cache, so that a second build of the same sources is quick
    ccache
    # independent readers of the saved metafiles, for the icon export tests
    libwmf-bin emf2svg
    # rendering the program icon, to check the checked-in pictures against their SVG
    librsvg2-bin
    # file systems the fault tests mount: FAT, exFAT and NTFS through FUSE
    fusefat exfat-fuse dosfstools exfatprogs ntfs-3g
    # a pass-through FUSE file system of the tests' own that fails a chosen call
    libfuse3-dev fuse3
    # the build with warnings as errors and the fuzz targets: clang, with libFuzzer and the
    # sanitizer runtimes
    clang libclang-rt-14-dev
    # a window manager that frames the window, for the checks of its outer size
    openbox
    # a Japanese font, for the time fields drawn in the Japanese locale
    fonts-ipafont-gothic
    # the accessibility bus, read from outside the way a screen reader reads the window
    at-spi2-core gir1.2-atspi-2.0 python3-gi
    # Samba, which reads back the stored attributes a change rewrote (a private smbd on the
    # loopback; Debian also enables its own smbd service on install)
    samba smbclient
    # the Windows build of the file services, tested under Wine
    g++-mingw-w64-x86-64-posix wine64 wine
    # and of the window, once Qt for Windows is built: its installer
    "${windows_package[@]}"
    "${volumes[@]}"
)

wanted=("${build_and_run[@]}")
for set in "$@"; do
    case $set in
        display) wanted+=("${display[@]}") ;;
        package) wanted+=("${package[@]}") ;;
        test) wanted+=("${testing[@]}") ;;
        windows-qt) wanted+=("${windows_qt[@]}") ;;
        windows-package) wanted+=("${windows_package[@]}") ;;
        volumes) wanted+=("${volumes[@]}") ;;
        *) echo "install-deps.sh: unknown set '$set' (display, package, test, volumes," \
            "windows-qt or windows-package)" >&2
            exit 2 ;;
    esac
done

installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null |
    sed -n 's/^installed //p' || true)
missing=()
for name in "${wanted[@]}"; do
    grep -qx "$name" <<<"$installed" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
