#!/usr/bin/env bash
# Run as root inside the guest of scripts/test-volumes.sh: makes each volume, mounts it as a
# desktop does (udisks: owned by the desktop user, uid 1000) and runs the volume tests as that
# user. The settings come from the host through /guest/out/settings.
set -euo pipefail
# shellcheck disable=SC1091
. /guest/out/settings
echo "Kernel $(uname -r), booted in $(cut -d" " -f1 /proc/uptime) s"

# The build and the source at the host's own paths, where the build expects them.
mkdir -p "$build" "$source"
mount -t 9p -o trans=virtio,version=9p2000.L,ro build "$build"
mount --bind -o ro /guest/source "$source"
ip link set lo up
modprobe loop

volumes=/tmp/volumes
mkdir -p $volumes /mnt/vfat /mnt/exfat /mnt/ntfs /mnt/smb /mnt/iso9660 /mnt/udf /srv/share
desktop=uid=1000,gid=1000
settings=()

# image NAME SIZE: an empty image file, owned by the desktop user so that tools can read it.
image() {
    truncate -s "$2" "$volumes/$1"
    chown 1000:1000 "$volumes/$1"
    echo "$volumes/$1"
}

mkfs.vfat -n STICK "$(image fat.img 64M)" >/dev/null
mount -o loop,$desktop,shortname=mixed,utf8=1,showexec,flush "$volumes/fat.img" /mnt/vfat
settings+=("vfat=/mnt/vfat")

mkfs.exfat -L CARD "$(image exfat.img 64M)" >/dev/null
mount -t exfat -o loop,$desktop "$volumes/exfat.img" /mnt/exfat
settings+=("exfat=/mnt/exfat")

if grep -qw ntfs3 /proc/filesystems || modprobe ntfs3 2>/dev/null; then
    mkntfs -F -Q -q -L DISK "$(image ntfs.img 40M)" 2>/dev/null
    # Listed with "users", so that the desktop user can take it off to check the image itself.
    echo "$volumes/ntfs.img /mnt/ntfs ntfs3 loop,users,noauto,$desktop 0 0" >>/etc/fstab
    setpriv --reuid=1000 --regid=1000 --init-groups mount /mnt/ntfs
    settings+=("ntfs3=/mnt/ntfs" "ntfs3_image=$volumes/ntfs.img")
fi

# A share of Samba's own on ext4, mounted through cifs as the desktop user's.
mkfs.ext4 -q "$(image share.img 64M)"
mount -o loop "$volumes/share.img" /srv/share
chown 1000:1000 /srv/share
cat >/etc/samba/smb.conf <<'EOF'
[global]
    server role = standalone server
    interfaces = lo
    bind interfaces only = yes
    disable netbios = yes
    smb ports = 445
    log file = /tmp/volumes/samba.log
[share]
    path = /srv/share
    read only = no
    store dos attributes = yes
EOF
mkdir -p /run/samba /var/log/samba
printf 'desk\ndesk\n' | smbpasswd -s -a desk >/dev/null
smbd -D
for _ in $(seq 50); do
    smbclient -U desk%desk //127.0.0.1/share -c 'ls' >/dev/null 2>&1 && break
    sleep 0.2
done
mount -t cifs //127.0.0.1/share /mnt/smb -o username=desk,password=desk,$desktop
settings+=("smb=/mnt/smb" "smb_backing=/srv/share" "smb_share=//127.0.0.1/share")

# A CD image and a DVD image, each with a file and a folder, as a disc burnt on Windows holds
# them.
mkdir -p $volumes/disc/folder
echo "on a disc" >$volumes/disc/file.txt
genisoimage -quiet -J -R -V DISC -o $volumes/disc.iso $volumes/disc
mount -o loop,ro,$desktop $volumes/disc.iso /mnt/iso9660
mkudffs --media-type=hd --label=DVD "$(image dvd.udf 16M)" >/dev/null
mount -o loop $volumes/dvd.udf /mnt/udf
cp -r $volumes/disc/. /mnt/udf/
umount /mnt/udf
mount -o loop,ro,$desktop $volumes/dvd.udf /mnt/udf
settings+=("iso9660=/mnt/iso9660" "udf=/mnt/udf")

run_as_desktop() {
    setpriv --reuid=1000 --regid=1000 --init-groups \
        env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin HOME=/home/desk LANG=C.UTF-8 TZ=Europe/Berlin \
        XDG_RUNTIME_DIR=/tmp/desk-runtime QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS="$asan_options" UBSAN_OPTIONS="$ubsan_options" LSAN_OPTIONS="$lsan_options" \
        QUORVANE_VOLUMES="${settings[*]}" "$@"
}
mkdir -m 700 /tmp/desk-runtime
chown 1000:1000 /tmp/desk-runtime

echo "Volumes made and mounted after $(cut -d" " -f1 /proc/uptime) s"
status=0
run_as_desktop "$build/tests/volumes/volume_tests" || status=1
run_as_desktop "$build/tests/volumes/tst_applyvolumes" || status=1
exit $status
