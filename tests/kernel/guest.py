"""What the kernel tests use inside the rig's machine: QEMU's input and hot-plug (QMP through
the machine's second serial port, relayed by machine.py), evdev readers and grab probes, uinput
devices of the tests' own, and the program under test in a private home. Every wait has a time
limit."""

import array
import errno
import fcntl
import json
import os
import re
import select
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time
import tty

# --- linux/input.h, linux/input-event-codes.h, linux/uinput.h ---------------------------------
EV_SYN, EV_KEY, EV_REL, EV_ABS, EV_MSC = 0x00, 0x01, 0x02, 0x03, 0x04
SYN_REPORT = 0
SYN_DROPPED = 3
MSC_SCAN = 0x04
REL_X, REL_Y, REL_HWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES = 0x00, 0x01, 0x06, 0x08, 0x0B, 0x0C
BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA = 0x110, 0x111, 0x112, 0x113, 0x114
BTN_BACK, BTN_TASK, BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY40 = 0x116, 0x117, 0x2C0, 0x2E7
BTN_TOOL_FINGER, BTN_TOUCH, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP = 0x145, 0x14A, 0x14D, 0x14E
KEY_ESC, KEY_1, KEY_4, KEY_A, KEY_B, KEY_C = 1, 2, 5, 30, 48, 46
KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA, KEY_RIGHTMETA = 29, 42, 56, 125, 126
ABS_X, ABS_Y, ABS_MT_SLOT, ABS_MT_POSITION_X, ABS_MT_POSITION_Y, ABS_MT_TRACKING_ID, ABS_MT_PRESSURE = (
    0x00, 0x01, 0x2F, 0x35, 0x36, 0x39, 0x3A)
INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD = 0x00, 0x02
BUS_USB, BUS_BLUETOOTH, BUS_I2C = 0x03, 0x05, 0x18

EVENT = struct.Struct("llHHi")
EVIOCSCLOCKID = 0x400445A0
EVIOCGRAB = 0x40044590
CLOCK_MONOTONIC = 1


def EVIOCGKEY(length):
    return 0x80000000 | (length << 16) | (ord("E") << 8) | 0x18


UI_DEV_CREATE, UI_DEV_DESTROY = 0x5501, 0x5502
UI_DEV_SETUP = 0x405C5503
UI_ABS_SETUP = 0x401C5504
UI_SET_EVBIT, UI_SET_KEYBIT, UI_SET_RELBIT, UI_SET_ABSBIT, UI_SET_MSCBIT, UI_SET_PROPBIT = (
    0x40045564, 0x40045565, 0x40045566, 0x40045567, 0x40045568, 0x4004556E)

POSTING = "Corvane virtual input"
VIRTIO_MOUSE = "QEMU Virtio Mouse"
USB_MOUSE = "QEMU QEMU USB Mouse"


def mirror(name):
    return "Corvane mirror of " + name


class Failure(AssertionError):
    pass


def wait_until(predicate, timeout, what, interval=0.02):
    """Polls `predicate` every `interval` seconds until it is true or `timeout` seconds pass
    (then fails naming `what`)."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


# --- QEMU, from inside -------------------------------------------------------------------------
class Qemu:
    """QMP commands through the machine's second serial port (machine.py relays them)."""

    def __init__(self, port="/dev/ttyS1"):
        self.fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
        self.handlers = {}  # device id -> QEMU's mouse handler number
        tty.setraw(self.fd)
        attributes = termios.tcgetattr(self.fd)
        attributes[3] &= ~termios.ECHO
        termios.tcsetattr(self.fd, termios.TCSANOW, attributes)
        self.buffer = b""

    def call(self, execute, timeout=20, **arguments):
        command = {"execute": execute}
        if arguments:
            command["arguments"] = arguments
        os.write(self.fd, json.dumps(command).encode() + b"\n")
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure("QEMU did not answer %s in time" % execute)
            ready, _, _ = select.select([self.fd], [], [], remaining)
            if ready:
                self.buffer += os.read(self.fd, 65536)
        line, _, self.buffer = self.buffer.partition(b"\n")
        answer = json.loads(line)
        if "error" in answer:
            raise Failure("QEMU refused %s: %s" % (execute, answer["error"].get("desc")))
        return answer["return"]

    def hmp(self, text):
        return self.call("human-monitor-command", **{"command-line": text})

    MOUSE_NAMES = {"virtio-mouse": "QEMU Virtio Mouse", "usb-mouse": "QEMU HID Mouse"}

    def mice(self):
        """QEMU's mouse handlers by number: "* Mouse #2: QEMU Virtio Mouse"."""
        found = {}
        for line in self.hmp("info mice").splitlines():
            if "Mouse #" in line:
                number, _, name = line.split("#", 1)[1].partition(":")
                found[int(number)] = name.strip()
        return found

    def select_mouse(self, qom_id):
        """Makes this mouse the one that receives input: QEMU 7.2 refuses input-send-event's
        `device` for a mouse no display owns, so the monitor's mouse_set."""
        if qom_id not in self.handlers:
            # The machine's own mice: the first handler of their name (those plugged later come
            # after them, and are remembered when plugged).
            numbers = [n for n, name in self.mice().items() if name == self.MOUSE_NAMES.get(qom_id)]
            if numbers:
                self.handlers[qom_id] = min(numbers)
        if qom_id not in self.handlers:
            raise Failure("no mouse of QEMU is device %s" % qom_id)
        self.hmp("mouse_set %d" % self.handlers[qom_id])

    def input(self, qom_id, events):
        self.select_mouse(qom_id)
        self.call("input-send-event", events=events)

    def button(self, qom_id, button, down):
        self.input(qom_id, [{"type": "btn", "data": {"down": down, "button": button}}])

    def click(self, qom_id, button):
        self.button(qom_id, button, True)
        self.button(qom_id, button, False)

    def move(self, qom_id, dx, dy):
        self.input(qom_id, [{"type": "rel", "data": {"axis": "x", "value": dx}},
                            {"type": "rel", "data": {"axis": "y", "value": dy}}])

    def key(self, qcode, down):
        self.call("input-send-event", events=[{"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": qcode}}}])

    def plug(self, driver, qom_id, **properties):
        """Plugs a device in; a mouse is told apart from others of its name by the handler
        number it adds."""
        before = set(self.mice())
        self.call("device_add", driver=driver, id=qom_id, **properties)
        if "mouse" in driver:
            added = wait_until(lambda: set(self.mice()) - before, 30, "QEMU's handler of " + qom_id)
            self.handlers[qom_id] = max(added)

    def unplug(self, qom_id):
        self.call("device_del", id=qom_id)
        self.handlers.pop(qom_id, None)


# --- evdev ---------------------------------------------------------------------------------------
def input_devices():
    """Event nodes by device name (the latest node of a name last)."""
    found = []
    for entry in os.listdir("/sys/class/input"):
        if not entry.startswith("event"):
            continue
        try:
            with open("/sys/class/input/%s/device/name" % entry) as f:
                name = f.read().strip()
        except OSError:
            continue
        found.append((int(entry[5:]), name, "/dev/input/" + entry))
    return sorted(found)


def nodes_named(name):
    return [node for _, n, node in input_devices() if n == name]


def node_of(name, timeout=30):
    """The event node of the device with this name, once it exists (and its node too)."""
    def find():
        nodes = [n for n in nodes_named(name) if os.path.exists(n)]
        return nodes[-1] if nodes else None
    return wait_until(find, timeout, "the input device %r" % name)


def keys_down(node):
    """The key and button codes the device holds down now."""
    fd = os.open(node, os.O_RDONLY | os.O_NONBLOCK)
    try:
        buffer = array.array("B", bytes(96))
        fcntl.ioctl(fd, EVIOCGKEY(len(buffer)), buffer, True)
    finally:
        os.close(fd)
    return [i * 8 + b for i, byte in enumerate(buffer) for b in range(8) if byte & (1 << b)]


def held(node):
    """Whether a reader of the device holds its grab (the program: nothing else here grabs), as
    the kernel tells: a grab through a descriptor of our own fails with EBUSY while another
    holds one. Where it succeeds the device was free and is let go at once, having been taken
    from the desktop between the two calls (another reader's grab waits while either call runs,
    and fails only if it comes between them). A device gone is held by no one."""
    try:
        fd = os.open(node, os.O_RDONLY | os.O_NONBLOCK)
    except OSError as failure:
        if failure.errno in (errno.ENOENT, errno.ENODEV):
            return False
        raise
    try:
        try:
            fcntl.ioctl(fd, EVIOCGRAB, 1)
        except OSError as failure:
            if failure.errno == errno.EBUSY:
                return True
            if failure.errno == errno.ENODEV:
                return False
            raise
        try:
            fcntl.ioctl(fd, EVIOCGRAB, 0)
        except OSError:
            pass  # gone meanwhile: the close lets go all the same
        return False
    finally:
        os.close(fd)


# How often a wait asks the kernel whether a device is held: each ask that finds it free holds
# it for a moment, which another reader's grab must not meet (it would fail); seldom enough
# that one practically never does, often enough for the waits.
HELD_INTERVAL = 0.1


def wait_held(nodes, timeout, what, wanted=True):
    """Waits until one of the devices (a node, or several) is held (`wanted`), or until none is."""
    nodes = [nodes] if isinstance(nodes, str) else list(nodes)
    if wanted:
        return wait_until(lambda: any(held(n) for n in nodes), timeout, what, interval=HELD_INTERVAL)
    return wait_until(lambda: not any(held(n) for n in nodes), timeout, what, interval=HELD_INTERVAL)


class Recorder:
    """Reads a device's records as they arrive (monotonic times), on a thread of its own, until
    stopped or the device goes away. Never grabs."""

    def __init__(self, node):
        self.node = node
        self.fd = os.open(node, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.ioctl(self.fd, EVIOCSCLOCKID, struct.pack("i", CLOCK_MONOTONIC))
        self.records = []  # (seconds, type, code, value)
        self.gone = False
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while not self.stopping:
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(self.fd, EVENT.size * 64)
            except BlockingIOError:
                continue
            except OSError:
                self.gone = True
                return
            if not data:
                self.gone = True
                return
            with self.lock:
                for sec, usec, type_, code, value in EVENT.iter_unpack(data):
                    self.records.append((sec + usec / 1e6, type_, code, value))

    def take(self):
        """The records since the last take, as (type, code, value)."""
        with self.lock:
            taken, self.records = self.records, []
        return [r[1:] for r in taken]

    def take_timed(self):
        with self.lock:
            taken, self.records = self.records, []
        return taken

    def count(self):
        with self.lock:
            return len(self.records)

    def settle(self, quiet=1.0, timeout=30):
        """Waits until nothing has arrived for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = -1
        since = time.monotonic()
        while time.monotonic() < deadline:
            n = self.count()
            if n != last:
                last, since = n, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            time.sleep(0.02)
        raise Failure("%s kept sending for %.0f s" % (self.node, timeout))

    def take_until(self, enough, timeout=60, quiet=1.5):
        """What arrives from now (a wheel's turn the program posts, say), once `enough` of it has
        arrived and nothing more comes for `quiet` seconds; what fell short is told, not raised."""
        records = []

        def done():
            records.extend(self.take())
            return enough(records)
        try:
            wait_until(done, timeout, "")
        except Failure:
            print("%s fell short within %.0f s: %s" % (self.node, timeout, describe(records)))
        self.settle(quiet)
        return records + self.take()

    def wait_for(self, record, timeout=30):
        """Waits until a (type, code, value) record has arrived (kept for take())."""
        def seen():
            with self.lock:
                return any(r[1:] == record for r in self.records)
        wait_until(seen, timeout, "%s on %s" % (describe([record]), self.node))

    def close(self):
        self.stopping = True
        self.thread.join(2)
        os.close(self.fd)


def frames(records):
    """Records split into reports, each ending at its SYN_REPORT."""
    out, current = [], []
    for r in records:
        current.append(r)
        if r[0] == EV_SYN and r[1] == SYN_REPORT:
            out.append(current)
            current = []
    if current:
        out.append(current)
    return out


def key_reports(records):
    """The reports as lists of (code, value) of their key records."""
    return [[(r[1], r[2]) for r in f if r[0] == EV_KEY] for f in frames(records)]


NAMES = {(EV_SYN, SYN_REPORT): "SYN", (EV_MSC, MSC_SCAN): "MSC_SCAN"}
for _name, _code in list(globals().items()):
    if _name.startswith(("KEY_", "BTN_")) and isinstance(_code, int):
        NAMES.setdefault((EV_KEY, _code), _name)
    elif _name.startswith("REL_") and isinstance(_code, int):
        NAMES.setdefault((EV_REL, _code), _name)


def describe(records):
    return ", ".join("%s %d" % (NAMES.get((t, c), "%d:%d" % (t, c)), v) for t, c, v in records)


def still_held(records):
    """The key codes a reader of these records would take as still held at their end."""
    held = set()
    for t, c, v in records:
        if t == EV_KEY:
            if v:
                held.add(c)
            else:
                held.discard(c)
    return sorted(held)


# --- uinput devices of the tests' own -----------------------------------------------------------
class UinputDevice:
    def __init__(self, name, bus, vendor, product, keys=(), rel=(), absolute=None, properties=(), msc=()):
        self.fd = os.open("/dev/uinput", os.O_WRONLY | os.O_NONBLOCK)
        self.name = name
        if keys:
            fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_KEY)
            for k in keys:
                fcntl.ioctl(self.fd, UI_SET_KEYBIT, k)
        if rel:
            fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_REL)
            for r in rel:
                fcntl.ioctl(self.fd, UI_SET_RELBIT, r)
        if msc:
            fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_MSC)
            for m in msc:
                fcntl.ioctl(self.fd, UI_SET_MSCBIT, m)
        if absolute:
            fcntl.ioctl(self.fd, UI_SET_EVBIT, EV_ABS)
            for code, (low, high, resolution) in absolute.items():
                fcntl.ioctl(self.fd, UI_SET_ABSBIT, code)
                fcntl.ioctl(self.fd, UI_ABS_SETUP, struct.pack("Hxxiiiiii", code, 0, low, high, 0, 0, resolution))
        for p in properties:
            fcntl.ioctl(self.fd, UI_SET_PROPBIT, p)
        fcntl.ioctl(self.fd, UI_DEV_SETUP, struct.pack("HHHH80sI", bus, vendor, product, 1, name.encode(), 0))
        fcntl.ioctl(self.fd, UI_DEV_CREATE)
        self.node = node_of(name)

    def send(self, records):
        """One report: the records and their SYN_REPORT."""
        data = b"".join(EVENT.pack(0, 0, t, c, v) for t, c, v in list(records) + [(EV_SYN, SYN_REPORT, 0)])
        os.write(self.fd, data)

    def destroy(self):
        if self.fd >= 0:
            fcntl.ioctl(self.fd, UI_DEV_DESTROY)
            os.close(self.fd)
            self.fd = -1


def keyboard(name="Kernel Test Keyboard"):
    return UinputDevice(name, BUS_USB, 0x04D9, 0x1503, keys=range(KEY_ESC, KEY_RIGHTMETA + 1))


def touchpad(name="Kernel Test Touchpad"):
    return UinputDevice(
        name, BUS_I2C, 0x06CB, 0xCD7D,
        keys=(BTN_LEFT, BTN_TOOL_FINGER, BTN_TOUCH, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP),
        absolute={ABS_X: (0, 1200, 12), ABS_Y: (0, 800, 12), ABS_MT_SLOT: (0, 4, 0),
                  ABS_MT_POSITION_X: (0, 1200, 12), ABS_MT_POSITION_Y: (0, 800, 12),
                  ABS_MT_TRACKING_ID: (0, 65535, 0), ABS_MT_PRESSURE: (0, 255, 0)},
        properties=(INPUT_PROP_POINTER, INPUT_PROP_BUTTONPAD))


# --- the program -------------------------------------------------------------------------------
class Program:
    """The program under test as a user runs it, as root (or as `user`, an ordinary user's name,
    who is then given the home), in a private home whose configuration the case wrote first."""

    def __init__(self, build, home, env=None, user=None):
        self.build = build
        self.home = home
        self.log_path = os.path.join(home, "corvane.log")
        environment = dict(os.environ)
        environment.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            "QT_QPA_PLATFORM": "offscreen",
            "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        })
        environment.pop("DISPLAY", None)
        environment.update(env or {})
        os.makedirs(environment["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.log = open(self.log_path, "wb")
        account = {}
        if user:
            import pwd
            entry = pwd.getpwnam(user)
            subprocess.run(["chown", "-R", "%d:%d" % (entry.pw_uid, entry.pw_gid), home], check=True)
            environment.update({"USER": user, "LOGNAME": user})
            # The user's groups as a login gives them.
            account = {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": os.getgrouplist(user, entry.pw_gid)}
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.path.join(build, "ui/main/corvane")], env=environment,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                        **account)

    def wait_ready(self, mirrors, timeout=180):
        """Waits until the program posts and has grabbed each named device through its mirror."""
        node_of(POSTING, timeout)
        for name in mirrors:
            node_of(mirror(name), timeout)
            source = nodes_named(name)
            wait_held(source, timeout, "the program's grab of " + name)
        return time.monotonic() - self.started

    def main_thread_seconds(self):
        """The processor time the program's main thread (its main queue) has used so far."""
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime

    def wait_idle(self, window=1.0, share=0.2, timeout=120):
        """Waits until the main thread, which runs the main queue, has spent less than `share`
        of a `window` working: the start and whatever came before have settled."""
        def idle():
            before = self.main_thread_seconds()
            time.sleep(window)
            return self.main_thread_seconds() - before < share * window
        wait_until(idle, timeout, "the program's main queue to be idle", interval=0)

    def log_text(self):
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self, sig=signal.SIGTERM, timeout=120):
        """Signals the program and answers its exit status once it has ended."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the program did not end within %d s of signal %d" % (timeout, sig))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


# --- an X server with libinput -----------------------------------------------------------------
XORG_CONFIG = """Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 16384
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
  EndSubSection
EndSection
%(devices)sSection "ServerLayout"
  Identifier "layout"
  Screen "screen"
%(layout)sEndSection
"""


# The test client's windows cover the screen, whatever the pointer's place on it.
OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <applications><application class="CorvaneTestClient"><maximized>yes</maximized></application></applications>
</openbox_config>
"""


def x_display(server):
    """Xlib (ctypes) and a display connection to `server`, for the caller to close."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(server.display.encode())
    if not display:
        raise Failure("cannot open the X display " + server.display)
    return x11, display


class XServer:
    """Xorg with the dummy video driver and the libinput input driver on the given event nodes.
    There is no udev daemon in the machine: the properties libinput asks udev for are written
    into udev's database as the daemon would."""

    def __init__(self, nodes, display=":5", timeout=90):
        self.folder = tempfile.mkdtemp(prefix="xorg-", dir="/tmp")
        self.display = display
        os.makedirs("/run/udev/data", exist_ok=True)
        devices = layout = ""
        for i, node in enumerate(nodes):
            rdev = os.stat(node).st_rdev
            with open("/run/udev/data/c%d:%d" % (os.major(rdev), os.minor(rdev)), "w") as f:
                f.write("I:1\nE:ID_INPUT=1\nE:ID_INPUT_KEY=1\nE:ID_INPUT_KEYBOARD=1\nE:ID_INPUT_MOUSE=1\nG:seat\n")
            # The kernel's key codes as a desktop keymaps them (the server's own default rules
            # number keys otherwise: Super would be no modifier).
            devices += ('Section "InputDevice"\n  Identifier "input%d"\n  Driver "libinput"\n  Option "Device" "%s"\n'
                        '  Option "XkbRules" "evdev"\n  Option "XkbModel" "pc105"\n  Option "XkbLayout" "us"\n'
                        'EndSection\n') % (i, node)
            layout += '  InputDevice "input%d"\n' % i
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_CONFIG % {"devices": devices, "layout": layout})
        self.watchers = []
        self.processes = []
        self.run_xorg(config, timeout)

    def run_xorg(self, config, timeout):
        """Starts Xorg on `self.display` with the configuration file `config` (and a folder of
        its own for more) and waits for its socket; stops it and fails when it ends first."""
        os.makedirs(os.path.join(self.folder, "conf.d"))
        self.log = os.path.join(self.folder, "Xorg.log")
        self.process = subprocess.Popen(
            ["Xorg", self.display, "-config", config, "-configdir", os.path.join(self.folder, "conf.d"), "-logfile",
             self.log, "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket_path = "/tmp/.X11-unix/X" + self.display[1:]
        try:
            wait_until(lambda: os.path.exists(socket_path) or self.process.poll() is not None, timeout, "Xorg to start")
            if self.process.poll() is not None:
                raise Failure("Xorg ended at start:\n" + self.log_text()[-3000:])
        except Failure:
            self.stop()
            raise

    def environment(self):
        return dict(os.environ, DISPLAY=self.display)

    def root_property(self, name):
        """A property of the root window as xprop prints it ("" when it has none)."""
        answer = subprocess.run(["xprop", "-root", name], env=self.environment(), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, timeout=30)
        # "NAME(TYPE) = value" or "NAME(TYPE): window id # 0x…"; "NAME:  not found." when unset.
        found = re.match(r"^\S+\(\w+\)\s*[:=]\s*(.*)$", answer.stdout.strip())
        return found.group(1) if found else ""

    def start_window_manager(self, timeout=90):
        """openbox, focusing each new window; the tests' own client windows fill the screen."""
        folder = os.path.join(self.folder, "openbox")
        os.makedirs(folder, exist_ok=True)
        config = os.path.join(folder, "rc.xml")
        with open(config, "w") as f:
            f.write(OPENBOX_CONFIG)
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable", "--config-file", config],
            env=dict(self.environment(), HOME=folder, XDG_CONFIG_HOME=folder),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: self.root_property("_NET_SUPPORTING_WM_CHECK"), timeout, "openbox to manage the display")

    def open_window(self, client, title, timeout=90):
        """A window of the tests' X client (filling the screen, with its process id), once it is
        the active window."""
        process = subprocess.Popen([client, "--title", title], env=self.environment(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(process)
        window = int(process.stdout.readline().split()[0], 16)
        if process.stdout.readline().strip() != "ready":
            raise Failure("the X client did not open its window")
        asked = [time.monotonic()]

        def active():
            if self.root_property("_NET_ACTIVE_WINDOW").endswith("%x" % window):
                return True
            # A window manager may keep the focus where it was (a busy machine's clock makes a
            # new window look late): asked to activate it now and then, as a pager would.
            if time.monotonic() - asked[0] > 10:
                asked[0] = time.monotonic()
                subprocess.run(["wmctrl", "-i", "-a", "0x%x" % window], env=self.environment(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
            return False
        wait_until(active, timeout, "the X client's window to be active")
        return window

    def log_text(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def watch_keys(self):
        watcher = KeyWatcher(self.display)
        self.watchers.append(watcher)
        return watcher

    def watch_pointer(self):
        watcher = PointerWatcher(self.display)
        self.watchers.append(watcher)
        return watcher

    def watch_client_keys(self, window):
        watcher = ClientKeys(self.display, window)
        self.watchers.append(watcher)
        return watcher

    def stop(self):
        for w in getattr(self, "watchers", []):
            w.stop()
        for p in reversed(getattr(self, "processes", [])):
            if p.poll() is None:
                p.kill()
                p.wait()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class KeyWatcher:
    """`xinput test-xi2 --root`: the key presses and releases the X server delivers, as
    ("KeyPress" or "KeyRelease", X key code), each once (from its physical device), and, as
    applications get them (from the master keyboard, whose state all keyboards share), with
    their modifier state (`read_with_modifiers`). X hands the master's events to the first
    window from the focus up that a client selects them on: where a client selects key events
    on the focused window (`ClientKeys`), none reach the root, and `read_with_modifiers` has
    none."""

    SUPER = 0x40  # Mod4, where X's default keymap puts the Super keys

    def __init__(self, display):
        self.process = subprocess.Popen(["stdbuf", "-oL", "xinput", "test-xi2", "--root"], env=dict(os.environ, DISPLAY=display),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.text = b""
        self.events = []
        self.delivered = []  # the master keyboard's: [name, X key code, effective modifiers]
        self.current = None
        self.last = None  # the master's event whose modifiers come next

    def lines(self):
        """The whole lines xinput printed since the last call."""
        try:
            while True:
                data = os.read(self.process.stdout.fileno(), 65536)
                if not data:
                    break
                self.text += data
        except BlockingIOError:
            pass
        while b"\n" in self.text:
            line, _, self.text = self.text.partition(b"\n")
            yield line.decode(errors="replace").strip()

    def read(self):
        for line in self.lines():
            if line.startswith("EVENT type"):
                name = line.split("(")[-1].rstrip(")")
                self.current = {"name": name} if name in ("KeyPress", "KeyRelease") else None
                self.last = None
            elif self.current is not None and line.startswith("device:"):
                device, source = line.split()[1], line.split()[2].strip("()")
                self.current["physical"] = device == source
            elif self.current is not None and line.startswith("detail:"):
                if self.current.get("physical"):
                    self.events.append((self.current["name"], int(line.split()[1])))
                else:
                    self.last = [self.current["name"], int(line.split()[1]), None]
                self.current = None
            elif self.last is not None and line.startswith("modifiers:"):
                # "modifiers: locked 0 latched 0 base 0x40 effective: 0x40"
                self.last[2] = int(line.split()[-1], 0)
                self.delivered.append(tuple(self.last))
                self.last = None
        return list(self.events)

    def read_with_modifiers(self):
        """The master keyboard's key events as (name, X key code, effective modifiers)."""
        self.read()
        return list(self.delivered)

    def clear(self):
        self.read()
        self.events = []
        self.delivered = []
        self.last = None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class ClientKeys(KeyWatcher):
    """`xev -id WINDOW -event keyboard`: the key presses and releases a client that selects them
    on its window receives (the focused window's, as applications get them), as ("KeyPress" or
    "KeyRelease", X key code, modifier state), in order."""

    CONTROL = 0x4

    def __init__(self, display, window):
        self.process = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", "0x%x" % window, "-event", "keyboard"],
                                        env=dict(os.environ, DISPLAY=display), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.text = b""
        self.events = []
        self.current = None

    def read(self):
        # "KeyRelease event, serial 30, synthetic NO, window 0x…," then, two lines on,
        # "    state 0x4, keycode 37 (keysym 0xffe3, Control_L), same_screen YES,".
        for line in self.lines():
            found = re.match(r"^(KeyPress|KeyRelease) event", line)
            if found:
                self.current = found.group(1)
                continue
            found = re.match(r"^state (0x[0-9a-fA-F]+), keycode (\d+) ", line)
            if self.current and found:
                self.events.append((self.current, int(found.group(2)), int(found.group(1), 16)))
                self.current = None
        return list(self.events)

    def clear(self):
        self.read()
        self.events = []


class PointerWatcher(KeyWatcher):
    """`xinput test-xi2 --root`: the buttons the X server delivers, as ("ButtonPress" or
    "ButtonRelease", X button, emulated), and its keys as KeyWatcher's, each once (from its
    physical device), and the raw scroll valuators' motion summed (valuator 3 vertical, 2
    horizontal, 120 a notch on the libinput driver's devices). One client only may select a
    window's button presses: no KeyWatcher beside it."""

    def __init__(self, display):
        super().__init__(display)
        self.buttons = []
        self.keys = []
        self.scrolled = {2: 0.0, 3: 0.0}
        self.valuators = False

    def read(self):
        for line in self.lines():
            if line.startswith("EVENT type"):
                name = line.split("(")[-1].rstrip(")")
                wanted = ("ButtonPress", "ButtonRelease", "KeyPress", "KeyRelease", "RawMotion")
                self.current = {"name": name} if name in wanted else None
                self.valuators = False
            elif self.current is None:
                continue
            elif line.startswith("device:"):
                device, source = line.split()[1], line.split()[2].strip("()")
                self.current["physical"] = device == source
            elif line.startswith("detail:"):
                self.current["detail"] = int(line.split()[1])
            elif line.startswith("flags:"):
                name = self.current["name"]
                if name.startswith("Key") and self.current.get("physical"):
                    self.keys.append((name, self.current["detail"]))
                elif name.startswith("Button") and self.current.get("physical"):
                    self.buttons.append((name, self.current["detail"], "emulated" in line))
            elif line.startswith("valuators:"):
                self.valuators = self.current["name"] == "RawMotion"
            elif self.valuators and re.match(r"^\d+: ", line):
                number, _, rest = line.partition(":")
                raw = re.search(r"\(([-0-9.]+)\)", rest)
                if int(number) in self.scrolled and raw:
                    self.scrolled[int(number)] += float(raw.group(1))
        return list(self.buttons)

    def presses(self, button):
        return sum(1 for name, detail, _ in self.read() if name == "ButtonPress" and detail == button)

    def clear(self):
        self.read()
        self.buttons = []
        self.keys = []
        self.scrolled = {2: 0.0, 3: 0.0}
