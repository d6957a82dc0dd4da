#!/usr/bin/env python3
"""A QEMU machine running Debian's stock kernel over this machine's own root file system.

The kernel and its modules are the installed `linux-image-amd64` package's. A small busybox
initramfs loads the 9p and overlay modules, mounts this machine's `/` read-only over 9p with a
tmpfs overlay, and switches to it; `guest-init.sh` then loads the input modules and runs a
command as root. The project's build and every installed package are at the same paths inside.

Input comes from outside: a virtio mouse and keyboard and, on an xHCI bus, a USB mouse (with a
hidraw node, as a real USB mouse has). The machine's second serial port carries QMP commands
from inside: a program in the machine writes one JSON command a line and reads the answer, so a
test inside presses buttons, turns wheels and plugs mice itself (see `guest.py`).

Everything is bounded in time: the boot, the command, every socket wait; the machine is always
killed at the end. Needs root (the whole root file system is exported).
"""

import argparse
import json
import lzma
import os
import re
import select
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
KERNEL_PACKAGE = "linux-image-amd64"
# Loaded by the initramfs, with their dependencies from modules.dep.
ROOT_MODULES = ["virtio_pci", "9pnet_virtio", "9p", "overlay"]
EXIT_MARKER = "rig-exit-status "
SKIP_STATUS = 77  # CTest's SKIP_RETURN_CODE for the kernel tests


def machine_may_lack(what):
    """Whether a skip for want of `what` is allowed: always on a developer's machine, and in CI
    only where CORVANE_TEST_MAY_LACK (a comma-separated list, "none" for nothing) names it."""
    listed = os.environ.get("CORVANE_TEST_MAY_LACK")
    return listed is None or what in [item.strip() for item in listed.split(",")]


class Unavailable(Exception):
    """What this machine lacks to run the rig at all: the tests skip, naming it."""


class BootFailure(Exception):
    """The machine did not come up or did not finish in time: the tests fail."""


def run_quietly(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)


def installed_kernel():
    """The version, image and module folder of the kernel that linux-image-amd64 installed."""
    if os.geteuid() != 0:
        raise Unavailable("the kernel tests need root (the machine's root file system is exported over 9p)")
    if not shutil.which("qemu-system-x86_64"):
        raise Unavailable("qemu-system-x86_64 is missing (package qemu-system-x86)")
    if not os.path.exists("/bin/busybox"):
        raise Unavailable("/bin/busybox is missing (package busybox-static)")
    depends = run_quietly(["dpkg-query", "-W", "-f=${Status}|${Depends}", KERNEL_PACKAGE])
    if depends.returncode != 0 or "install ok installed" not in depends.stdout:
        raise Unavailable(KERNEL_PACKAGE + " is not installed")
    for name in re.findall(r"(linux-image-[0-9][^ ,|]*)", depends.stdout.split("|", 1)[1]):
        files = run_quietly(["dpkg", "-L", name]).stdout.split()
        for path in files:
            match = re.fullmatch(r"/boot/vmlinuz-(.+)", path)
            if match and os.path.exists(path):
                version = match.group(1)
                modules = "/lib/modules/" + version
                if os.path.exists(os.path.join(modules, "modules.dep")):
                    return version, path, modules
    raise Unavailable("no kernel image of " + KERNEL_PACKAGE + " found in /boot with its modules")


def extract_vmlinux(vmlinuz, cache):
    """The uncompressed ELF image inside a bzImage, booted through its PVH entry (the
    decompressor alone takes most of a minute under emulation). Made once per kernel."""
    target = os.path.join(cache, os.path.basename(vmlinuz).replace("vmlinuz", "vmlinux"))
    if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(vmlinuz):
        return target
    data = open(vmlinuz, "rb").read()
    image = None
    offset = data.find(b"\xfd7zXZ\x00")
    while offset >= 0 and image is None:
        try:
            candidate = lzma.LZMADecompressor(format=lzma.FORMAT_XZ).decompress(data[offset:])
            if candidate.startswith(b"\x7fELF"):
                image = candidate
        except lzma.LZMAError:
            pass
        offset = data.find(b"\xfd7zXZ\x00", offset + 1)
    if image is None:
        import gzip
        offset = data.find(b"\x1f\x8b\x08")
        while offset >= 0 and image is None:
            try:
                candidate = gzip.decompress(data[offset:])
                if candidate.startswith(b"\x7fELF"):
                    image = candidate
            except (OSError, EOFError):
                pass
            offset = data.find(b"\x1f\x8b\x08", offset + 1)
    if image is None:
        raise Unavailable("cannot find the uncompressed kernel inside " + vmlinuz + " (neither xz nor gzip)")
    os.makedirs(cache, exist_ok=True)
    partial = "%s.part-%d" % (target, os.getpid())  # runs sharing the cache may make it at once
    with open(partial, "wb") as out:
        out.write(image)
    os.replace(partial, target)
    return target


def module_order(modules_dir, names):
    """The module files to load for `names`, dependencies first; built-in ones left out."""
    deps = {}
    by_name = {}
    with open(os.path.join(modules_dir, "modules.dep")) as f:
        for line in f:
            path, _, rest = line.partition(":")
            deps[path] = rest.split()
            base = os.path.basename(path).split(".ko")[0].replace("-", "_")
            by_name[base] = path
    order = []

    def visit(path):
        if path in order:
            return
        for dep in deps.get(path, []):
            visit(dep)
        order.append(path)

    for name in names:
        path = by_name.get(name.replace("-", "_"))
        if path:
            visit(path)
    return order


def cpio_newc(entries):
    """A newc cpio archive of (name, mode, data, rdev) entries."""
    out = bytearray()
    for ino, (name, mode, data, rdev) in enumerate(entries + [("TRAILER!!!", 0, b"", (0, 0))], start=1):
        encoded = name.encode() + b"\0"
        header = "070701" + "".join("%08X" % v for v in (
            ino, mode, 0, 0, 1, 0, len(data), 0, 0, rdev[0], rdev[1], len(encoded), 0))
        out += header.encode() + encoded
        out += b"\0" * ((4 - len(out) % 4) % 4)
        out += data
        out += b"\0" * ((4 - len(out) % 4) % 4)
    return bytes(out)


INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for m in $(cat /modules/order); do insmod /modules/$m || echo "rig: cannot load $m"; done
mkdir -p /lower /rw /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=262144 root /lower || echo "rig: cannot mount the root over 9p"
mount -t tmpfs -o size=2g tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work /newroot || echo "rig: cannot mount the overlay"
init=$(sed -n 's/.*rig\.init=\([^ ]*\).*/\1/p' /proc/cmdline)
mount --move /dev /newroot/dev
mount --move /proc /newroot/proc
mount --move /sys /newroot/sys
exec switch_root /newroot /bin/sh "$init"
"""


def make_initramfs(modules_dir, cache, version):
    """The busybox initramfs with the root file system's modules; made once per kernel."""
    target = os.path.join(cache, "initramfs-%s.cpio" % version)
    sources = [__file__, "/bin/busybox", os.path.join(modules_dir, "modules.dep")]
    if os.path.exists(target) and all(os.path.getmtime(target) >= os.path.getmtime(s) for s in sources):
        return target
    entries = []
    for d in ("bin", "dev", "proc", "sys", "modules"):
        entries.append((d, stat.S_IFDIR | 0o755, b"", (0, 0)))
    entries.append(("dev/console", stat.S_IFCHR | 0o600, b"", (5, 1)))
    entries.append(("bin/busybox", stat.S_IFREG | 0o755, open("/bin/busybox", "rb").read(), (0, 0)))
    entries.append(("init", stat.S_IFREG | 0o755, INIT.encode(), (0, 0)))
    names = []
    for path in module_order(modules_dir, ROOT_MODULES):
        name = os.path.basename(path)
        data = open(os.path.join(modules_dir, path), "rb").read()
        if name.endswith(".xz"):
            data, name = lzma.decompress(data), name[:-3]
        names.append(name)
        entries.append(("modules/" + name, stat.S_IFREG | 0o644, data, (0, 0)))
    entries.append(("modules/order", stat.S_IFREG | 0o644, ("\n".join(names) + "\n").encode(), (0, 0)))
    os.makedirs(cache, exist_ok=True)
    partial = "%s.part-%d" % (target, os.getpid())  # runs sharing the cache may make it at once
    with open(partial, "wb") as out:
        out.write(cpio_newc(entries))
    os.replace(partial, target)
    return target


def kvm_works(cache, vmlinux, initramfs):
    """Whether KVM boots this kernel here: a short probe, remembered per kernel. Where
    /dev/kvm is missing, or the probe does not reach the root file system in time, the
    machine runs under QEMU's software emulation."""
    if not os.access("/dev/kvm", os.R_OK | os.W_OK):
        return False
    remembered = os.path.join(cache, "kvm-" + os.path.basename(vmlinux))
    if os.path.exists(remembered):
        return open(remembered).read().strip() == "yes"
    with tempfile.TemporaryDirectory(prefix="rig-kvm-") as folder:
        script = os.path.join(folder, "probe.sh")
        with open(script, "w") as f:
            f.write("echo kvm-probe-ok\n")
        try:
            machine = Machine(vmlinux, initramfs, accel="kvm", extra_devices=False)
            output, status = machine.run(script, timeout=25)
            works = status == 0 and "kvm-probe-ok" in output
        except BootFailure:
            works = False
    with open(remembered, "w") as f:
        f.write("yes\n" if works else "no\n")
    return works


class Machine:
    """One boot: start, let the command inside run (relaying its QMP requests), collect."""

    def __init__(self, vmlinux, initramfs, accel="tcg", memory=2048, cpus=2, extra_devices=True, log=None):
        self.vmlinux = vmlinux
        self.initramfs = initramfs
        self.accel = accel
        self.memory = memory
        self.cpus = cpus
        self.extra_devices = extra_devices
        self.log = log
        self.boot_seconds = None

    def command(self, folder, script):
        init = os.path.join(HERE, "guest-init.sh")
        line = "console=ttyS0 panic=-1 quiet loglevel=3 rig.init=%s rig.script=%s" % (init, script)
        cmd = [
            "qemu-system-x86_64", "-nodefaults", "-display", "none", "-no-reboot",
            "-machine", "pc", "-accel", self.accel, "-cpu", "max" if self.accel == "tcg" else "host",
            "-smp", str(self.cpus), "-m", str(self.memory),
            "-kernel", self.vmlinux, "-initrd", self.initramfs, "-append", line,
            "-fsdev", "local,id=root,path=/,security_model=none,readonly=on,multidevs=remap",
            "-device", "virtio-9p-pci,fsdev=root,mount_tag=root",
            "-chardev", "stdio,id=console,signal=off", "-serial", "chardev:console",
            "-chardev", "socket,id=relay,path=%s/relay.sock,server=on,wait=off" % folder,
            "-serial", "chardev:relay",
            "-qmp", "unix:%s/qmp.sock,server=on,wait=off" % folder,
        ]
        if self.extra_devices:
            cmd += [
                "-device", "virtio-mouse-pci,id=virtio-mouse",
                "-device", "virtio-keyboard-pci,id=virtio-keyboard",
                "-device", "qemu-xhci,id=xhci",
                "-device", "usb-mouse,bus=xhci.0,id=usb-mouse",
            ]
        return cmd

    def run(self, script, timeout):
        """Runs `script` (a shell script, visible at its path inside) and answers its output
        and exit status. The whole run, boot included, is bounded by `timeout` seconds."""
        folder = tempfile.mkdtemp(prefix="rig-")
        started = time.monotonic()
        deadline = started + timeout
        process = subprocess.Popen(self.command(folder, script), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        output = bytearray()
        errors = bytearray()
        status = None
        qmp = relay = None
        try:
            qmp = QmpConnection(os.path.join(folder, "qmp.sock"), deadline)
            relay = connect_unix(os.path.join(folder, "relay.sock"), deadline)
            pending = bytearray()
            streams = {process.stdout.fileno(): output, process.stderr.fileno(): errors}
            while status is None:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise BootFailure("the machine did not finish within %d s" % timeout)
                ready, _, _ = select.select(list(streams) + [relay.fileno()], [], [], min(remaining, 1.0))
                for fd in ready:
                    if fd == relay.fileno():
                        data = relay.recv(65536)
                        if not data:
                            continue
                        pending += data
                        while b"\n" in pending:
                            line, _, rest = pending.partition(b"\n")
                            pending = bytearray(rest)
                            if line.strip():
                                answer = qmp.call(json.loads(line), deadline)
                                relay.sendall(json.dumps(answer).encode() + b"\n")
                        continue
                    data = os.read(fd, 65536)
                    if not data:
                        del streams[fd]
                        continue
                    streams[fd] += data
                    if fd == process.stdout.fileno():
                        if self.log:
                            self.log.write(data.decode(errors="replace"))
                            self.log.flush()
                        if self.boot_seconds is None and b"rig-booted" in output:
                            self.boot_seconds = time.monotonic() - started
                        match = re.search(rb"\n" + EXIT_MARKER.encode() + rb"(\d+)\r?\n", output)
                        if match:
                            status = int(match.group(1))
                if process.stdout.fileno() not in streams and status is None:
                    raise BootFailure("the machine stopped before its command ended (exit %s): %s" % (
                        process.poll(), errors.decode(errors="replace")[-2000:]))
        finally:
            for connection in (qmp, relay):
                if connection:
                    connection.close()
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            shutil.rmtree(folder, ignore_errors=True)
        text = output.decode(errors="replace").replace("\r\n", "\n")
        text = text[:text.rfind(EXIT_MARKER)] if EXIT_MARKER in text else text
        return text, status


def connect_unix(path, deadline):
    while True:
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            return s
        except OSError:
            s.close()
            if time.monotonic() > deadline:
                raise BootFailure("QEMU never opened " + path)
            time.sleep(0.02)


class QmpConnection:
    def __init__(self, path, deadline):
        self.socket = connect_unix(path, deadline)
        self.buffer = b""
        self.read_message(deadline)  # the greeting
        self.call({"execute": "qmp_capabilities"}, deadline)

    def read_message(self, deadline):
        while b"\n" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise BootFailure("QMP did not answer in time")
            ready, _, _ = select.select([self.socket], [], [], remaining)
            if ready:
                data = self.socket.recv(65536)
                if not data:
                    raise BootFailure("QMP closed")
                self.buffer += data
        line, _, self.buffer = self.buffer.partition(b"\n")
        return json.loads(line)

    def call(self, command, deadline):
        self.socket.sendall(json.dumps(command).encode() + b"\n")
        while True:
            message = self.read_message(deadline)
            if "return" in message or "error" in message:
                return message

    def close(self):
        self.socket.close()


def prepare(cache):
    version, vmlinuz, modules = installed_kernel()
    vmlinux = extract_vmlinux(vmlinuz, cache)
    initramfs = make_initramfs(modules, cache, version)
    accel = "kvm" if kvm_works(cache, vmlinux, initramfs) else "tcg"
    return vmlinux, initramfs, accel


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cache", required=True, help="folder for the extracted kernel and the initramfs")
    parser.add_argument("--timeout", type=float, default=240, help="seconds for the whole run")
    parser.add_argument("--cpus", type=int, default=2)
    parser.add_argument("--quiet", action="store_true", help="print the output only at the end")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="command to run inside, as root")
    args = parser.parse_args()
    args.cache = os.path.abspath(args.cache)
    try:
        vmlinux, initramfs, accel = prepare(args.cache)
    except Unavailable as missing:
        if not machine_may_lack("kernel"):
            # As the other tests' skip policy: CI names what its machine truly lacks.
            print("FAILED: the kernel tests cannot run here: %s (this machine should run them: "
                  "CORVANE_TEST_MAY_LACK=%s does not list kernel)" % (missing, os.environ["CORVANE_TEST_MAY_LACK"]))
            return 1
        print("SKIPPED: the kernel tests cannot run here: %s" % missing)
        return SKIP_STATUS
    folder = tempfile.mkdtemp(prefix="rig-script-", dir=args.cache)
    try:
        script = os.path.join(folder, "run.sh")
        with open(script, "w") as f:
            f.write("cd %s\nexec %s\n" % (shquote(os.getcwd()), " ".join(shquote(a) for a in args.command)))
        machine = Machine(vmlinux, initramfs, accel=accel, cpus=args.cpus, log=None if args.quiet else sys.stdout)
        started = time.monotonic()
        try:
            output, status = machine.run(script, args.timeout)
        except BootFailure as failure:
            print("FAILED: %s" % failure)
            return 1
        if args.quiet:
            sys.stdout.write(output)
        print("rig: %s, booted in %.1f s, ran in %.1f s, exit status %d" % (
            accel, machine.boot_seconds or -1, time.monotonic() - started, status))
        return status
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def shquote(text):
    return "'" + text.replace("'", "'\\''") + "'"


if __name__ == "__main__":
    sys.exit(main())
