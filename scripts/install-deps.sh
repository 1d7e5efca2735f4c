#!/usr/bin/env bash
# Installs everything Quorvane needs to build, run and test on Debian 12.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  # GUI: Qt 6 Widgets, SVG icons, a freedesktop icon theme, Tahoma/Arial metric fonts
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libxkbcommon-dev breeze-icon-theme
  fonts-wine fonts-liberation fonts-dejavu-core
  # GIF writing for icon export
  libgif-dev
  # independent readers of the saved metafiles, for the icon export tests
  libwmf-bin emf2svg
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev attr dbus
  # file systems the fault tests mount: FAT, exFAT and NTFS through FUSE
  fusefat exfat-fuse dosfstools exfatprogs ntfs-3g
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # a virtual display for headless runs, screenshots and end-to-end checks
  xvfb xauth imagemagick xdotool x11-utils
  # a window manager that frames the window, for the checks of its outer size
  openbox
  # the Windows build of the file services, tested under Wine
  g++-mingw-w64-x86-64-posix wine64 wine
)

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${packages[@]}"
