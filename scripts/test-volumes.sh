#!/usr/bin/env bash
# Tests Quorvane on the volumes a desktop plugs in or connects to (FAT and exFAT, NTFS through the
# kernel's ntfs3, an SMB share through cifs, CD images), which this machine's kernel has no driver
# for: in a Debian guest of the host's own release, running Debian's own kernels under qemu. The
# guest's root image is made once and kept in ~/.cache/quorvane (a change of what it holds makes a
# new one); the build folder is shared into the guest, which makes each volume, mounts it as a
# desktop does and runs the volume tests as an ordinary user (uid 1000).
# Usage: scripts/test-volumes.sh [BUILD_DIR]   (default: build; needs root, as CI has)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$(realpath "${1:-build}")

bash scripts/install-deps.sh volumes
cmake --build "$build" --target volume_tests tst_applyvolumes --parallel "${QUORVANE_JOBS:-4}"

# The packages of the libraries the tests are linked with, as this machine has them, and the
# sanitizers' run-times, so that a build with or without them runs on the same image.
tests=("$build/tests/volumes/volume_tests" "$build/tests/volumes/tst_applyvolumes")
mapfile -t linked < <({
    ldd "${tests[@]}" | awk '/=> \//{print $3}' | sort -u | while read -r library; do
        dpkg -S "$library" 2>/dev/null || dpkg -S "$(realpath "$library")" 2>/dev/null || true
    done | cut -d: -f1
    printf '%s\n' libasan8 libubsan1
} | sort -u)

# What the guest holds. Any change here makes a new image.
release=bookworm
mirror=http://deb.debian.org/debian
guest_packages=(
    # both kernels: 6.1 (exFAT without its attribute calls), backports' 6.12 (ntfs3, and exFAT's)
    linux-image-amd64 initramfs-tools kmod udev iproute2
    # what the tests need to run: their libraries, Qt's headless platform and SVG icons, fonts
    "${linked[@]}" qt6-qpa-plugins libqt6svg6 fonts-dejavu-core fonts-liberation
    # the volumes, and the tools that check them from outside the program
    dosfstools exfatprogs ntfs-3g samba smbclient cifs-utils genisoimage udftools attr
)
recipe="$release $mirror ${guest_packages[*]} backports-kernel user-1000 init-v1"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quorvane
image_dir=$cache/volumes-vm-$(sha256sum <<<"$recipe" | cut -c1-16)

# The guest's first process: mounts what it needs and runs scripts/volumes-guest.sh from the
# shared source folder, then powers off.
guest_init='#!/bin/sh
mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp; mount -t tmpfs run /run
modprobe 9pnet_virtio; modprobe 9p
mkdir -p /guest/source /guest/out
mount -t 9p -o trans=virtio,version=9p2000.L,ro source /guest/source
mount -t 9p -o trans=virtio,version=9p2000.L out /guest/out
bash /guest/source/scripts/volumes-guest.sh > /guest/out/log 2>&1
echo $? > /guest/out/status
sync; echo o > /proc/sysrq-trigger; sleep 10'

make_image() {
    local work
    work=$(mktemp -d "$cache/volumes-vm-new.XXXXXX")
    local root=$work/root
    debootstrap --variant=minbase "$release" "$root" "$mirror"
    echo "deb $mirror $release-backports main" >"$root/etc/apt/sources.list.d/backports.list"
    # No service starts inside the chroot (Samba's would).
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
    chroot "$root" apt-get update
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y --no-install-recommends \
        "${guest_packages[@]}"
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y --no-install-recommends \
        -t "$release-backports" linux-image-amd64
    chroot "$root" apt-get clean
    chroot "$root" useradd -m -u 1000 -s /bin/sh desk
    printf '%s\n' "$guest_init" >"$root/sbin/quorvane-init"
    chmod +x "$root/sbin/quorvane-init"
    local old new
    old=$(ls "$root"/boot/vmlinuz-6.1.* | sort -V | tail -1)
    new=$(ls "$root"/boot/vmlinuz-6.1[0-9]* | sort -V | tail -1)
    cp "$old" "$work/vmlinuz-6.1"
    cp "$new" "$work/vmlinuz-6.12"
    cp "${old/vmlinuz/initrd.img}" "$work/initrd-6.1"
    cp "${new/vmlinuz/initrd.img}" "$work/initrd-6.12"
    mkfs.ext4 -q -d "$root" "$work/rootfs.img" 4G
    rm -rf "$root"
    mv "$work" "$image_dir"
}

mkdir -p "$cache"
start=$SECONDS
exec 9>"$cache/volumes-vm.lock"
flock 9
if [ ! -f "$image_dir/rootfs.img" ]; then
    echo "Making the guest image in $image_dir"
    make_image
    rm -rf "$cache"/volumes-vm-new.* # what a run cut short left
fi
flock -u 9
image_time=$((SECONDS - start))

# boot KERNEL: runs the guest once with that kernel; its log is printed, its status returned.
boot() {
    local kernel=$1 out
    out=$(mktemp -d)
    # Every value the guest script needs.
    cat >"$out/settings" <<EOF
kernel=$kernel
source=$source
build=$build
asan_options=${ASAN_OPTIONS:-}
ubsan_options=${UBSAN_OPTIONS:-}
lsan_options=${LSAN_OPTIONS:-}
EOF
    chmod 777 "$out"
    local started=$SECONDS
    timeout 1800 qemu-system-x86_64 -accel tcg,tb-size=256 -cpu max -smp 2 -m 2048 \
        -nodefaults -display none -no-reboot -serial "file:$out/console" \
        -kernel "$image_dir/vmlinuz-$kernel" -initrd "$image_dir/initrd-$kernel" \
        -append "root=/dev/vda rw console=ttyS0 quiet panic=-1 init=/sbin/quorvane-init" \
        -drive "file=$image_dir/rootfs.img,if=virtio,format=raw,snapshot=on" \
        -fsdev "local,id=source,path=$source,security_model=none,readonly=on" \
        -device virtio-9p-pci,fsdev=source,mount_tag=source \
        -fsdev "local,id=build,path=$build,security_model=none,readonly=on" \
        -device virtio-9p-pci,fsdev=build,mount_tag=build \
        -fsdev "local,id=out,path=$out,security_model=none" \
        -device virtio-9p-pci,fsdev=out,mount_tag=out || true
    cat "$out/log" 2>/dev/null || cat "$out/console"
    local status
    status=$(cat "$out/status" 2>/dev/null || echo 1)
    echo "Kernel $kernel: $((SECONDS - started)) s in the guest, status $status."
    rm -rf "$out"
    return "$status"
}

failed=0
tests_start=$SECONDS
boot 6.12 || failed=1
boot 6.1 || failed=1
echo "Volume tests: guest image $image_time s, both runs $((SECONDS - tests_start)) s."
exit $failed
