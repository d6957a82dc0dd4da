#!/bin/sh
# The first process of the rig's machine, on this machine's root (read-only over 9p with a tmpfs
# overlay): loads the input modules, runs the rig's script as root and powers the machine off,
# its exit status on the console's last line.
script=$(sed -n 's/.*rig\.script=\([^ ]*\).*/\1/p' /proc/cmdline)
# A /tmp of its own (this machine's may hold its X servers' sockets and locks), but where the
# checkout running the rig lives under /tmp, its folder stays reachable.
keep=""
for path in "$0" "$script"; do
  case "$path" in
    /tmp/?*) keep="$keep /tmp/$(echo "${path#/tmp/}" | cut -d/ -f1)" ;;
  esac
done
if [ -n "$keep" ]; then
  mkdir -p /.rig-host-tmp
  mount --bind /tmp /.rig-host-tmp
fi
mount -t tmpfs tmpfs /tmp
for top in $keep; do
  mkdir -p "$top"
  mount --bind "/.rig-host-tmp/${top#/tmp/}" "$top" || echo "rig: cannot keep $top"
done
mount -t tmpfs tmpfs /run
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
# The input layer, the HID drivers the tests' devices need (the generic one only: the vendor
# drivers are not loaded, so every HID device, Logitech's too, is the generic driver's), the USB
# host controller and the virtio input devices.
for m in evdev uinput uhid hid-generic usbhid xhci-pci virtio_input; do
  modprobe "$m" || echo "rig: cannot load $m"
done
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
echo rig-booted
sh "$script" </dev/null 2>&1
status=$?
echo "rig-exit-status $status"
sync
echo o >/proc/sysrq-trigger
sleep 5
