"""The kernel cases of what may be lost at the edges of the program's hold on a device, counted
at an X server as a session's (it takes devices as udev announces them, the program's mirrors
and posting device among them, with a udev daemon of its own): a mouse moving as the program
starts and as it is plugged in, and as the program is told to stop; a wheel turned back; a
claimed swipe and an unclaimed scroll on a touchpad. Run inside the rig's machine by cases.py
(the "edges" group)."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from guest import *  # noqa: F401,F403

EDGE_DISPLAY = ":7"
BARE_WHEEL = "Kernel Test Bare Wheel"
# Reports a second of the tests' moving mice, as a USB mouse polled every 8 ms sends them.
REPORT_RATE = 125
# Reports relayed through a mirror before a moving mouse's stream ends: two seconds of motion
# once the program has taken it.
RELAYED_REPORTS = 2 * REPORT_RATE
# The reports that may be lost as the program takes a mouse, or gives it back: the kernel stamps
# a report that comes within the ioctl that starts or ends the grab with the same microsecond as
# the program's last read, so nothing tells whether it reached the desktop from the mouse or
# the program alone. That one is left to the desktop (never mirrored, so never doubled): at most
# it is lost.
LOST_AT_AN_EDGE = 1


def expect(condition, message):
    if not condition:
        raise Failure(message)


def xinput(display, *arguments):
    return subprocess.run(["xinput"] + list(arguments), env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, timeout=60)


def x_devices(display, name):
    """The X server's slave devices of that name (a device may have a keyboard beside its pointer)."""
    found = []
    for line in xinput(display, "list").stdout.splitlines():
        match = re.search(r"↳ (.*?)\s+id=(\d+)\s+\[slave", line)
        if match and match.group(1) == name:
            found.append(int(match.group(2)))
    return found


def buttons_down(display):
    """The buttons X's core pointer (what applications see) holds down."""
    state = xinput(display, "query-state", "Virtual core pointer").stdout
    return [int(b) for b, v in re.findall(r"button\[(\d+)\]=(\w+)", state) if v == "down"]


def warp_pointer(display, x, y):
    """Puts X's pointer at a point of the screen (XWarpPointer), as a person moves it there."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    expect(connection, "cannot open the X display " + display)
    try:
        x11.XWarpPointer(connection, 0, x11.XDefaultRootWindow(connection), 0, 0, 0, 0, x, y)
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


class SessionDesktop(XServer):
    """Xorg as a session runs it: it takes each input device as udev announces it (a udev daemon
    runs for it), so it opens the program's mirrors as the program makes them."""

    def __init__(self, display=EDGE_DISPLAY, timeout=90):
        self.folder = tempfile.mkdtemp(prefix="xorg-", dir="/tmp")
        self.display = display
        self.watchers = []
        self.processes = []
        # The tests' bare wheel (no buttons, no motion: no pointer to the program) is a mouse to
        # the server, as a desktop's own rules make such a wheel one.
        os.makedirs("/run/udev/rules.d", exist_ok=True)
        with open("/run/udev/rules.d/70-kernel-test-bare-wheel.rules", "w") as f:
            f.write('SUBSYSTEM=="input", KERNEL=="event*", ATTRS{name}=="%s", ENV{ID_INPUT}="1", '
                    'ENV{ID_INPUT_MOUSE}="1"\n' % BARE_WHEEL)
        self.processes.append(subprocess.Popen(["/lib/systemd/systemd-udevd"], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        subprocess.run(["udevadm", "trigger", "--action=add"], timeout=60)
        subprocess.run(["udevadm", "settle", "--timeout=60"], timeout=90)
        os.makedirs(os.path.join(self.folder, "conf.d"))
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_CONFIG.replace('"AutoAddDevices" "false"', '"AutoAddDevices" "true"') % {"devices": "", "layout": ""})
        self.log = os.path.join(self.folder, "Xorg.log")
        self.process = subprocess.Popen(
            ["Xorg", display, "-config", config, "-configdir", os.path.join(self.folder, "conf.d"), "-logfile", self.log,
             "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: xinput(display, "list").returncode == 0 or self.process.poll() is not None, timeout,
                       "Xorg to start", interval=0.5)
            if self.process.poll() is not None:
                raise Failure("Xorg ended at start:\n" + self.log_text()[-3000:])
        except Failure:
            self.stop()
            raise

    def watch(self):
        watcher = DesktopWatcher(self.display)
        self.watchers.append(watcher)
        return watcher

    def watch_client_buttons(self, window):
        watcher = ClientButtons(self.display, window)
        self.watchers.append(watcher)
        return watcher

    def unwatch(self, watcher):
        watcher.stop()
        self.watchers.remove(watcher)


# `xinput test-xi2 --root` prints twenty lines and more of each event it gets: more than the
# tests could parse at a mouse's report rate in an emulated machine. awk keeps only the raw
# motions, one line "R <device id>" and a line "V <valuator> <unaccelerated value>" for each of
# its valuators.
RAW_MOTIONS = r"""
/^EVENT type/ { raw = ($NF == "(RawMotion)"); values = 0; next }
raw && /^ *device:/ { source = $3; gsub(/[()]/, "", source); next }
raw && /^ *valuators:/ { values = 1; print "R " source; fflush(); next }
raw && values && /^ *[0-9]+: / { v = $1; sub(":", "", v); r = $3; gsub(/[()]/, "", r); print "V " v " " r; fflush(); next }
"""


class DesktopWatcher:
    """Every raw motion the X server takes from a device (`xinput test-xi2 --root`, through
    awk), as (the device's id, {valuator: its unaccelerated value}), read on a thread of its own
    as it comes, and the scroll valuators' sums (3 vertical, 2 horizontal, 120 a notch)."""

    def __init__(self, display):
        # mawk reads a pipe a block at a time unless told otherwise: the last events would wait.
        awk = "mawk -W interactive" if shutil.which("mawk") else "awk"
        self.process = subprocess.Popen(
            ["sh", "-c", "stdbuf -oL xinput test-xi2 --root | %s '%s'" % (awk, RAW_MOTIONS)],
            env=dict(os.environ, DISPLAY=display), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.lock = threading.Lock()
        self.motions = []
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        values = None
        for line in self.process.stdout:
            fields = line.split()
            if len(fields) == 2 and fields[0] == "R":
                values = {}
                with self.lock:
                    self.motions.append((int(fields[1]), values))
            elif len(fields) == 3 and fields[0] == "V" and values is not None:
                with self.lock:
                    values[int(fields[1])] = float(fields[2])

    def read(self):
        with self.lock:
            return list(self.motions)

    @property
    def scrolled(self):
        sums = {2: 0.0, 3: 0.0}
        for _, values in self.read():
            for axis in sums:
                sums[axis] += values.get(axis, 0.0)
        return sums

    def motion_from(self, ids, valuator=0):
        """The unaccelerated motions on a valuator that came from these devices, in order."""
        return [values[valuator] for source, values in self.read() if source in ids and valuator in values]

    def clear(self):
        with self.lock:
            self.motions = []

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class ClientButtons(PointerWatcher):
    """`xev -id WINDOW -event button`: the button presses and releases a client that selects them
    on its window receives, as ("ButtonPress" or "ButtonRelease", X button), in order."""

    def __init__(self, display, window):
        self.process = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", "0x%x" % window, "-event", "button"],
                                        env=dict(os.environ, DISPLAY=display), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.text = b""
        self.buttons = []
        self.current = None

    def read(self):
        # "ButtonPress event, serial 30, synthetic NO, window 0x…," then, two lines on,
        # "    state 0x0, button 4, same_screen YES".
        for line in self.lines():
            found = re.match(r"^(ButtonPress|ButtonRelease) event", line)
            if found:
                self.current = found.group(1)
                continue
            found = re.match(r"^state 0x[0-9a-fA-F]+, button (\d+),", line)
            if self.current and found:
                self.buttons.append((self.current, int(found.group(1))))
                self.current = None
        return list(self.buttons)

    def presses(self, button):
        return sum(1 for name, detail in self.read() if name == "ButtonPress" and detail == button)

    def clear(self):
        self.read()
        self.buttons = []


class Stream:
    """A mouse sending numbered reports at its report rate, on a thread: report n moves n units,
    to the right and the left in turn (the pointer stays about where it was), and the left button
    clicked once a second, pressed in a report and let go four reports later (apart enough for
    libinput's debouncing to take each as it is). The stream stops with the button up."""

    def __init__(self, mouse):
        self.mouse = mouse
        self.sent = 0
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    @staticmethod
    def report(n):
        records = [(EV_REL, REL_X, n if n % 2 else -n)]
        if n % REPORT_RATE in (1, 5):
            records.append((EV_KEY, BTN_LEFT, 1 if n % REPORT_RATE == 1 else 0))
        return records

    @staticmethod
    def holds_button(n):
        """Whether the button is down after report n."""
        return n % REPORT_RATE in (1, 2, 3, 4)

    def _run(self):
        due = time.monotonic()
        while not (self.stopping and not self.holds_button(self.sent)):
            n = self.sent + 1
            try:
                self.mouse.send(self.report(n))
            except OSError:  # the mouse went
                return
            self.sent = n
            due += 1 / REPORT_RATE
            delay = due - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            else:
                due = time.monotonic()  # behind (a busy machine): no burst to catch up

    def stop(self):
        self.stopping = True
        self.thread.join(30)
        expect(not self.thread.is_alive(), "the moving mouse's stream did not stop")
        return self.sent


def moving_mouse(name):
    return UinputDevice(name, BUS_USB, 0x1209, 0x0006, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE), rel=(REL_X, REL_Y, REL_WHEEL))


def count_at_x(watcher, ids, first, last):
    """What X received of reports first..last: (the numbers that never came, the numbers that
    came more than once)."""
    seen = {}
    for value in watcher.motion_from(ids):
        n = int(round(abs(value)))
        seen[n] = seen.get(n, 0) + 1
    lost = [n for n in range(first, last + 1) if n not in seen]
    doubled = sorted(n for n, times in seen.items() if times > 1)
    return lost, doubled


def runs(numbers):
    """Numbers as ranges, for a message: "3-7 12"."""
    out = []
    for n in numbers:
        if out and n == out[-1][1] + 1:
            out[-1][1] = n
        else:
            out.append([n, n])
    return " ".join(str(a) if a == b else "%d-%d" % (a, b) for a, b in out)


def wait_relayed(s, watcher, name, stream, reports, earlier=(), timeout=120):
    """Waits until X has taken `reports` of the stream's reports from the mouse's mirror (the
    program holds the mouse and relays it); answers the mirror's X ids (none of the `earlier`
    ones, which X may still list for a mirror gone)."""
    mirror_ids = []

    def relayed():
        if not mirror_ids:
            mirror_ids.extend(i for i in x_devices(s.desktop.display, mirror(name)) if i not in earlier)
            return False
        return len(watcher.motion_from(mirror_ids)) >= reports
    try:
        wait_until(relayed, timeout, "X to take %d reports through the mirror of %s" % (reports, name), interval=0.25)
    except Failure as failure:
        said = [line for line in s.program.log_text().splitlines() if "nput device" in line or "grab" in line]
        raise Failure("%s (%d sent; X took %d through it, %d in all; the program holds the mouse: %s; X's devices:\n%s\n"
                      "X's log:\n%s\nwhat the program said of its devices:\n%s)" % (
                          failure, stream.sent, len(watcher.motion_from(mirror_ids)), len(watcher.read()),
                          held(stream.mouse.node), xinput(s.desktop.display, "list").stdout,
                          s.desktop.log_text()[-4000:], "\n".join(said[-40:])))
    return mirror_ids


def start_on_the_desktop(s):
    """The program on the session's display (the sanitized program itself leaves the records of
    X's pointers that Qt's X connection loses out of the leak checker's report)."""
    s.start({"DISPLAY": s.desktop.display, "QT_QPA_PLATFORM": "xcb"})


def on_the_desktop(s):
    """The group's program on a session's desktop with a window of another program under the
    pointer, started for the case that comes first (unless that case starts it itself)."""
    if s.program is None:
        s.desktop = SessionDesktop()
        s.desktop.start_window_manager()
        start_on_the_desktop(s)
        s.attach()
    s.wait_listed()
    if getattr(s, "window", None) is None:
        s.window = s.desktop.open_window(s.args.x11_client, "Kernel Test Notes")
    s.quiet()


def wait_all_taken(watcher, ids, last, timeout=60):
    """Waits (bounded) until X has the stream's last report: a busy machine's X runs behind."""
    def has_last():
        return any(int(round(abs(v))) == last for v in watcher.motion_from(ids))
    if not has_last():
        try:
            wait_until(has_last, timeout, "", interval=0.25)
        except Failure:
            print("X did not take report %d within %d s" % (last, timeout))
    time.sleep(0.5)  # what the server still had queued behind it


# --- cases: each takes the group's session -----------------------------------------------------
def started_with_the_mouse_moving(s):
    """The program starts on a session's X server while a mouse moves (numbered reports at a
    USB mouse's rate, the left button clicked in them), takes it, and relays it through its
    mirror: X takes every report once, from the mouse until the program has it and through the
    mirror after (at most one lost at the grab), and holds no button at the end. The desktop
    (with a window of another program, for the later cases) stays for the group."""
    s.desktop = SessionDesktop()
    s.desktop.start_window_manager()
    name = "Kernel Test Moving Mouse"
    mouse = moving_mouse(name)
    watcher = s.desktop.watch()
    stream = None
    try:
        wait_until(lambda: x_devices(s.desktop.display, name), 60, "X to take the moving mouse", interval=0.25)
        source_ids = x_devices(s.desktop.display, name)
        stream = Stream(mouse)
        # X reads it before the program starts.
        wait_until(lambda: watcher.motion_from(source_ids), 60, "X to take the moving mouse's reports")
        first = min(int(round(abs(v))) for v in watcher.motion_from(source_ids))
        start_on_the_desktop(s)
        s.attach()
        wait_held(mouse.node, 120, "the program's grab of the moving mouse")
        mirror_ids = wait_relayed(s, watcher, name, stream, RELAYED_REPORTS)
        last = stream.stop()
        wait_all_taken(watcher, source_ids + mirror_ids, last)
        lost, doubled = count_at_x(watcher, source_ids + mirror_ids, first, last)
        direct, relayed = len(watcher.motion_from(source_ids)), len(watcher.motion_from(mirror_ids))
        print("reports %d-%d: X took %d from the mouse and %d through its mirror; lost %s; twice %s" % (
            first, last, direct, relayed, runs(lost) or "none", runs(doubled) or "none"))
        expect(direct > 0 and relayed > 0, "X took %d reports from the mouse and %d through its mirror" % (direct, relayed))
        expect(doubled == [], "X took reports twice: %s" % runs(doubled))
        expect(len(lost) <= LOST_AT_AN_EDGE, "X never took %d of reports %d-%d: %s" % (len(lost), first, last, runs(lost)))
        wait_until(lambda: buttons_down(s.desktop.display) == [], 30, "X to hold no button (holds %s)" %
                   buttons_down(s.desktop.display), interval=0.5)
        on_the_desktop(s)
    finally:
        if stream:
            stream.stop()
        s.desktop.unwatch(watcher)
        mouse.destroy()


started_with_the_mouse_moving.starts_program = True


def plugged_in_moving(s):
    """A mouse plugged in while the program runs, moving from its first report (three times): X
    takes every report once from its first, from the mouse until the program has it and through
    its mirror after (at most one lost at the grab), and holds no button at the end."""
    on_the_desktop(s)
    name = "Kernel Test Plugged Moving Mouse"
    results = []
    for plug in range(3):
        before = set(nodes_named(mirror(name)))
        earlier = x_devices(s.desktop.display, name) + x_devices(s.desktop.display, mirror(name))
        watcher = s.desktop.watch()
        mouse = moving_mouse(name)
        stream = Stream(mouse)
        try:
            mirror_ids = wait_relayed(s, watcher, name, stream, RELAYED_REPORTS, earlier)
            last = stream.stop()
            source_ids = [i for i in x_devices(s.desktop.display, name) if i not in earlier]
            ids = source_ids + mirror_ids
            wait_all_taken(watcher, ids, last)
            # Nothing reaches a desktop that has not opened the mouse yet, whoever holds it: the
            # count starts at the first report X took.
            first = min(int(round(abs(v))) for v in watcher.motion_from(ids))
            lost, doubled = count_at_x(watcher, ids, first, last)
            direct, relayed = len(watcher.motion_from(source_ids)), len(watcher.motion_from(mirror_ids))
            results.append((plug + 1, first, last, direct, relayed, lost, doubled, buttons_down(s.desktop.display)))
            print("plug %d: reports %d-%d: X took %d from the mouse and %d through its mirror; lost %s; twice %s" % (
                plug + 1, first, last, direct, relayed, runs(lost) or "none", runs(doubled) or "none"))
        finally:
            stream.stop()
            s.desktop.unwatch(watcher)
            mouse.destroy()
        wait_until(lambda: set(nodes_named(mirror(name))) == before, 30, "the unplugged mouse's mirror to go")
    wrong = [r for r in results if r[4] == 0 or r[6] or len(r[5]) > LOST_AT_AN_EDGE]
    expect(not wrong, "plugs at X (plug, reports, from the mouse, through the mirror, lost, twice):\n  " + "\n  ".join(
        "%d: %d-%d, %d, %d, lost %s, twice %s" % (p, a, b, d, r, runs(lo) or "none", runs(tw) or "none")
        for p, a, b, d, r, lo, tw, _ in wrong))
    wait_until(lambda: buttons_down(s.desktop.display) == [], 30, "X to hold no button (holds %s)" %
               buttons_down(s.desktop.display), interval=0.5)


def taken_once_another_program_lets_go(s):
    """A mouse plugged in while another program holds its grab (here the case's own, taken as the
    node appears): the program says it cannot grab it; once the other program lets go, the program
    takes it (by the kernel's word) and relays it: X takes every report sent after the let-go once,
    from the mouse until the program has it and through its mirror after (at most one lost at the
    grab)."""
    on_the_desktop(s)
    name = "Kernel Test Held Elsewhere Mouse"
    logged = len(s.program.log_text())
    earlier = x_devices(s.desktop.display, name) + x_devices(s.desktop.display, mirror(name))
    watcher = s.desktop.watch()
    mouse = moving_mouse(name)
    other = os.open(mouse.node, os.O_RDONLY | os.O_NONBLOCK)
    stream = None
    try:
        fcntl.ioctl(other, EVIOCGRAB, 1)
        refusal = "Cannot grab input device %s" % os.path.basename(mouse.node)
        wait_until(lambda: refusal in s.program.log_text()[logged:], 60, "the program to find the mouse held elsewhere")
        stream = Stream(mouse)
        wait_until(lambda: stream.sent >= REPORT_RATE, 30, "a second of the mouse's reports")
        os.close(other)
        other = -1
        first = stream.sent + 1  # the other program had what came before
        let_go = time.monotonic()
        wait_held(mouse.node, 60, "the program's grab of the mouse once the other program let go")
        print("the program held the mouse %.1f s after the other program let go" % (time.monotonic() - let_go))
        mirror_ids = wait_relayed(s, watcher, name, stream, RELAYED_REPORTS, earlier)
        last = stream.stop()
        source_ids = [i for i in x_devices(s.desktop.display, name) if i not in earlier]
        ids = source_ids + mirror_ids
        wait_all_taken(watcher, ids, last)
        lost, doubled = count_at_x(watcher, ids, first, last)
        relayed = len(watcher.motion_from(mirror_ids))
        print("reports %d-%d: X took %d from the mouse and %d through its mirror; lost %s; twice %s" % (
            first, last, len(watcher.motion_from(source_ids)), relayed, runs(lost) or "none", runs(doubled) or "none"))
        expect(relayed >= RELAYED_REPORTS, "X took %d reports through the mirror" % relayed)
        expect(doubled == [], "X took reports twice: %s" % runs(doubled))
        expect(len(lost) <= LOST_AT_AN_EDGE, "X never took %d of reports %d-%d: %s" % (len(lost), first, last, runs(lost)))
        wait_until(lambda: buttons_down(s.desktop.display) == [], 30, "X to hold no button (holds %s)" %
                   buttons_down(s.desktop.display), interval=0.5)
    finally:
        if other >= 0:
            os.close(other)
        if stream:
            stream.stop()
        s.desktop.unwatch(watcher)
        mouse.destroy()


def terminated_while_moving(s):
    """SIGTERM while a mouse the program holds moves: the program lets the mouse go before it
    ends, relaying all it read until then through a mirror that stays until X has read it, so X
    takes every report once (at most one lost as the mouse goes back), the mouse's own afterwards,
    and holds no button at the end. The time from the signal to the program's exit is printed."""
    stopped_while_moving(s, ["Kernel Test Moving Mouse (at the stop)"])


def terminated_while_two_mice_move(s):
    """The same with two mice moving, the second numbered above the first: every mouse is let go
    before what any of them left is relayed, so X takes every report of each once."""
    stopped_while_moving(s, ["Kernel Test Moving Mouse (at the stop)", "Kernel Test Second Moving Mouse (at the stop)"])


def stopped_while_moving(s, names):
    on_the_desktop(s)
    watcher = s.desktop.watch()
    mice, streams = [], []
    try:
        for name in names:
            mice.append(moving_mouse(name))
        numbers = [int(re.sub(r"\D", "", os.path.basename(mouse.node))) for mouse in mice]
        expect(numbers == sorted(numbers), "the mice are numbered %s, not each above the one before" % numbers)
        # The first mouse moves from its plug, each other once the program holds it and the one
        # before it is relayed, so that they move together for the last second before the signal
        # and after it: two mice moving together switch the X server's pointer from one device to
        # the other at almost every report, and at each switch the toolkit's X connection asks the
        # server about the device (a round trip on the program's main thread), more than an
        # emulated machine answers for long.
        mirror_ids = []
        for i, (name, mouse) in enumerate(zip(names, mice)):
            if i > 0:
                wait_held(mouse.node, 120, "the program's grab of %s" % name)
            streams.append(Stream(mouse))
            mirror_ids.append(wait_relayed(s, watcher, name, streams[-1], RELAYED_REPORTS if i == 0 else REPORT_RATE // 2))
        source_ids = [x_devices(s.desktop.display, name) for name in names]
        at_signal = [stream.sent for stream in streams]
        direct_before = [len(watcher.motion_from(ids)) for ids in source_ids]
        stopped = time.monotonic()
        status = s.program.stop(signal.SIGTERM)
        at_exit = [stream.sent for stream in streams]
        print("the program ended %.1f s after the signal, status %s" % (time.monotonic() - stopped, status))
        # The mice's own, for a second after the program's end.
        wait_until(lambda: all(st.sent >= e + REPORT_RATE for st, e in zip(streams, at_exit)), 30,
                   "the streams to go on after the program's end")
        lasts = [stream.stop() for stream in streams]
        failures = []
        for i, name in enumerate(names):
            ids = source_ids[i] + mirror_ids[i]
            wait_all_taken(watcher, ids, lasts[i])
            # From the signal on (the reports since the mirror's last relayed one before it).
            first = max(1, at_signal[i] - REPORT_RATE)
            lost, doubled = count_at_x(watcher, ids, first, lasts[i])
            direct_after = len(watcher.motion_from(source_ids[i])) - direct_before[i]
            print("event%d: reports %d-%d (the signal at %d, the end at %d): X took %d from the mouse after the signal; "
                  "lost %s; twice %s" % (numbers[i], first, lasts[i], at_signal[i], at_exit[i], direct_after,
                                         runs(lost) or "none", runs(doubled) or "none"))
            if direct_after == 0:
                failures.append("X took none of event%d's own reports after the program's end" % numbers[i])
            if doubled:
                failures.append("X took reports of event%d twice: %s" % (numbers[i], runs(doubled)))
            if len(lost) > LOST_AT_AN_EDGE:
                failures.append("X never took %d of event%d's reports %d-%d (the signal at %d, the end at %d): %s" % (
                    len(lost), numbers[i], first, lasts[i], at_signal[i], at_exit[i], runs(lost)))
        expect(status == 0, "the program exited with %s after SIGTERM" % status)
        expect(not failures, "; ".join(failures))
        wait_until(lambda: buttons_down(s.desktop.display) == [], 30, "X to hold no button (holds %s)" %
                   buttons_down(s.desktop.display), interval=0.5)
    finally:
        for stream in streams:
            stream.stop()
        s.desktop.unwatch(watcher)
        for mouse in mice:
            mouse.destroy()


def turned_back_at_a_client(s):
    """A quarter notch down, then a plain notch up (the mouse's own line with its 120 units),
    then one plain notch up more, with smooth scrolling as shipped, at a client's window on the
    session's X server: the server's scroll valuator takes exactly what the program posted (the
    notch up as the mouse's 120 units, its line with it), and the client gets as many button-4
    and button-5 presses from the program's scrolling as from the same turn of a wheel the server
    reads itself (which the program leaves alone): for the reversal what X's own accumulation of
    the valuator makes of it, and one button-4 press for the notch after. Then, after a pause,
    half a notch down (60 units, no line): the program glides those 60 units, no line with them,
    and the server's valuator takes them as it takes the bare wheel's."""
    on_the_desktop(s)
    name = "Kernel Test Turning Wheel Mouse"
    wheel = UinputDevice(name, BUS_USB, 0x1209, 0x0007, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE),
                         rel=(REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES))
    bare_name = BARE_WHEEL
    bare = UinputDevice(bare_name, BUS_USB, 0x1209, 0x0008, rel=(REL_WHEEL, REL_WHEEL_HI_RES))
    quarter = [(EV_REL, REL_WHEEL_HI_RES, -30)]
    notch_up = [(EV_REL, REL_WHEEL, 1), (EV_REL, REL_WHEEL_HI_RES, 120)]
    half_down = [(EV_REL, REL_WHEEL_HI_RES, -60)]
    watcher = s.desktop.watch()
    client = s.desktop.watch_client_buttons(s.window)
    try:
        wait_held(wheel.node, 60, "the program's grab of the wheel mouse")
        wait_until(lambda: x_devices(s.desktop.display, mirror(name)) and x_devices(s.desktop.display, bare_name), 60,
                   "X to take the wheel's mirror and the bare wheel", interval=0.25)
        warp_pointer(s.desktop.display, 512, 384)  # over the client's window
        bare_ids = x_devices(s.desktop.display, bare_name)
        # The program's scrolling, from whichever of X's devices of the posting device; nothing
        # else scrolls meanwhile.
        posting_ids = [i for i in range(1, 256) if i not in bare_ids]
        s.posting.take()

        def units(records, code=REL_WHEEL_HI_RES):
            return [v for t, c, v in records if (t, c) == (EV_REL, code)]

        def scrolled(ids):
            return sum(values.get(3, 0.0) for source, values in watcher.read() if source in ids)

        def server_took(ids, total):
            return abs(scrolled(ids) + total) < 0.5

        def presses():
            return client.presses(4), client.presses(5)

        turns = {}
        for who, device, ids in (("program", wheel, posting_ids), ("bare", bare, bare_ids)):
            watcher.clear()
            client.clear()
            device.send(quarter)
            down = s.posting.take_until(lambda r: sum(units(r)) < 0) if who == "program" else []
            time.sleep(1.0)  # a pause, as a hand makes
            device.send(notch_up)
            up = s.posting.take_until(lambda r: sum(units(r)) >= 120) if who == "program" else []
            total = sum(units(down)) + sum(units(up)) if who == "program" else 90
            if wait_until_or_none(lambda: server_took(ids, total), 30) is None:
                print("%s: the server's scroll valuator did not take the turn within 30 s" % who)
            time.sleep(0.5)
            reversal = presses()
            device.send(notch_up)
            more = s.posting.take_until(lambda r: sum(units(r)) >= 120) if who == "program" else []
            total_more = total + (sum(units(more)) if who == "program" else 120)
            if wait_until_or_none(lambda: server_took(ids, total_more), 30) is None:
                print("%s: the server's scroll valuator did not take the notch after within 30 s" % who)
            time.sleep(0.5)
            after = presses()
            at_more = scrolled(ids)
            device.send(half_down)
            half = s.posting.take_until(lambda r: sum(units(r)) <= -60) if who == "program" else []
            total_half = total_more + (sum(units(half)) if who == "program" else -60)
            if wait_until_or_none(lambda: server_took(ids, total_half), 30) is None:
                print("%s: the server's scroll valuator did not take the half notch within 30 s" % who)
            time.sleep(0.5)
            with_half = presses()
            turns[who] = (down, up, more, total, total_more, at_more, reversal, (after[0] - reversal[0], after[1] - reversal[1]),
                          half, total_half, scrolled(ids), (with_half[0] - after[0], with_half[1] - after[1]))
            print("%s: %s down, %s up, %s up again, %s half down; the valuator %.0f units after the notch (posted %d),"
                  " %.0f after the half notch (posted %d); the client's button-4 and button-5 presses: %s for the"
                  " reversal, %s for the notch after, %s for the half notch" % (
                      who, describe(down), describe(up), describe(more), describe(half), at_more, total_more,
                      turns[who][10], total_half, reversal, turns[who][7], turns[who][11]))
        down, up, more, total, total_more, at_x, reversal, after, half, total_half, at_x_half, with_half = turns["program"]
        expect(units(down) and all(v < 0 for v in units(down)), "the quarter notch down: %s" % describe(down))
        expect(sum(units(up)) == 120 and units(up, REL_WHEEL) == [1],
               "the notch up is not the mouse's 120 units with its line: %s" % describe(up))
        expect(sum(units(more)) == 120 and units(more, REL_WHEEL) == [1],
               "the notch after is not the mouse's 120 units with its line: %s" % describe(more))
        expect(abs(at_x + total_more) < 0.5, "the server's scroll valuator has %.0f units of the program's %d" % (
            at_x, total_more))
        expect(after == (1, 0), "the client got %s button-4 and button-5 presses for the notch after the reversal" % (after,))
        expect((reversal, after) == turns["bare"][6:8], "the client's button-4 and button-5 presses: %s of the program's "
               "scrolling, %s of the bare wheel's" % ((reversal, after), turns["bare"][6:8]))
        expect(sum(units(half)) == -60 and not units(half, REL_WHEEL),
               "the half notch down is not its 60 units without a line: %s" % describe(half))
        expect(abs(at_x_half + total_half) < 0.5, "after the half notch the server's scroll valuator has %.0f units of"
               " the program's %d" % (at_x_half, total_half))
        expect(with_half == turns["bare"][11], "the client's button-4 and button-5 presses for the half notch: %s of"
               " the program's scrolling, %s of the bare wheel's" % (with_half, turns["bare"][11]))
    finally:
        s.desktop.unwatch(client)
        s.desktop.unwatch(watcher)
        bare.destroy()
        wheel.destroy()


def wait_until_or_none(predicate, timeout):
    try:
        return wait_until(predicate, timeout, "")
    except Failure:
        return None


def two_fingers(pad, start, step, frames=12):
    """Two fingers down at `start` (the first; the second 200 units to its right), moved `step`
    (dx, dy) at each of the pad's frames, and lifted."""
    a = lambda code, value: (EV_ABS, code, value)  # noqa: E731
    (x, y), (dx, dy) = start, step
    pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_TRACKING_ID, 60), a(ABS_MT_POSITION_X, x), a(ABS_MT_POSITION_Y, y),
              a(ABS_MT_PRESSURE, 90), a(ABS_MT_SLOT, 1), a(ABS_MT_TRACKING_ID, 61), a(ABS_MT_POSITION_X, x + 200),
              a(ABS_MT_POSITION_Y, y), a(ABS_MT_PRESSURE, 90), (EV_KEY, BTN_TOUCH, 1),
              (EV_KEY, BTN_TOOL_DOUBLETAP, 1), a(ABS_X, x), a(ABS_Y, y)])
    for i in range(1, frames + 1):
        time.sleep(1 / 60)  # the pad's frame rate
        pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_POSITION_X, x + dx * i), a(ABS_MT_POSITION_Y, y + dy * i),
                  a(ABS_MT_SLOT, 1), a(ABS_MT_POSITION_X, x + 200 + dx * i), a(ABS_MT_POSITION_Y, y + dy * i),
                  a(ABS_X, x + dx * i), a(ABS_Y, y + dy * i)])
    time.sleep(1 / 60)
    pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_TRACKING_ID, -1), a(ABS_MT_SLOT, 1), a(ABS_MT_TRACKING_ID, -1),
              (EV_KEY, BTN_TOUCH, 0), (EV_KEY, BTN_TOOL_DOUBLETAP, 0)])


def in_front(desktop, window):
    """Whether a window is the active one and on top of every other."""
    stacking = re.findall(r"0x[0-9a-f]+", desktop.root_property("_NET_CLIENT_LIST_STACKING"))
    return desktop.root_property("_NET_ACTIVE_WINDOW").endswith("%x" % window) and \
        bool(stacking) and int(stacking[-1], 16) == window


# What X's vertical scroll valuator takes of the unclaimed scroll below (`two_fingers` from
# (400, 150) by (0, 40)) from a touchpad it reads itself: a bare uinput touchpad sending the same
# frames at the same pace, on the rig.
BARE_TOUCHPAD_SCROLL = 3093


def swipe_without_a_stray_scroll(s):
    """On a touchpad the program takes, ⌥ held and two fingers swiped to the right (the group's
    mapping, ⌘B, claims it) over the client's window, which covers the program's settings window:
    its mapping acts, no scroll of it reaches X (no button 4-7 at a client's window, no motion of
    a scroll valuator), and the client's window stays the active one on top (the gesture is over
    the client's window, not the settings window beneath it). Then two fingers moved down with
    nothing held (no mapping claims it, the touch held from its first frame is given back)
    scroll at X, down: the client gets a button-5 press for each 120 units of X's vertical
    scroll valuator, as from any touchpad X reads (X's accumulation of the valuator makes the
    presses; the mirror's touch is new to it, so nothing carries over), and by about as much as
    from a touchpad X reads itself: the touch held from its first frame reaches X at the pace the
    pad made it, and X drops none of its motion for a jump."""
    on_the_desktop(s)
    pad = touchpad("Kernel Test Touchpad (edges)")
    k = keyboard("Kernel Test Keyboard (edges)")
    watcher = s.desktop.watch()
    client = s.desktop.watch_client_buttons(s.window)
    try:
        wait_held(pad.node, 60, "the program to take the touchpad")
        # The program reads the keyboard (it has made the keyboard's mirror) and X reads both.
        wait_until(lambda: x_devices(s.desktop.display, mirror(pad.name)) and x_devices(s.desktop.display, mirror(k.name)),
                   60, "X to take the touchpad's and the keyboard's mirrors", interval=0.25)
        s.quiet()
        warp_pointer(s.desktop.display, 512, 384)  # over the window, wherever the earlier cases left it
        time.sleep(0.5)
        expect(in_front(s.desktop, s.window), "before the claimed swipe the client's window is not the active one "
               "on top: active %s, stacking %s" % (s.desktop.root_property("_NET_ACTIVE_WINDOW"),
                                                  s.desktop.root_property("_NET_CLIENT_LIST_STACKING")))
        watcher.clear()
        client.clear()
        k.send([(EV_KEY, KEY_LEFTALT, 1)])
        try:
            two_fingers(pad, (300, 400), (50, 0))
            s.posting.wait_for((EV_KEY, KEY_B, 0), timeout=60)
        finally:
            k.send([(EV_KEY, KEY_LEFTALT, 0)])
        s.posting.settle(1.5)
        time.sleep(1.0)  # what X still had queued
        scrolls = [(source, values) for source, values in watcher.read() if values.get(2) or values.get(3)]
        buttons = [b for b in client.read() if b[1] in (4, 5, 6, 7)]
        print("the claimed swipe: %d scroll valuator motions at X, the client's scroll buttons %s" % (len(scrolls), buttons))
        expect(scrolls == [] and buttons == [], "the claimed swipe scrolled at X: valuator motions %s, the client's "
               "buttons %s" % (scrolls, buttons))

        print("after the claimed swipe the active window is %s (the client's: 0x%x)" % (
            s.desktop.root_property("_NET_ACTIVE_WINDOW"), s.window))
        expect(in_front(s.desktop, s.window), "after the claimed swipe the client's window is not the active one on "
               "top: active %s, stacking %s" % (s.desktop.root_property("_NET_ACTIVE_WINDOW"),
                                               s.desktop.root_property("_NET_CLIENT_LIST_STACKING")))
        watcher.clear()
        client.clear()
        two_fingers(pad, (400, 150), (0, 40))
        pad_ids = x_devices(s.desktop.display, mirror(pad.name))

        def scroll_done():
            # X's last motion of the scroll is its stop (a zero on the valuator), after the
            # presses it made of the motions before.
            motions = [values[3] for source, values in watcher.read() if source in pad_ids and 3 in values]
            return motions and motions[-1] == 0.0 and client.presses(5) >= int(sum(motions) // 120)
        wait_until_or_none(scroll_done, 30)
        time.sleep(1.0)  # anything X still had queued
        vertical = sum(values.get(3, 0.0) for source, values in watcher.read() if source in pad_ids)
        others = [(source, values) for source, values in watcher.read() if source not in pad_ids and
                  (values.get(2) or values.get(3))]
        down, up = client.presses(5), client.presses(4)
        print("the unclaimed scroll: the vertical valuator %.1f at X from the touchpad's mirror, the client's button-5"
              " and button-4 presses %d, %d" % (vertical, down, up))
        expect(vertical >= 120 and others == [], "two fingers moved down scrolled at X by %.1f through the touchpad's "
               "mirror (other devices' scroll motions: %s)" % (vertical, others))
        expect(vertical >= 0.9 * BARE_TOUCHPAD_SCROLL, "two fingers moved down scrolled at X by %.1f through the "
               "touchpad's mirror, a bare touchpad's scroll by %d" % (vertical, BARE_TOUCHPAD_SCROLL))
        expect(down == int(vertical // 120) and up == 0, "two fingers moved down scrolled at X by %.1f units, and the "
               "client got button 5 %d times and button 4 %d times" % (vertical, down, up))
        expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys: %s" % keys_down(node_of(POSTING)))
    finally:
        s.desktop.unwatch(client)
        s.desktop.unwatch(watcher)
        k.destroy()
        pad.destroy()


# --- whole clicks at the program's start and at plugs -------------------------------------------
# A clicking mouse: a click every 128 ms (16 reports), click k pressed in report 16k+4 and let go
# in report 16k+12, each with its report's motion, so that X's events and a node's records tell
# which click a press or release is of by the motion beside it (half a click's reports either way).
CLICK_REPORTS = 16
PRESS_AT, RELEASE_AT = 4, 12
# libinput takes a button's change that comes within this long of the one before as a bounce.
DEBOUNCE = 0.025


class ClickingStream(Stream):
    @staticmethod
    def report(n):
        records = [(EV_REL, REL_X, n if n % 2 else -n)]
        if n % CLICK_REPORTS in (PRESS_AT, RELEASE_AT):
            records.append((EV_KEY, BTN_LEFT, 1 if n % CLICK_REPORTS == PRESS_AT else 0))
        return records

    @staticmethod
    def holds_button(n):
        return PRESS_AT <= n % CLICK_REPORTS < RELEASE_AT


def click_of(kind, motion):
    """The click a press ("P") or a release ("R") beside report `motion` is of."""
    at = PRESS_AT if kind == "P" else RELEASE_AT
    return (motion - at + CLICK_REPORTS // 2) // CLICK_REPORTS


# The raw motions' first valuator and the raw button presses and releases, one line each:
# "M <device> <unaccelerated value>", "P <device> <button>", "R <device> <button>".
RAW_CLICKS = r"""
/^EVENT type/ { kind = ""; values = 0
  if ($NF == "(RawMotion)") kind = "M"; if ($NF == "(RawButtonPress)") kind = "P"; if ($NF == "(RawButtonRelease)") kind = "R"
  next }
kind != "" && /^ *device:/ { source = $3; gsub(/[()]/, "", source); next }
(kind == "P" || kind == "R") && /^ *detail:/ { print kind " " source " " $2; fflush(); kind = ""; next }
kind == "M" && /^ *valuators:/ { values = 1; next }
kind == "M" && values && /^ *0: / { r = $3; gsub(/[()]/, "", r); print "M " source " " r; fflush(); kind = ""; next }
"""


class ClickWatcher(DesktopWatcher):
    """What the X server takes from its devices, in its order: raw motions (the first
    valuator's unaccelerated value) and raw button presses and releases, as (kind, device id,
    value)."""

    def __init__(self, display):
        awk = "mawk -W interactive" if shutil.which("mawk") else "awk"
        self.process = subprocess.Popen(
            ["sh", "-c", "stdbuf -oL xinput test-xi2 --root | %s '%s'" % (awk, RAW_CLICKS)],
            env=dict(os.environ, DISPLAY=display), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.lock = threading.Lock()
        self.events = []
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for line in self.process.stdout:
            fields = line.split()
            if len(fields) == 3 and fields[0] in ("M", "P", "R"):
                with self.lock:
                    self.events.append((fields[0], int(fields[1]), float(fields[2])))

    def read(self):
        with self.lock:
            return list(self.events)

    def motion_from(self, ids, valuator=0):
        return [v for kind, source, v in self.read() if kind == "M" and source in ids]

    def clicks_from(self, ids):
        """(click, "P" or "R", device id) of each left press and release from these devices."""
        out, last = [], None
        for kind, source, value in self.read():
            if source not in ids:
                continue
            if kind == "M":
                last = int(round(abs(value)))
            elif int(value) == 1 and last is not None:
                out.append((click_of(kind, last), kind, source))
        return out


def recorded_clicks(records):
    """(click, "P" or "R", stamp) of each left press and release in a recorder's timed records."""
    out, last = [], None
    for stamp, t, c, v in records:
        if (t, c) == (EV_REL, REL_X):
            last = abs(v)
        elif (t, c) == (EV_KEY, BTN_LEFT) and v in (0, 1) and last is not None:
            kind = "P" if v else "R"
            out.append((click_of(kind, last), kind, stamp))
    return out


def recorded_reports(records):
    return [abs(v) for _, t, c, v in records if (t, c) == (EV_REL, REL_X)]


def reads_node(pid, node):
    """Whether the process holds the node open."""
    folder = "/proc/%d/fd" % pid
    try:
        for entry in os.listdir(folder):
            try:
                if os.readlink(os.path.join(folder, entry)) == node:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


def record_mirror_once_read(s, name, before, timeout=180):
    """A recorder on the mouse's new mirror, opened once X holds the mirror's node open (an
    earlier reader would count as the desktop's to the program, which waits for it)."""
    node = wait_until(lambda: next(iter(set(nodes_named(mirror(name))) - before), None), timeout,
                      "the mirror of %s" % name)
    wait_until(lambda: reads_node(s.desktop.process.pid, node), timeout, "X to open %s's mirror" % name, interval=0.01)
    return Recorder(node)


def account_clicks(what, watcher, mouse_ids, mirror_ids, at_mouse, at_mirror, first, last):
    """Every click whose press and release fall in reports first..last at X: each press and
    release once, in order, and where each missing one was lost. Answers the faults found."""
    k0 = -((PRESS_AT - first) // CLICK_REPORTS)  # the first click pressed from report `first`
    k1 = (last - RELEASE_AT) // CLICK_REPORTS  # the last let go by report `last`
    wanted = [(k, kind) for k in range(k0, k1 + 1) for kind in "PR"]
    ids = list(mouse_ids) + list(mirror_ids)
    at_x = [c for c in watcher.clicks_from(ids) if k0 <= c[0] <= k1]
    mouse = recorded_clicks(at_mouse)
    relayed = recorded_clicks(at_mirror)
    # The records the mouse's node handed its readers (X and the program among them) before the
    # grab, and the last of them; the mirror's first report.
    mouse_reports, mirror_reports = recorded_reports(at_mouse), recorded_reports(at_mirror)
    faults = []
    lost, twice = [], []
    for k, kind in wanted:
        sources = [source for c, kd, source in at_x if (c, kd) == (k, kind)]
        if len(sources) > 1:
            twice.append("%s%d (%s)" % (kind, k, ", ".join("mouse" if x in mouse_ids else "mirror" for x in sources)))
        if sources:
            continue
        on_mouse = [st for c, kd, st in mouse if (c, kd) == (k, kind)]
        on_mirror = [st for c, kd, st in relayed if (c, kd) == (k, kind)]
        if on_mirror:
            stamp = on_mirror[0]
            before = [st for c, kd, st in relayed if st < stamp]
            gap = "%.1f ms after the mirror's change before" % ((stamp - before[-1]) * 1000) if before else "its first change"
            where = "on the mirror (%s), not at X" % gap
        elif on_mouse:
            where = "handed by the mouse's node to its readers, not at X from the mouse"
        else:
            where = "neither on the mouse's node before the grab nor on the mirror: the program's"
        lost.append("%s%d (report %d): %s" % (kind, k, CLICK_REPORTS * k + (PRESS_AT if kind == "P" else RELEASE_AT), where))
    order = [(c, kd) for c, kd, _ in at_x]
    bounces = [b for a, b in zip(relayed, relayed[1:]) if b[2] - a[2] < DEBOUNCE]
    print("%s: clicks %d-%d (%d, reports %d-%d): X took %d presses and %d releases from the mouse, %d and %d through its"
          " mirror; the mouse's node handed out reports up to %s, the mirror from %s; mirror changes within %d ms of the one"
          " before: %d; lost: %s; twice: %s; in order: %s" % (
              what, k0, k1, k1 - k0 + 1, first, last,
              sum(1 for _, kd, x in at_x if kd == "P" and x in mouse_ids), sum(1 for _, kd, x in at_x if kd == "R" and x in mouse_ids),
              sum(1 for _, kd, x in at_x if kd == "P" and x in mirror_ids), sum(1 for _, kd, x in at_x if kd == "R" and x in mirror_ids),
              max(mouse_reports) if mouse_reports else "none", min(mirror_reports) if mirror_reports else "none",
              DEBOUNCE * 1000, len(bounces), "; ".join(lost) or "none", ", ".join(twice) or "none", order == wanted))
    if lost:
        faults.append("%s: lost %s" % (what, "; ".join(lost)))
    if twice:
        faults.append("%s: twice %s" % (what, ", ".join(twice)))
    if not lost and not twice and order != wanted:
        wrong = next(i for i, (a, b) in enumerate(zip(order, wanted)) if a != b)
        faults.append("%s: out of order at X from %s (wanted %s)" % (what, order[wrong:wrong + 4], wanted[wrong:wrong + 4]))
    return faults


def whole_clicks_at_the_start_and_at_plugs(s):
    """A mouse that moves and clicks every 128 ms (numbered reports, each press and release in
    a report of its own) while the program starts, and plugged in while it runs (four times):
    X takes each press and release of every click once, from the mouse until the program has it
    and through its mirror after, in order, and holds no button at the end. A missing one is
    located: handed out by the mouse's node before the grab, written to the mirror (recorded
    once X has opened it), or neither. The start is the program's again where an earlier case
    started it."""
    name = "Kernel Test Clicking Mouse"
    faults = []
    if s.program is None:
        s.desktop = SessionDesktop()
        s.desktop.start_window_manager()
    else:
        expect(s.program.stop(signal.SIGTERM) == 0, "the program did not end cleanly before its start again")
        s.program, s.posting = None, None
    mouse = moving_mouse(name)
    at_mouse = Recorder(mouse.node)
    watcher = ClickWatcher(s.desktop.display)
    stream = at_mirror = None
    try:
        wait_until(lambda: x_devices(s.desktop.display, name), 60, "X to take the clicking mouse", interval=0.25)
        mouse_ids = x_devices(s.desktop.display, name)
        stream = ClickingStream(mouse)
        wait_until(lambda: watcher.motion_from(mouse_ids), 60, "X to take the clicking mouse's reports")
        first = min(int(round(abs(v))) for v in watcher.motion_from(mouse_ids))
        start_on_the_desktop(s)
        at_mirror = record_mirror_once_read(s, name, set())
        s.attach()
        mirror_ids = wait_relayed(s, watcher, name, stream, RELAYED_REPORTS)
        last = stream.stop()
        wait_all_taken(watcher, mouse_ids + mirror_ids, last)
        settle_recorders = [at_mouse, at_mirror]
        for r in settle_recorders:
            r.settle(0.5)
        faults += account_clicks("the start", watcher, mouse_ids, mirror_ids, at_mouse.take_timed(), at_mirror.take_timed(),
                                 first, last)
    finally:
        if stream:
            stream.stop()
        watcher.stop()
        for r in (at_mouse, at_mirror):
            if r:
                r.close()
        mouse.destroy()
    on_the_desktop(s)
    plugs = 4
    for plug in range(plugs):
        before = set(nodes_named(mirror(name)))
        earlier = x_devices(s.desktop.display, name) + x_devices(s.desktop.display, mirror(name))
        watcher = ClickWatcher(s.desktop.display)
        mouse = moving_mouse(name)
        at_mouse = Recorder(mouse.node)
        stream = ClickingStream(mouse)
        at_mirror = None
        try:
            at_mirror = record_mirror_once_read(s, name, before)
            mirror_ids = wait_relayed(s, watcher, name, stream, RELAYED_REPORTS, earlier)
            last = stream.stop()
            mouse_ids = [i for i in x_devices(s.desktop.display, name) if i not in earlier]
            wait_all_taken(watcher, mouse_ids + mirror_ids, last)
            for r in (at_mouse, at_mirror):
                r.settle(0.5)
            # Nothing reaches a desktop that has not opened the mouse yet: the count starts at
            # the first report X took.
            first = min(int(round(abs(v))) for v in watcher.motion_from(mouse_ids + mirror_ids))
            faults += account_clicks("plug %d" % (plug + 1), watcher, mouse_ids, mirror_ids, at_mouse.take_timed(),
                                     at_mirror.take_timed(), first, last)
        finally:
            stream.stop()
            watcher.stop()
            for r in (at_mouse, at_mirror):
                if r:
                    r.close()
            mouse.destroy()
        wait_until(lambda: set(nodes_named(mirror(name))) == before, 30, "the unplugged mouse's mirror to go")
    expect(not faults, "clicks at X:\n  " + "\n  ".join(faults))
    wait_until(lambda: buttons_down(s.desktop.display) == [], 30, "X to hold no button (holds %s)" %
               buttons_down(s.desktop.display), interval=0.5)


whole_clicks_at_the_start_and_at_plugs.starts_program = True


for _case in (turned_back_at_a_client, swipe_without_a_stray_scroll, plugged_in_moving, taken_once_another_program_lets_go,
              terminated_while_moving, terminated_while_two_mice_move):
    _case.starts_program = True  # on the session's desktop, unless an earlier case started it there

# The group: the program's start with the mouse moving (which makes the session's desktop), the
# wheel's turn back at a client, the claimed swipe and the unclaimed scroll, mice plugged in
# moving, a mouse another program held at its plug, and the stop with two mice moving, last.
CASES = [started_with_the_mouse_moving, turned_back_at_a_client, swipe_without_a_stray_scroll, plugged_in_moving,
         taken_once_another_program_lets_go, terminated_while_two_mice_move]
# Longer cases, run by hand (the group `edges-long`), not by the tests: whole clicks at the start
# and at four plugs (up to five minutes under load), and the stop with one mouse, which the stop
# with two mice covers.
LONG = [whole_clicks_at_the_start_and_at_plugs, terminated_while_moving]
