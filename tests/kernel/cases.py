#!/usr/bin/env python3
"""The kernel tests' cases, run inside the rig's machine as root: the program under test reads
QEMU's mice and the tests' own uinput and uhid devices through the stock kernel, and each case
checks, record by record, what reaches its posting device and its mirrors (what the desktop
sees), and, for one case, an X server. The cases of a group share one boot and one run of the
program, each reporting its own result.

    cases.py <group> --build <test build folder> --helpers <folder of the helpers>
"""

import argparse
import json
import os
import queue
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from guest import *  # noqa: E402,F401,F403
from window_cases import terminated_at_the_desktop, window_drag_moves_the_window_at_the_desktop  # noqa: E402
import edge_cases  # noqa: E402

BTN_FORWARD = 0x115

SYN = (EV_SYN, SYN_REPORT, 0)
VIRTIO = "virtio-mouse"
USB = "usb-mouse"
# What a side button mapped to ⌘⇧4 posts: each key in a report of its own, the modifiers first
# and released last.
COMMAND_SHIFT_4 = [
    (EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_LEFTSHIFT, 1), SYN, (EV_KEY, KEY_4, 1), SYN,
    (EV_KEY, KEY_4, 0), SYN, (EV_KEY, KEY_LEFTSHIFT, 0), SYN, (EV_KEY, KEY_LEFTMETA, 0), SYN]
COMMAND_C = [(EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_C, 1), SYN, (EV_KEY, KEY_C, 0), SYN,
             (EV_KEY, KEY_LEFTMETA, 0), SYN]
COMMAND_B = [(EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_B, 1), SYN, (EV_KEY, KEY_B, 0), SYN,
             (EV_KEY, KEY_LEFTMETA, 0), SYN]


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_records(actual, expected, where):
    expect(actual == expected, "%s:\n  expected %s\n  received %s" % (where, describe(expected), describe(actual)))


def pressed(records):
    return [c for t, c, v in records if t == EV_KEY and v == 1]


MODIFIER_KEYS = (KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA, KEY_RIGHTMETA)


def modifiers_at_press(records, code, held=()):
    """The modifier keys the desktop holds at the first press of `code` in these records of the
    posting device, when it held `held` (a keyboard's) before them: a press from any device
    presses a key there, a release from any lets it go. None when `code` is not pressed."""
    down = set(held)
    for t, c, v in records:
        if t != EV_KEY or v == 2:
            continue
        if c == code and v == 1:
            return sorted(down)
        if c in MODIFIER_KEYS:
            (down.add if v else down.discard)(c)
    return None


class Session:
    """The program with a group's configuration, QEMU's two mice grabbed, and recorders on its
    posting device and the mice's mirrors. Cases of a group share it, one after another."""

    def __init__(self, args, scenario, on_desktop=False):
        self.args = args
        self.on_desktop = on_desktop
        self.qemu = Qemu()
        self.home = tempfile.mkdtemp(prefix="home-", dir="/tmp")
        config = os.path.join(self.home, ".local/share/Corvane/config.v1.json")
        subprocess.run([os.path.join(args.helpers, "kernel_configure"), scenario, config], check=True)
        self.program = None
        self.recorders = []
        self.posting = None
        self.mirrors = {}
        self.desktop = None
        self.kept = []  # devices a case leaves plugged for the next ones, unplugged at the end
        self.first_pad = None  # the touchpad there at the start, once its case ran

    def start(self, env=None, user=None):
        self.program = Program(self.args.build, self.home, env, user)

    def begin(self):
        """The program started, holding the mice, its posting device and mirrors recorded. On a
        desktop (the group's choice): an X server with a window manager, the program on it, and
        a window of another program under the pointer (the X server's pointer rests at the
        screen's centre), which trackpad mappings act on. The X server reads none of the
        machine's devices: they stay the program's."""
        if self.on_desktop:
            if not self.args.x11_client:
                raise Failure("no X client to open a window with (the build has no x11_test_client)")
            self.desktop = XServer([])
            self.desktop.start_window_manager()
            self.start({"DISPLAY": self.desktop.display, "QT_QPA_PLATFORM": "xcb"})
        else:
            self.start()
        self.attach()
        self.wait_listed()
        if self.on_desktop:
            self.desktop.open_window(self.args.x11_client, "Kernel Test Notes")

    def attach(self, mirrors=(VIRTIO_MOUSE, USB_MOUSE)):
        """Waits until the program posts and holds the mice, and records what it writes."""
        self.ready_seconds = self.program.wait_ready(mirrors)
        print("program ready %.1f s after its start" % self.ready_seconds)
        self.posting = self.record(node_of(POSTING))
        self.mirrors = {name: self.record(node_of(mirror(name))) for name in mirrors}

    def record(self, node):
        recorder = Recorder(node)
        self.recorders.append(recorder)
        return recorder

    def wait_listed(self, timeout=90):
        """Mappings act on a pointer without a hidraw node (QEMU's virtio mouse) only while a
        mouse the HID monitor lists is connected: QEMU's USB mouse, once connected."""
        wait_until(lambda: any("Device connected" in line and "vid=0x0627" in line
                               for line in self.program.log_text().splitlines()),
                   timeout, "the HID monitor to connect QEMU's USB mouse")

    def quiet(self):
        """Waits until nothing more arrives, and forgets what did: the next case starts clean."""
        for r in self.recorders:
            if not r.gone:
                r.settle(1.0)
            r.take()

    def close(self):
        for r in self.recorders:
            r.close()
        for device in self.kept:
            device.destroy()
        if self.program:
            self.program.kill()
        if self.desktop:
            self.desktop.stop()


def settle_all(recorders, quiet=1.5):
    for r in recorders:
        r.settle(quiet)


# --- cases: each takes the group's session, begins with nothing pending and leaves none -------
def mapped_button(s):
    """A side button mapped to ⌘⇧4 reaches the desktop as exactly that shortcut, each key in a
    report of its own, and nothing of the button reaches it."""
    s.qemu.click(VIRTIO, "side")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting] + list(s.mirrors.values()))
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device")
    for name, r in s.mirrors.items():
        expect_records(r.take(), [], "the mirror of " + name)


def mapped_press_holds_the_keyboard(s):
    """While a mapped button is held the keyboard is taken (what holds the press may swallow a
    key), and it is let go with the button; the shortcut reaches the desktop as ever, and
    nothing of the button does."""
    keyboard_node = node_of("QEMU Virtio Keyboard")
    expect(not held(keyboard_node), "the keyboard was taken before the press")
    s.qemu.button(VIRTIO, "side", True)
    wait_held(keyboard_node, 30, "the keyboard to be taken while the mapped button is held")
    s.qemu.button(VIRTIO, "side", False)
    wait_held(keyboard_node, 30, "the keyboard to be let go with the mapped button", wanted=False)
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting] + list(s.mirrors.values()))
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device")
    for name, r in s.mirrors.items():
        expect_records(r.take(), [], "the mirror of " + name)


def unchanged(s):
    """An unmapped click, wheel notches (smooth scrolling off) and motion reach the desktop
    unchanged through the mirrors, and the program posts nothing for them."""
    m = s.mirrors[VIRTIO_MOUSE]
    s.qemu.click(VIRTIO, "left")
    s.qemu.move(VIRTIO, 4, 2)
    s.qemu.click(VIRTIO, "wheel-down")
    s.qemu.click(VIRTIO, "wheel-up")
    m.wait_for((EV_REL, REL_WHEEL, 1))
    u = s.mirrors[USB_MOUSE]
    s.qemu.click(USB, "right")
    s.qemu.click(USB, "wheel-down")
    u.wait_for((EV_REL, REL_WHEEL, -1))
    settle_all([s.posting, m, u])
    expect_records(m.take(), [(EV_KEY, BTN_LEFT, 1), SYN, (EV_KEY, BTN_LEFT, 0), SYN,
                              (EV_REL, REL_X, 4), (EV_REL, REL_Y, 2), SYN,
                              (EV_REL, REL_WHEEL, -1), SYN, (EV_REL, REL_WHEEL, 1), SYN],
                   "the virtio mouse's mirror")
    # The USB mouse's records as the kernel reads them: each button's scan code before it, and
    # the high-resolution wheel beside the notch.
    expect_records(u.take(), [(EV_MSC, MSC_SCAN, 0x90002), (EV_KEY, BTN_RIGHT, 1), SYN,
                              (EV_MSC, MSC_SCAN, 0x90002), (EV_KEY, BTN_RIGHT, 0), SYN,
                              (EV_REL, REL_WHEEL, -1), (EV_REL, REL_WHEEL_HI_RES, -120), SYN],
                   "the USB mouse's mirror")
    expect_records(s.posting.take(), [], "the posting device")


def swallowed_scan_code(s):
    """A button the program swallows leaves no record on the mirror, not even the scan code the
    USB mouse sends before it."""
    u = s.mirrors[USB_MOUSE]
    s.qemu.click(USB, "middle")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting, u])
    expect_records(s.posting.take(), COMMAND_B, "the posting device")
    expect_records(u.take(), [], "the USB mouse's mirror")


def hot_plug(s):
    """A USB and a virtio mouse plugged in while the program runs are grabbed and mirrored, act
    on the mappings, and their mirrors go when they are unplugged."""
    names = (VIRTIO_MOUSE, USB_MOUSE)
    before = {name: set(nodes_named(mirror(name))) for name in names}
    sources = {name: set(nodes_named(name)) for name in names}
    s.qemu.plug("usb-mouse", "usb-mouse-2", bus="xhci.0")
    s.qemu.plug("virtio-mouse-pci", "virtio-mouse-2")
    added = {}
    for name in names:
        source = wait_until(lambda: set(nodes_named(name)) - sources[name], 60, "the plugged " + name)
        node = wait_until(lambda: set(nodes_named(mirror(name))) - before[name], 60, "the plugged %s's mirror" % name)
        wait_held(next(iter(source)), 60, "the program's grab of the plugged " + name)
        added[name] = next(iter(node))
    recorders = {name: s.record(node) for name, node in added.items()}
    s.qemu.click("virtio-mouse-2", "side")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    s.qemu.click("usb-mouse-2", "left")
    recorders[USB_MOUSE].wait_for((EV_KEY, BTN_LEFT, 0))
    settle_all([s.posting] + list(recorders.values()))
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device, for the plugged virtio mouse's side button")
    expect_records(recorders[VIRTIO_MOUSE].take(), [], "the plugged virtio mouse's mirror")
    expect_records(recorders[USB_MOUSE].take(), [(EV_MSC, MSC_SCAN, 0x90001), (EV_KEY, BTN_LEFT, 1), SYN,
                                                 (EV_MSC, MSC_SCAN, 0x90001), (EV_KEY, BTN_LEFT, 0), SYN],
                   "the plugged USB mouse's mirror")
    s.qemu.unplug("usb-mouse-2")
    s.qemu.unplug("virtio-mouse-2")
    for name, node in added.items():
        wait_until(lambda: node not in nodes_named(mirror(name)), 60, "the unplugged %s's mirror to go" % name)
        expect(set(nodes_named(mirror(name))) == before[name], "the mirrors of %s changed" % name)
        expect(set(nodes_named(name)) == sources[name], "the unplugged %s is still there" % name)
        expect(held(next(iter(sources[name]))), "the first %s is no longer grabbed" % name)


def extreme_values(s):
    """A mouse whose motion and wheel reach the limits of their type: the program (built with the
    sanitizers, which end it on an overflow) stays up and passes them on to the desktop as read."""
    name = "Kernel Test Extreme Mouse"
    before = set(nodes_named(mirror(name)))
    m = UinputDevice(name, BUS_USB, 0x1209, 0x0001, keys=(BTN_LEFT, BTN_RIGHT), rel=(REL_X, REL_Y, REL_WHEEL))
    try:
        node = wait_until(lambda: set(nodes_named(mirror(name))) - before, 60, "the extreme mouse's mirror")
        wait_held(m.node, 60, "the program's grab of the extreme mouse")
        r = s.record(next(iter(node)))
        top, bottom = 2**31 - 1, -2**31
        # Two records of one axis in a frame: their sum is beyond the type.
        sent = [[(EV_REL, REL_X, top), (EV_REL, REL_X, top), (EV_REL, REL_Y, bottom)], [(EV_REL, REL_X, top), (EV_REL, REL_Y, top)],
                [(EV_REL, REL_WHEEL, bottom)], [(EV_REL, REL_WHEEL, top)]]
        for records in sent:
            m.send(records)
        r.wait_for((EV_REL, REL_WHEEL, top))
        settle_all([r, s.posting])
        expect_records(r.take(), [rec for records in sent for rec in records + [SYN]], "the extreme mouse's mirror")
        expect(s.program.process.poll() is None, "the program ended on the extreme values")
    finally:
        m.destroy()
    wait_until(lambda: set(nodes_named(mirror(name))) == before, 60, "the extreme mouse's mirror to go")
    s.posting.take()


def written_before_going(records):
    """A device's records without the releases the kernel makes of what it holds as it goes (a
    report of its own, whose SYN_REPORT has the value 1; a write through uinput ends its reports
    with 0): what was written to it."""
    for end in range(len(records) - 1, -1, -1):
        if records[end] == (EV_SYN, SYN_REPORT, 1):
            start = end
            while start > 0 and records[start - 1][0] == EV_KEY:
                start -= 1
            return records[:start] + records[end + 1:]
    return records


def stopped_with_buttons_held(s, sig, mapped, posted_click):
    """Buttons held on both mice, the `mapped` button (whose press is the program's, so the
    keyboards are taken too), button 7 of a mouse of the tests' own (mapped to a click, which the
    program posts at the press and holds while the button is: `posted_click` is down on the
    posting device) and a key held on the virtio keyboard when the program is told to stop: it
    ends cleanly, and nothing it wrote stays pressed: before its devices go, it lets go on each
    mirror of what passed to it (the left buttons, Shift) and on the posting device of what it
    posted. (The kernel ends the grabs, removes the devices and releases what they hold for any
    process that ends: none of that is counted.)"""
    name = "Kernel Test Clicking Mouse"
    clicker = UinputDevice(name, BUS_USB, 0x1209, 0x0005, keys=(BTN_LEFT, BTN_RIGHT, BTN_BACK), rel=(REL_X, REL_Y))
    try:
        clicker_mirror = s.record(node_of(mirror(name), 60))
        wait_held(clicker.node, 60, "the program's grab of the clicking mouse")
        stop_holding(s, sig, mapped, clicker, clicker_mirror, posted_click)
    finally:
        clicker.destroy()


def stop_holding(s, sig, mapped, clicker, clicker_mirror, posted_click):
    keyboard_node = node_of("QEMU Virtio Keyboard")
    keyboard_mirror = s.record(node_of(mirror("QEMU Virtio Keyboard")))
    s.qemu.button(VIRTIO, "left", True)
    s.mirrors[VIRTIO_MOUSE].wait_for((EV_KEY, BTN_LEFT, 1))
    s.qemu.button(USB, "left", True)
    s.mirrors[USB_MOUSE].wait_for((EV_KEY, BTN_LEFT, 1))
    s.qemu.button(VIRTIO, mapped, True)
    wait_held(keyboard_node, 30, "the keyboard to be taken while a mapped button is held")
    # Before Shift is held: button 7's mapping is the one without modifiers.
    clicker.send([(EV_KEY, BTN_BACK, 1)])
    s.posting.wait_for((EV_KEY, posted_click, 1))
    s.qemu.key("shift", True)
    keyboard_mirror.wait_for((EV_KEY, KEY_LEFTSHIFT, 1))
    stopped = time.monotonic()
    status = s.program.stop(sig)
    print("the program ended %.1f s after signal %d" % (time.monotonic() - stopped, sig))
    log = s.program.log_text()
    expect(status == 0, "the program exited with %s after signal %d" % (status, sig))
    expect("ERROR: AddressSanitizer" not in log and "runtime error" not in log, "a sanitizer report at the stop")
    for r in [s.posting, keyboard_mirror, clicker_mirror] + list(s.mirrors.values()):
        wait_until(lambda: r.gone, 10, "%s to go with the program" % r.node)
        records = written_before_going(r.take())
        if r is s.posting:
            expect((EV_KEY, posted_click, 1) in records, "the posting device never held the mapped click")
        expect(still_held(records) == [], "%s was left holding %s" % (r.node, still_held(records)))
    # What the person holds is let go on the devices, for what runs after.
    watch = Recorder(node_of(VIRTIO_MOUSE))
    try:
        s.qemu.button(VIRTIO, "left", False)
        s.qemu.button(VIRTIO, mapped, False)
        s.qemu.button(USB, "left", False)
        s.qemu.key("shift", False)
        watch.wait_for((EV_KEY, BTN_LEFT, 0))
    finally:
        watch.close()


def terminated_with_buttons_held(s):
    # Button 7: a click of button 16.
    stopped_with_buttons_held(s, signal.SIGTERM, "extra", BTN_LEFT + 15)


def quit_with_buttons_held(s):
    # The clean quit of a terminal's Ctrl+C, which ends the event loop as the menu's Quit does.
    # Button 7: a middle click.
    stopped_with_buttons_held(s, signal.SIGINT, "side", BTN_MIDDLE)


def display_server(s):
    """The mapped side button's shortcut at an X server whose input is the program's posting
    device through libinput: Super, Shift and 4 pressed in that order, then released."""
    probe = keyboard("Kernel Test Probe Keyboard")
    server = None
    try:
        server = XServer([node_of(POSTING), probe.node])
        events = server.watch_keys()

        def probe_seen():  # the watcher listens once a key of the probe keyboard reaches it
            probe.send([(EV_KEY, KEY_1, 1)])
            probe.send([(EV_KEY, KEY_1, 0)])
            return wait_until_or_none(lambda: ("KeyRelease", KEY_1 + 8) in events.read(), 1.0)
        wait_until(probe_seen, 90, "the X server's key events to reach xinput")
        events.clear()
        s.qemu.click(VIRTIO, "side")
        wanted = [("KeyPress", KEY_LEFTMETA + 8), ("KeyPress", KEY_LEFTSHIFT + 8), ("KeyPress", KEY_4 + 8),
                  ("KeyRelease", KEY_4 + 8), ("KeyRelease", KEY_LEFTSHIFT + 8), ("KeyRelease", KEY_LEFTMETA + 8)]
        wait_until(lambda: len(events.read()) >= len(wanted), 60, "the shortcut at the X server")
        s.posting.settle(1.0)
        seen = events.read()
        expect(seen == wanted, "the X server saw %s, not %s" % (seen, wanted))
    finally:
        if server:
            server.stop()
        probe.destroy()


def chord(s):
    """The middle button held, then the right one: the chord's ⌘B, and neither click."""
    s.qemu.button(VIRTIO, "middle", True)
    s.qemu.button(VIRTIO, "right", True)
    s.qemu.button(VIRTIO, "right", False)
    s.qemu.button(VIRTIO, "middle", False)
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting, s.mirrors[VIRTIO_MOUSE]])
    expect_records(s.posting.take(), COMMAND_B, "the posting device")
    expect_records(s.mirrors[VIRTIO_MOUSE].take(), [], "the virtio mouse's mirror")


def drag(s):
    """The side button dragged to the left: the drag's ⌘C, and no side click."""
    s.qemu.button(VIRTIO, "side", True)
    for _ in range(6):
        s.qemu.move(VIRTIO, -8, 0)
    s.qemu.button(VIRTIO, "side", False)
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting, s.mirrors[VIRTIO_MOUSE]])
    expect_records(s.posting.take(), COMMAND_C, "the posting device")
    buttons = [r for r in s.mirrors[VIRTIO_MOUSE].take() if r[0] == EV_KEY]
    expect(buttons == [], "the side button reached the desktop: %s" % describe(buttons))


def smooth_scrolling(s):
    """With smooth scrolling as shipped a wheel notch never reaches the desktop as it is: the
    program's own scrolling does, through the posting device, in the notch's direction."""
    m = s.mirrors[VIRTIO_MOUSE]
    s.qemu.click(VIRTIO, "wheel-down")
    wait_until(lambda: s.posting.count() > 0, 30, "the program's scrolling")
    settle_all([s.posting, m])
    expect_records(m.take(), [], "the virtio mouse's mirror")
    records = s.posting.take()
    steps = [v for t, c, v in records if (t, c) == (EV_REL, REL_WHEEL_HI_RES)]
    others = [r for r in records if r != SYN and r[:2] not in ((EV_REL, REL_WHEEL_HI_RES), (EV_REL, REL_WHEEL))]
    expect(steps, "no scrolling on the posting device: %s" % describe(records))
    expect(all(v < 0 for v in steps), "a step went the wrong way: %s" % describe(records))
    expect(others == [], "the program posted more than scrolling: %s" % describe(others))


def wait_opened(s, k, logged):
    # The log names a device by its node (its name stays out of the log); the node's
    # number may be one an earlier device had.
    wait_until(lambda: ("Input device %s: " % os.path.basename(k.node)) in s.program.log_text()[logged:], 60,
               "the program to open the tests' keyboard")
def x_server_listening(nodes, probe):
    """An X server on the given event nodes and the probe keyboard, once its events reach
    `xinput test-xi2` (a key of the probe is seen): the server and a watcher of its pointer."""
    server = XServer(list(nodes) + [probe.node])
    try:
        pointer = server.watch_pointer()

        def probe_seen():
            probe.send([(EV_KEY, KEY_1, 1)])
            probe.send([(EV_KEY, KEY_1, 0)])
            return wait_until_or_none(lambda: pointer.read() is not None and ("KeyRelease", KEY_1 + 8) in pointer.keys, 1.0)
        wait_until(probe_seen, 90, "the X server's events to reach xinput")
        pointer.clear()
        return server, pointer
    except BaseException:
        server.stop()
        raise


# How the tests' wheel turns: (what, steps a notch, notches, seconds between steps). The kernel
# makes a high-resolution wheel's steps 120 / steps-a-notch units, a classic notch with each
# notch's last step; a mouse reports its frames 20 ms apart as it turns. A notch turned slowly
# has its steps far enough apart for each to be an animation of its own, over before the next
# (under emulation the program's frames come late, the more so on a loaded machine: two seconds
# apart).
WHEEL_TURNS = [("plain notches", 1, 3, 0.02), ("a wheel of 4 steps a notch", 4, 3, 0.02),
               ("a wheel of 8 steps a notch", 8, 3, 0.02), ("one notch of 8 steps", 8, 1, 0.02),
               ("one notch of 8 steps, slowly", 8, 1, 2.0),
               # Steps under a point (10 units): a wheel of resolution multiplier 12.
               ("a wheel of 12 steps a notch", 12, 3, 0.02), ("one notch of 12 steps", 12, 1, 0.02)]


def high_resolution_wheels_at_the_desktop(s):
    """With smooth scrolling as shipped, a wheel's notches reach an X server (libinput, on the
    posting device) as that many notches, in whatever steps the wheel reports them: the program's
    scrolling sums to 120 units a notch on the server's scroll valuator, one (emulated) button-5
    press a notch, and nothing of the wheel passes through the mouse's mirror."""
    name = "Kernel Test Wheel Mouse"
    probe = keyboard("Kernel Test Probe Keyboard")
    wheel = UinputDevice(name, BUS_USB, 0x1209, 0x0002, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE),
                         rel=(REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES))
    server = None
    try:
        wheel_mirror = s.record(node_of(mirror(name), 60))
        wait_held(wheel.node, 60, "the program's grab of the wheel mouse")
        server, pointer = x_server_listening([node_of(POSTING)], probe)
        sums = []
        leaked = []
        # libinput holds a scroll of less than half a notch that comes after a pause (a wheel's
        # wobble) until more comes: on a loaded machine the last of a row's small steps can come
        # that late and reach X with the next row. So the server is followed over every turn,
        # never cleared between rows, a row is done once the server has all the program wrote
        # but for less than half a notch, and it may be short or over by less than that; plain
        # notches at the end take everything held with them, and the totals are exact.
        held = 60
        pointer.clear()
        posted_all = []

        def server_took_it(within):
            posted_all.extend(r for r in s.posting.take() if r[:2] == (EV_REL, REL_WHEEL_HI_RES))
            pointer.read()
            return abs(pointer.scrolled[3] + sum(r[2] for r in posted_all)) < within

        for what, steps, notches, interval in WHEEL_TURNS:
            server_took_it(held)
            presses_before, scrolled_before, posted_before = pointer.presses(5), pointer.scrolled[3], len(posted_all)
            for step in range(steps * notches):
                records = [(EV_REL, REL_WHEEL_HI_RES, -120 // steps)]
                if (step + 1) % steps == 0:
                    records = [(EV_REL, REL_WHEEL, -1)] + records
                wheel.send(records)
                time.sleep(interval)
            # The row ends when the server has taken what the program wrote for it (but for what
            # libinput holds): the program's scrolling has reached the row's notches (or, short
            # of them, stopped for good), however late the program's frames and the server's
            # events come on a loaded machine; only then does the next row begin.

            def row_done():
                return server_took_it(held) and -sum(r[2] for r in posted_all[posted_before:]) >= 120 * notches

            if wait_until_or_none(row_done, 60) is None:
                print("%s: the program's scrolling fell short of %d notches within 60 s" % (what, notches))
            # What the program writes beyond the notches, with the server's taking it.
            s.posting.settle(1.5)
            if wait_until_or_none(lambda: server_took_it(held), 60) is None:
                print("%s: the server's scroll valuator did not reach what the program posted within 60 s" % what)
            posted = posted_all[posted_before:]
            passed = [r for r in wheel_mirror.take() if r[0] == EV_REL]
            print("the program posted %d high-resolution units in %d records (%s); %d records passed the mirror" % (
                -sum(r[2] for r in posted), len(posted), " ".join(str(r[2]) for r in posted), len(passed)))
            leaked.extend(passed)
            sums.append((what, notches, pointer.presses(5) - presses_before, pointer.scrolled[3] - scrolled_before))
            print("%s, %d notches down: %d button-5 presses at X, %.0f units on its scroll valuator" % sums[-1])
        # The turns end with plain notches, a few at most: each one's first step takes with it
        # what libinput held, and the program's last frames of one may be held in turn.
        presses_before, scrolled_before, posted_before = pointer.presses(5), pointer.scrolled[3], len(posted_all)
        ends = 0
        while ends < 4:
            wheel.send([(EV_REL, REL_WHEEL, -1), (EV_REL, REL_WHEEL_HI_RES, -120)])
            ends += 1
            wait_until_or_none(lambda: server_took_it(held) and
                               -sum(r[2] for r in posted_all[posted_before:]) >= 120 * ends, 60)
            s.posting.settle(1.5)
            if wait_until_or_none(lambda: server_took_it(0.5), 10) is not None:
                break
        else:
            print("the last notches: the server's scroll valuator did not reach what the program posted")
        sums.append(("plain notches to end the turns", ends, pointer.presses(5) - presses_before,
                     pointer.scrolled[3] - scrolled_before))
        print("%s, %d notches down: %d button-5 presses at X, %.0f units on its scroll valuator" % sums[-1])
        wrong = [row for row in sums if abs(row[2] - row[1]) > 1 or abs(row[3] - 120 * row[1]) >= held]
        expect(not wrong, "at X (notches, button-5 presses, scroll units):\n  " + "\n  ".join(
            "%s: %d, %d, %.0f (%.0f wanted)" % (what, n, presses, units, 120 * n) for what, n, presses, units in wrong))
        total = [sum(row[i] for row in sums) for i in (1, 2, 3)]
        expect(total[1] == total[0] and abs(total[2] - 120 * total[0]) < 0.5,
               "at X over every turn: %d button-5 presses and %.0f units for %d notches" % (total[1], total[2], total[0]))
        expect(leaked == [], "the wheel passed through the mirror: %s" % describe(leaked))
        s.posting.take()
    finally:
        if server:
            server.stop()
        probe.destroy()
        wheel.destroy()


def turned_back_wheel_at_the_desktop(s):
    """A quarter notch down, then a plain notch up (the mouse's own line with its 120 units),
    with smooth scrolling as shipped: the program's scrolling writes the notch up on the posting
    device as the mouse's notch, its 120 units with the classic line up (REL_WHEEL +1, which
    readers of the classic wheel count), whatever the quarter down left; nothing of the wheel
    passes the mouse's mirror. At an X server (libinput, on the posting device) the scroll
    valuator takes the program's scrolling exactly, and the turn makes as many button-4 presses
    there as the same turn of a wheel the server reads itself (a wheel alone, which the program
    leaves to the desktop): the presses are the server's own count, made of the valuator alone."""
    name = "Kernel Test Turning Wheel Mouse"
    probe = keyboard("Kernel Test Probe Keyboard")
    wheel = UinputDevice(name, BUS_USB, 0x1209, 0x0004, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE),
                         rel=(REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES))
    # No buttons and no motion: no pointer to the program, a mouse to the server (udev's word).
    bare = UinputDevice("Kernel Test Bare Wheel", BUS_USB, 0x1209, 0x0005, rel=(REL_WHEEL, REL_WHEEL_HI_RES))
    server = None
    quarter = [(EV_REL, REL_WHEEL_HI_RES, -30)]
    notch_up = [(EV_REL, REL_WHEEL, 1), (EV_REL, REL_WHEEL_HI_RES, 120)]
    try:
        wheel_mirror = s.record(node_of(mirror(name), 60))
        wait_held(wheel.node, 60, "the program's grab of the wheel mouse")
        server, pointer = x_server_listening([node_of(POSTING), bare.node], probe)
        s.posting.take()

        def units(records, code=REL_WHEEL_HI_RES):
            return [v for t, c, v in records if (t, c) == (EV_REL, code)]

        def server_took(total):
            pointer.read()
            return abs(pointer.scrolled[3] + total) < 0.5

        # The program's: the quarter's scrolling down, then a pause as a hand makes, the notch up.
        pointer.clear()
        wheel.send(quarter)
        down = s.posting.take_until(lambda r: sum(units(r)) < 0)
        time.sleep(1.0)
        wheel.send(notch_up)
        up = s.posting.take_until(lambda r: sum(units(r)) >= 120)
        total = sum(units(down)) + sum(units(up))
        if wait_until_or_none(lambda: server_took(total), 30) is None:
            print("the server's scroll valuator did not reach what the program posted within 30 s")
        program_presses, program_scrolled = (pointer.presses(4), pointer.presses(5)), pointer.scrolled[3]
        print("the program posted %s down, then %s up; the server: %.0f units, %d button-4 and %d button-5 presses" % (
            describe(down), describe(up), program_scrolled, program_presses[0], program_presses[1]))
        # The same turn of the wheel the server reads itself.
        pointer.clear()
        bare.send(quarter)
        time.sleep(1.0)
        bare.send(notch_up)
        if wait_until_or_none(lambda: server_took(90), 30) is None:
            print("the server's scroll valuator did not take the bare wheel's turn within 30 s")
        bare_presses = (pointer.presses(4), pointer.presses(5))
        print("the bare wheel: the server has %.0f units, %d button-4 and %d button-5 presses" % (
            pointer.scrolled[3], bare_presses[0], bare_presses[1]))

        expect(units(down) and all(v < 0 for v in units(down)) and not any(v > 0 for v in units(down, REL_WHEEL)),
               "the quarter notch down: %s" % describe(down))
        expect(units(up) and all(v > 0 for v in units(up)) and sum(units(up)) == 120,
               "the notch up is not the mouse's 120 units up: %s" % describe(up))
        expect(units(up, REL_WHEEL) == [1], "the notch up's line (REL_WHEEL +1 once): %s" % describe(up))
        passed = [r for r in wheel_mirror.take() if r[0] == EV_REL]
        expect(passed == [], "the wheel passed through the mirror: %s" % describe(passed))
        expect(abs(program_scrolled + total) < 0.5,
               "the server's scroll valuator has %.0f units of the program's %d" % (program_scrolled, -total))
        expect(program_presses == bare_presses,
               "button-4 and button-5 presses at the server: %s of the program's scrolling, %s of the bare wheel's" % (
                   program_presses, bare_presses))
        s.posting.take()
    finally:
        if server:
            server.stop()
        probe.destroy()
        bare.destroy()
        wheel.destroy()


def program_joysticks():
    """The kernel's joystick nodes (js*) of the program's devices."""
    found = []
    for entry in os.listdir("/sys/class/input"):
        try:
            if entry.startswith("js"):
                with open("/sys/class/input/%s/device/name" % entry) as f:
                    if f.read().startswith("Corvane "):
                        found.append(entry)
        except OSError:  # gone meanwhile
            continue
    return found


def declares_key(node, code):
    """Whether the device declares a key code (its capabilities in sysfs: words, the highest first)."""
    with open("/sys/class/input/%s/device/capabilities/key" % os.path.basename(node)) as f:
        words = [int(w, 16) for w in f.read().split()][::-1]
    bits = 64 if struct.calcsize("l") == 8 else 32
    return code // bits < len(words) and bool(words[code // bits] & (1 << (code % bits)))


def high_buttons_only_once_posted(s):
    """The posting device is no joystick: buttons 17 and up (the kernel's joystick buttons, for
    which its joystick handler takes any device that declares one) are declared only once a
    mapping posts one. Until then no joystick node is the program's, and button 16, the last of
    the mouse range, reaches an X server as its button 20; a mapped click of button 17 makes the
    posting device again with them (a joystick now), and that click and the next reach the node
    the desktop reads. A posted hold of ⌘ (button 6's sequence) is not ended by that remake: the
    first posting device stays while it holds Super. The click, posted with no modifiers, has
    Super let go at the desktop around it on the device that holds it, the first one, within a
    Ctrl tap on that same device (so that Super does not tap alone: X reads each device's records
    in order, but two devices' in an order of its own; an X server reading the first device sees
    Super go there), and pressed again after it on the new one, which holds it until the sequence
    lets it go; the first device, holding nothing, goes. (X's libinput driver numbers no button past
    the mouse range: button 17 does not reach X clients.)"""
    # As udev loads it on a desktop (the machine has no udev daemon).
    subprocess.run(["modprobe", "joydev"], check=True)
    name = "Kernel Test Many-Button Mouse"
    probe = keyboard("Kernel Test Probe Keyboard")
    many = UinputDevice(name, BUS_USB, 0x1209, 0x0003, keys=(BTN_LEFT, BTN_RIGHT, BTN_FORWARD, BTN_BACK, BTN_TASK),
                        rel=(REL_X, REL_Y))
    button16 = BTN_LEFT + 15
    server = None
    try:
        many_mirror = s.record(node_of(mirror(name), 60))
        wait_held(many.node, 60, "the program's grab of the many-button mouse")
        posting = node_of(POSTING)
        expect(program_joysticks() == [], "the program has joystick nodes: %s" % program_joysticks())
        expect(not declares_key(posting, BTN_TRIGGER_HAPPY1), "the posting device declares button 17 before any is posted")
        # Button 7: a click of button 16, at X.
        server, pointer = x_server_listening([posting], probe)
        many.send([(EV_KEY, BTN_BACK, 1)])
        many.send([(EV_KEY, BTN_BACK, 0)])
        s.posting.wait_for((EV_KEY, button16, 0))
        wait_until(lambda: pointer.presses(20) >= 1, 30, "button 20 at the X server")
        s.posting.settle(1.0)
        expect_records(s.posting.take(), [(EV_KEY, button16, 1), SYN, (EV_KEY, button16, 0), SYN], "the posting device")
        expect(program_joysticks() == [] and nodes_named(POSTING) == [posting],
               "the posting device changed for button 16: %s, joysticks %s" % (nodes_named(POSTING), program_joysticks()))
        # Button 6: a posted hold of ⌘ (eight seconds), Super at X.
        many.send([(EV_KEY, BTN_FORWARD, 1)])
        many.send([(EV_KEY, BTN_FORWARD, 0)])
        s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 1))
        wait_until(lambda: pointer_state(server)[2] & KeyWatcher.SUPER, 30, "Super at the X server")
        # Button 8: a click of button 17, which makes the posting device again.
        many.send([(EV_KEY, BTN_TASK, 1)])
        many.send([(EV_KEY, BTN_TASK, 0)])
        again = wait_until(lambda: [n for n in nodes_named(POSTING) if n != posting and os.path.exists(n)], 60,
                           "the posting device made again")[-1]
        # The program writes to the new device once a reader opens it: the first click reaches
        # this one, opened as soon as the node is there.
        first_posting, s.posting = s.posting, s.record(again)
        s.posting.wait_for((EV_KEY, BTN_TRIGGER_HAPPY1, 0))
        # The hold outlives the remake: pressed again after the click, on the new device (the
        # sequence lets it go eight seconds after button 6).
        wait_until(lambda: KEY_LEFTMETA in keys_down(again), 30, "⌘ held again on the posting device made again")
        first_posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
        wait_until(lambda: not pointer_state(server)[2] & KeyWatcher.SUPER, 30, "Super let go at the X server")
        # This X server reads the first device alone: the Ctrl tap is there, around Super's release.
        pointer.read()
        at_x = [k for k in pointer.keys if k[1] in (KEY_LEFTMETA + 8, KEY_LEFTCTRL + 8)]
        expect(at_x == [("KeyPress", KEY_LEFTMETA + 8), ("KeyPress", KEY_LEFTCTRL + 8), ("KeyRelease", KEY_LEFTMETA + 8),
                        ("KeyRelease", KEY_LEFTCTRL + 8)],
               "Super and Ctrl at the X server reading the first posting device: %s, not Super let go within a Ctrl tap"
               % at_x)
        wait_until(lambda: not os.path.exists(posting) or posting not in nodes_named(POSTING), 30, "the first posting device to go")
        s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0), timeout=30)
        settle_all([s.posting])
        first, made_again = first_posting.take_timed(), s.posting.take_timed()
        expect_records([r[1:] for r in first],
                       [(EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_LEFTCTRL, 1), SYN, (EV_KEY, KEY_LEFTMETA, 0), SYN,
                        (EV_KEY, KEY_LEFTCTRL, 0), SYN],
                       "the first posting device through the remake (Super let go within a Ctrl tap there)")
        expect_records([r[1:] for r in made_again],
                       [(EV_KEY, BTN_TRIGGER_HAPPY1, 1), SYN, (EV_KEY, BTN_TRIGGER_HAPPY1, 0), SYN, (EV_KEY, KEY_LEFTMETA, 1), SYN,
                        (EV_KEY, KEY_LEFTMETA, 0), SYN],
                       "the posting device made again, its first click and the hold after it")
        server.stop()
        server = None
        expect(declares_key(again, BTN_TRIGGER_HAPPY1) and declares_key(again, BTN_TRIGGER_HAPPY40),
               "the posting device made again does not declare buttons 17 to 56")
        wait_until(program_joysticks, 30, "the kernel's joystick handler to take the posting device with button 17")
        many.send([(EV_KEY, BTN_TASK, 1)])
        many.send([(EV_KEY, BTN_TASK, 0)])
        s.posting.wait_for((EV_KEY, BTN_TRIGGER_HAPPY1, 0))
        settle_all([s.posting, many_mirror])
        expect_records(s.posting.take(), [(EV_KEY, BTN_TRIGGER_HAPPY1, 1), SYN, (EV_KEY, BTN_TRIGGER_HAPPY1, 0), SYN],
                       "the posting device made again")
        buttons = [r for r in many_mirror.take() if r[0] == EV_KEY]
        expect(buttons == [], "the mapped buttons reached the desktop: %s" % describe(buttons))
    finally:
        if server:
            server.stop()
        probe.destroy()
        many.destroy()


# The kernel's Back and Forward keys, and the keysyms X's evdev keymap gives them (at key codes 8 up).
KEY_BACK, KEY_FORWARD = 158, 159


def keysyms_at(display, code):
    """The keysyms the X server's keymap gives a key code, from its keymap as xkbcomp writes it."""
    text = subprocess.run(["xkbcomp", "-xkb", display, "-"], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=60).stdout
    for name in re.findall(r"<(\w+)>\s*=\s*%d;" % code, text):
        found = re.search(r"key <%s>\s*\{[^}]*?\[([^\]]*)\]" % re.escape(name), text)
        if found:
            return [k.strip() for k in found.group(1).split(",")]
    return []


def back_and_forward_at_the_desktop(s):
    """Buttons 9 and 10 of a mouse of the tests' own, mapped to the Back and Forward system
    controls, reach an X server whose input is the posting device as the XF86Back and
    XF86Forward keys, one press and one release each, and nothing else; the mapped buttons do
    not reach the desktop."""
    name = "Kernel Test Back-Forward Mouse"
    button9, button10 = BTN_LEFT + 8, BTN_LEFT + 9
    probe = keyboard("Kernel Test Probe Keyboard")
    mouse = UinputDevice(name, BUS_USB, 0x1209, 0x0004, keys=(BTN_LEFT, BTN_RIGHT, button9, button10), rel=(REL_X, REL_Y))
    server = None
    try:
        mouse_mirror = s.record(node_of(mirror(name), 60))
        wait_held(mouse.node, 60, "the program's grab of the back-forward mouse")
        server = XServer([node_of(POSTING), probe.node])
        events = server.watch_keys()

        def probe_seen():  # the watcher listens once a key of the probe keyboard reaches it
            probe.send([(EV_KEY, KEY_1, 1)])
            probe.send([(EV_KEY, KEY_1, 0)])
            return wait_until_or_none(lambda: ("KeyRelease", KEY_1 + 8) in events.read(), 1.0)
        wait_until(probe_seen, 90, "the X server's key events to reach xinput")
        events.clear()
        s.posting.settle(1.0)
        s.posting.take()
        for button, key in ((button9, KEY_BACK), (button10, KEY_FORWARD)):
            mouse.send([(EV_KEY, button, 1)])
            mouse.send([(EV_KEY, button, 0)])
            s.posting.wait_for((EV_KEY, key, 0))
            wait_until(lambda: ("KeyRelease", key + 8) in events.read(), 30, "key %d let go at the X server" % key)
        settle_all([s.posting, mouse_mirror])
        seen = events.read()
        wanted = [("KeyPress", KEY_BACK + 8), ("KeyRelease", KEY_BACK + 8),
                  ("KeyPress", KEY_FORWARD + 8), ("KeyRelease", KEY_FORWARD + 8)]
        expect(seen == wanted, "the X server saw %s, not %s" % (seen, wanted))
        for key, keysym in ((KEY_BACK, "XF86Back"), (KEY_FORWARD, "XF86Forward")):
            keysyms = keysyms_at(server.display, key + 8)
            expect(keysyms[:1] == [keysym], "X key code %d is %s at the X server, not %s" % (key + 8, keysyms, keysym))
        expect_records(s.posting.take(), [(EV_KEY, KEY_BACK, 1), SYN, (EV_KEY, KEY_BACK, 0), SYN,
                                          (EV_KEY, KEY_FORWARD, 1), SYN, (EV_KEY, KEY_FORWARD, 0), SYN],
                       "the posting device")
        buttons = [r for r in mouse_mirror.take() if r[0] == EV_KEY]
        expect(buttons == [], "the mapped buttons reached the desktop: %s" % describe(buttons))
        expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys")
    finally:
        if server:
            server.stop()
        probe.destroy()
        mouse.destroy()


def keyboard_unplugged_with_a_modifier_held(s):
    """⌘ held on a keyboard that is then unplugged: the program holds nothing for it, so the side
    button is its plain mapping again, posted with its own ⌘. While the keyboard held ⌘ the ⌘
    mapping's ⌘ was the keyboard's: only its B was posted."""
    logged = len(s.program.log_text())
    k = keyboard()
    try:
        wait_opened(s, k, logged)
        k.send([(EV_KEY, KEY_LEFTMETA, 1)])
        # ⌘ and the side button: the ⌘ mapping, ⌘B, with the keyboard's ⌘.
        s.qemu.click(VIRTIO, "side")
        s.posting.wait_for((EV_KEY, KEY_B, 0))
        settle_all([s.posting])
        posted = s.posting.take()
        expect_records(posted, [(EV_KEY, KEY_B, 1), SYN, (EV_KEY, KEY_B, 0), SYN],
                       "the posting device: ⌘ on the keyboard and the side button are its ⌘ mapping")
        node = k.node
    finally:
        k.destroy()  # unplugged with ⌘ down
    wait_until(lambda: not os.path.exists(node), 30, "the keyboard to go")
    s.qemu.click(VIRTIO, "side")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting])
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device after the keyboard went")
    expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys")


def desktop_with_keyboard(s, k, nodes):
    """An X server reading the posting device and these nodes, whose key events reach xinput
    (probed with the keyboard `k`), once the program has opened `k`."""
    server = XServer([node_of(POSTING)] + nodes)
    try:
        events = server.watch_keys()

        def probe_seen():
            k.send([(EV_KEY, KEY_1, 1)])
            k.send([(EV_KEY, KEY_1, 0)])
            return wait_until_or_none(lambda: ("KeyRelease", KEY_1 + 8) in events.read(), 1.0)
        wait_until(probe_seen, 90, "the X server's key events to reach xinput")
        events.clear()
        return server, events
    except BaseException:
        server.stop()
        raise


def press_at(seen, code):
    """The modifier state of the first press of this X key code at the X server, or None."""
    return next((m for name, c, m in seen if name == "KeyPress" and c == code), None)


def modifier_held_through_a_posted_shortcut(s):
    """⌘ (Super) held on a keyboard through a click mapped to ⌘B, at an X server whose input is
    that keyboard and the posting device: B arrives with Super, and so does a key typed next with
    ⌘ still held; the posted shortcut neither pressed nor let go the ⌘ the keyboard holds."""
    logged = len(s.program.log_text())
    k = keyboard("Kernel Test Held Keyboard")
    server = None
    try:
        wait_opened(s, k, logged)
        server, events = desktop_with_keyboard(s, k, [k.node])
        k.send([(EV_KEY, KEY_LEFTMETA, 1)])
        wait_until(lambda: ("KeyPress", KEY_LEFTMETA + 8) in events.read(), 30, "Super at the X server")
        s.qemu.click(VIRTIO, "side")
        s.posting.wait_for((EV_KEY, KEY_B, 0))
        wait_until(lambda: ("KeyRelease", KEY_B + 8) in events.read(), 30, "the posted B at the X server")
        k.send([(EV_KEY, KEY_A, 1)])
        k.send([(EV_KEY, KEY_A, 0)])
        wait_until(lambda: any(e[:2] == ("KeyPress", KEY_A + 8) for e in events.read_with_modifiers()), 30,
                   "the typed A at the X server")
        seen = events.read_with_modifiers()
        k.send([(EV_KEY, KEY_LEFTMETA, 0)])
        settle_all([s.posting])
        posted = s.posting.take()
        for what, code in (("the posted B", KEY_B + 8), ("the A typed next", KEY_A + 8)):
            state = press_at(seen, code)
            expect(state is not None and state & KeyWatcher.SUPER,
                   "%s reached the X server with modifiers %s, not Super: %s" % (what, state, seen))
        expect(("KeyRelease", KEY_LEFTMETA + 8) not in [e[:2] for e in seen],
               "Super was let go at the X server while the keyboard held it: %s" % seen)
        expect_records(posted, [(EV_KEY, KEY_B, 1), SYN, (EV_KEY, KEY_B, 0), SYN], "the posting device")
        expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys")
    finally:
        if server:
            server.stop()
        k.destroy()


def posted_hold_outlasts_the_keyboards(s):
    """A sequence that holds ⌘ across a wait, begun while a keyboard holds ⌘ (the extra button
    with ⌘: ⌘ down, A, four seconds, ⌘ up). Its ⌘ press adds nothing at the desktop, which has
    the keyboard's; its A, posted with no modifiers, reaches the desktop with none (Super let go
    around it with a Ctrl tap, so that it does not tap alone) and ⌘ is pressed again after it on
    the posting device, for the sequence. The keyboard lets go of ⌘ during the wait, and ⌘ stays
    the sequence's at the X server, so a key typed in the wait arrives with Super; the sequence's
    end lets it go."""
    logged = len(s.program.log_text())
    k = keyboard("Kernel Test Hold Keyboard")
    server = None
    try:
        wait_opened(s, k, logged)
        # While the sequence runs the keyboard is taken and its keys pass through its mirror.
        server, events = desktop_with_keyboard(s, k, [k.node, node_of(mirror(k.name))])
        k.send([(EV_KEY, KEY_LEFTMETA, 1)])
        wait_until(lambda: ("KeyPress", KEY_LEFTMETA + 8) in events.read(), 30, "Super at the X server")
        s.qemu.click(VIRTIO, "extra")
        s.posting.wait_for((EV_KEY, KEY_A, 0))
        begun = s.posting.take()
        k.send([(EV_KEY, KEY_LEFTMETA, 0)])
        # The sequence holds ⌘ for four seconds: C is typed well inside them.
        wait_until(lambda: ("KeyRelease", KEY_LEFTMETA + 8) in events.read(), 10, "the keyboard's Super let go")
        try:
            wait_until(lambda: KEY_LEFTMETA in keys_down(node_of(POSTING)), 2, "⌘ on the posting device")
        except Failure:
            pass  # what the X server has then says what is missing
        events.clear()
        k.send([(EV_KEY, KEY_C, 1)])
        k.send([(EV_KEY, KEY_C, 0)])
        wait_until(lambda: any(e[:2] == ("KeyPress", KEY_C + 8) for e in events.read_with_modifiers()), 30,
                   "the typed C at the X server")
        state = press_at(events.read_with_modifiers(), KEY_C + 8)
        expect(state is not None and state & KeyWatcher.SUPER,
               "C typed while the sequence held Super reached the X server with modifiers %s, not Super" % state)
        s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0), timeout=30)
        wait_held(k.node, 30, "the keyboard to be let go once the sequence ended", wanted=False)
        settle_all([s.posting])
        posted = begun + s.posting.take()
        # The sequence's A with no modifiers, Super let go within a Ctrl tap before it (the
        # posting device presses and releases it: the keyboard alone held it) and pressed again
        # after it. (The keyboard, held by the user through the sequence's start, is taken only
        # once it lets go: its release reaches the desktop from it, and Super, let go there, is
        # pressed again on the posting device.)
        expect_records(posted[:14],
                       [(EV_KEY, KEY_LEFTCTRL, 1), SYN, (EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_LEFTMETA, 0), SYN,
                        (EV_KEY, KEY_LEFTCTRL, 0), SYN, (EV_KEY, KEY_A, 1), SYN, (EV_KEY, KEY_A, 0), SYN,
                        (EV_KEY, KEY_LEFTMETA, 1), SYN],
                       "the posting device at the sequence's A")
        expect(set(posted[14:]) <= {(EV_KEY, KEY_LEFTMETA, 1), (EV_KEY, KEY_LEFTMETA, 0), SYN} and
               posted[-2:] == [(EV_KEY, KEY_LEFTMETA, 0), SYN],
               "the posting device after the A, until the sequence let go of ⌘: %s" % describe(posted[14:]))
        expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys")
    finally:
        if server:
            server.stop()
        k.destroy()


def escape_ends_a_held_behaviour(s):
    """A sequence runs on after its button: the keyboard is taken while it runs, its other keys
    pass through its mirror, and the Escape that stops it never reaches the desktop."""
    k = keyboard()
    try:
        kmirror = s.record(node_of(mirror(k.name)))
        s.qemu.click(VIRTIO, "extra")
        clicked = time.monotonic()
        s.posting.wait_for((EV_KEY, KEY_A, 0))
        wait_held(k.node, 30, "the keyboard to be taken while the sequence runs")
        k.send([(EV_KEY, KEY_C, 1)])
        k.send([(EV_KEY, KEY_C, 0)])
        kmirror.wait_for((EV_KEY, KEY_C, 0))
        k.send([(EV_KEY, KEY_ESC, 1)])
        k.send([(EV_KEY, KEY_ESC, 0)])
        wait_held(k.node, 30, "the keyboard to be let go once Escape ended the sequence", wanted=False)
        # The sequence's B was due three seconds after its A: wait past that.
        wait_until(lambda: time.monotonic() - clicked > 6, 10, "the sequence's time")
        settle_all([s.posting, kmirror])
        written = kmirror.take()
        expect(written[:4] == [(EV_KEY, KEY_C, 1), SYN, (EV_KEY, KEY_C, 0), SYN], "C did not pass: %s" % describe(written))
        expect((EV_KEY, KEY_ESC, 1) not in written, "Escape reached the desktop: %s" % describe(written))
        posted = s.posting.take()
        expect(pressed(posted) == [KEY_A], "Escape did not stop the sequence: %s" % describe(posted))
    finally:
        k.destroy()


def swipe_right_with_option(s, pad, k):
    """⌥ held on a keyboard and two fingers swiped to the right on the pad at its frame rate,
    over the window under the pointer: the mapping (⌘B) acts, its B reaching the desktop with
    exactly ⌘ (the ⌥ the keyboard holds let go there around it), and the desktop is left with
    nothing held on the touchpad nor on the posting device. ⌥ stays held until the mapping has acted, as a person holds
    it through the gesture: a modifier that changes before the program has finished the
    gesture ends it (the program runs many times slower in this machine than natively)."""
    pmirror = s.record(node_of(mirror(pad.name)))
    # ⌥'s press reaches the desktop from the keyboard itself, or through its mirror while the
    # program holds the keyboard: its release there, around the posted ⌘B, too.
    kmirror = s.record(node_of(mirror(k.name), 60))
    s.posting.take()
    k.send([(EV_KEY, KEY_LEFTALT, 1)])
    try:
        a = lambda code, value: (EV_ABS, code, value)  # noqa: E731
        pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_TRACKING_ID, 50), a(ABS_MT_POSITION_X, 300), a(ABS_MT_POSITION_Y, 400),
                  a(ABS_MT_PRESSURE, 90), a(ABS_MT_SLOT, 1), a(ABS_MT_TRACKING_ID, 51), a(ABS_MT_POSITION_X, 500),
                  a(ABS_MT_POSITION_Y, 400), a(ABS_MT_PRESSURE, 90), (EV_KEY, BTN_TOUCH, 1),
                  (EV_KEY, BTN_TOOL_DOUBLETAP, 1), a(ABS_X, 300), a(ABS_Y, 400)])
        for i in range(1, 13):
            time.sleep(1 / 60)  # the pad's frame rate
            pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_POSITION_X, 300 + 50 * i), a(ABS_MT_SLOT, 1),
                      a(ABS_MT_POSITION_X, 500 + 50 * i), a(ABS_X, 300 + 50 * i)])
        time.sleep(1 / 60)
        pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_TRACKING_ID, -1), a(ABS_MT_SLOT, 1), a(ABS_MT_TRACKING_ID, -1),
                  (EV_KEY, BTN_TOUCH, 0), (EV_KEY, BTN_TOOL_DOUBLETAP, 0)])
        s.posting.wait_for((EV_KEY, KEY_B, 0), timeout=60)
    finally:
        k.send([(EV_KEY, KEY_LEFTALT, 0)])
    settle_all([s.posting, pmirror, kmirror])
    posted = s.posting.take_timed()
    desktop = [r[1:] for r in sorted(posted + [r for r in kmirror.take_timed() if r[1] == EV_KEY], key=lambda r: r[0])]
    expect(modifiers_at_press(desktop, KEY_B, held=[KEY_LEFTALT]) == [KEY_LEFTMETA],
           "the gesture's mapping did not act as ⌘B: %s" % describe(desktop))
    expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys: %s" % keys_down(node_of(POSTING)))
    written = pmirror.take()
    expect(still_held(written) == [], "the desktop was left with %s held on the touchpad" % still_held(written))


def touchpad_present_at_start(s):
    """A touchpad there when the program starts, on a desktop with a window under the pointer:
    the trackpad engine takes it, and ⌥ with a two-finger swipe to the right acts as its
    mapping (⌘B). The pad stays plugged: the next case's touchpad comes beside it."""
    k = keyboard()
    pad = touchpad()
    s.kept.append(pad)
    s.first_pad = pad
    try:
        s.begin()
        wait_held(pad.node, 60, "the program to take the touchpad")
        s.quiet()
        swipe_right_with_option(s, pad, k)
    finally:
        k.destroy()


touchpad_present_at_start.starts_program = True


def touchpad_plugged_after_start(s):
    """A touchpad plugged in while the program runs, beside the one it had at its start (when
    the earlier case ran): the trackpad engine takes it, and ⌥ with a two-finger swipe to the
    right acts as its mapping (⌘B) as soon as it is taken; the desktop sees the swipe lifted.
    The first pad then acts as well."""
    k = keyboard("Kernel Test Keyboard (later)")
    pad = touchpad("Kernel Test Touchpad (later)")
    first = s.first_pad
    try:
        wait_held(pad.node, 60, "the program to take the touchpad")
        swipe_right_with_option(s, pad, k)
        if first is not None:
            wait_held(first.node, 60, "the program to keep the first touchpad")
            swipe_right_with_option(s, first, k)
    finally:
        pad.destroy()
        k.destroy()


class HidppMouse:
    """The tests' HID++ mouse (kernel_hidpp_mouse) and its state."""

    def __init__(self, helpers, *options):
        self.process = subprocess.Popen([os.path.join(helpers, "kernel_hidpp_mouse"), "Kernel Test HID++ Mouse", "b0fe"]
                                        + list(options), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        expect(self.process.stdout.readline().strip() == "ready", "the HID++ mouse was not made")
        self.hidraw = wait_until(lambda: [d for d in os.listdir("/sys/class/hidraw")
                                          if ":046D:B0FE." in os.path.realpath("/sys/class/hidraw/%s/device" % d)], 30,
                                 "the HID++ mouse's hidraw node")[0]
        self.initial = self.state()

    def state(self):
        self.send("state")
        return json.loads(self.process.stdout.readline())

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def click(self, control):
        """A press and release of a diverted control (by its id), as the mouse reports them."""
        self.send("press %x" % control)
        self.send("release")

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            self.process.wait(10)


def hidpp_mouse(s):
    """A HID++ mouse on a real hidraw node (uhid, Bluetooth, Logitech's vendor id, a product
    the kernel's Logitech drivers leave to the generic driver), its thumb wheel left diverted by
    another program, plugged in while the program runs: the program finds it, reads its battery
    and DPI, diverts its extra buttons and, for its thumb wheel's mapping, gives the wheel its
    native reporting, puts the wheel in the free spin and SmartShift threshold its configuration
    gives this mouse, and the mapped gesture button steps the DPI up. When it quits it gives back
    the controls it diverted and the DPI step stays. The wheel's settings stay as they are on the
    device: changed there before the quit to the opposite of what the program wrote (ratchet,
    another SmartShift threshold, the thumb wheel's inversion turned over), the quit writes over
    none of them, neither the chosen ones nor those the mouse had before the program (the
    program keeps no wheel state to restore, and the thumb wheel is another's once changed since
    the program gave it native reporting); the thumb wheel keeps its native reporting (its
    diversion is given back only while the other maker's driver runs)."""
    # As a person plugs a mouse into a program that runs: once its main queue, which carries the
    # mouse's replies, is idle (under emulation a reply that waits behind other work times out).
    waited = time.monotonic()
    s.program.wait_idle()
    print("the program's main queue idle after %.1f s" % (time.monotonic() - waited))
    mouse = HidppMouse(s.args.helpers, "thumb-wheel-diverted")
    try:
        def read_and_diverted():
            now = mouse.state()
            asked = now["requests"]
            # The battery's level (unified battery's status, or the older battery feature's) and
            # the sensor's DPI asked, and the extra buttons diverted.
            return now if (any(k in asked for k in ("1004.1", "1000.0"))
                           and any(k in asked for k in ("2201.1", "2201.2")) and now["diverted"]) else None
        # Asked seldom: the mouse answers the program from the same loop, and the machine's
        # processors are few.
        during = wait_until(read_and_diverted, 90, "the program to read the battery and DPI and divert buttons",
                            interval=0.5)
        print("HID++ requests on /dev/%s: %s" % (mouse.hidraw, during["requests"]))
        wait_until(lambda: "Battery report percent=%d" % during["batteryPercent"] in s.program.log_text(), 30,
                   "the program to read the mouse's battery level")
        initial = mouse.initial
        expect(initial["dpi"] == 1600 and initial["wheelMode"] == 2 and initial["thumbWheelDiverted"],
               "the mouse did not start at 1600 DPI in ratchet mode with its thumb wheel diverted: %s" % initial)
        wait_until(lambda: not mouse.state()["thumbWheelDiverted"], 60,
                   "the program to give the mapped thumb wheel its native reporting", interval=0.5)
        # The configuration's wheel settings for this mouse: free spin, SmartShift at 30.
        wait_until(lambda: (lambda now: now["wheelMode"] == 1 and now["smartShiftThreshold"] == 30)(mouse.state()), 60,
                   "the program to put the wheel in free spin with SmartShift at 30", interval=0.5)
        # The gesture button (0x00C3, button 17): one step up from 1600, the next value listed,
        # pressed once the program's main queue, which carries the replies, is idle. A step whose
        # read of the DPI timed out all the same (under emulation its reply can wait behind the
        # press's own work there) fails as a whole and says so; the program then reads the DPI
        # afresh, and only once it has asked the mouse for it and settled is the button pressed
        # again, as a person would (a step while the DPI is being read is not taken).
        for press in range(1, 6):
            s.program.wait_idle()
            failures = s.program.log_text().count("Hardware DPI write failed")
            mouse.click(0x00C3)
            wait_until(lambda: mouse.state()["dpi"] == 3200 or
                       s.program.log_text().count("Hardware DPI write failed") > failures, 60,
                       "the gesture button to step the DPI up or fail", interval=0.5)
            if mouse.state()["dpi"] == 3200:
                break
            print("the DPI step of press %d failed" % press)
            # The fresh read (with its retries, at most 1.5 s apart) has ended once the mouse is
            # asked nothing for longer than that.
            asked = [None]

            def settled():
                now = mouse.state()["requests"]
                quiet, asked[0] = now == asked[0], now
                return quiet
            wait_until(settled, 90, "the program to read the DPI again after the failed step", interval=3.0)
        expect(mouse.state()["dpi"] == 3200, "five presses of the gesture button did not step the DPI up to 3200")
        # The wheel's settings changed on the device itself, to the opposite of what the program
        # wrote and to none the mouse had before it, its thumb wheel's inversion with them: still so
        # as the quit begins.
        chosen = mouse.state()
        mouse.send("wheel 2 45 %d" % (0 if chosen["thumbWheelInverted"] else 1))
        changed = mouse.state()
        expect((changed["wheelMode"], changed["smartShiftThreshold"], changed["thumbWheelInverted"]) ==
               (2, 45, not chosen["thumbWheelInverted"]), "the mouse did not take the changed wheel settings: %s" % changed)
        print("the wheel changed on the device before the quit: mode %d, SmartShift %d, thumb wheel inverted %s" % (
            changed["wheelMode"], changed["smartShiftThreshold"], changed["thumbWheelInverted"]))
        status = s.program.stop(signal.SIGINT)
        expect(status == 0, "the program exited with %s" % status)
        after = mouse.state()
        expected = dict(initial, dpi=3200, wheelMode=2, smartShiftThreshold=45, thumbWheelDiverted=False,
                        thumbWheelInverted=changed["thumbWheelInverted"])
        for key in ("dpi", "wheelMode", "smartShiftThreshold", "thumbWheelDiverted", "thumbWheelInverted", "diverted"):
            expect(after[key] == expected[key], "%s is %s after the quit, %s before it, %s before the program" % (
                key, after[key], changed[key], initial[key]))
    finally:
        mouse.close()


def feature_battery_mouse(s):
    """A USB mouse of another maker whose battery level is only in a feature report (uhid): the
    program asks the device for that report through its hidraw node and shows the level it
    answers as the device's own (source standardHID), not only the kernel's power supply of it."""
    process = subprocess.Popen([os.path.join(s.args.helpers, "kernel_battery_mouse"), "Kernel Test Battery Mouse", "57",
                                "charging"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        expect(process.stdout.readline().strip() == "ready", "the battery mouse was not made")
        read = "source=standardHID state=available(percent: 57, charging: true)"
        wait_until(lambda: read in s.program.log_text(), 90, "the program to read the battery from the feature report",
                   interval=0.5)
        process.stdin.write("state\n")
        process.stdin.flush()
        print("battery report requests answered: %s" % process.stdout.readline().strip())
    finally:
        if process.poll() is None:
            process.stdin.write("quit\n")
            process.stdin.flush()
            process.wait(10)


# The longest a motion may wait while the program starts, as a share of the program's start here
# (until a motion first reached the desktop through its mirror): emulation and the machine's load
# slow the program's start and its waits alike. Measured with the test build's program under
# emulation: grabbed only once the loop reads, the longest wait was 0.12-0.18 of the start;
# grabbed before the loop reads (the freeze this case guards against), 0.36-0.40.
FREEZE_SHARE = 0.25
# The longest a motion sent after the grab may wait, as a share of the start: grabbed once the
# loop has done the work the start left it, 0.002 (0.04 s of a 20 s start); grabbed at the loop's
# first turn, while the first window was still being built (the stall this guards against),
# 0.11-0.23 (2.7-5.0 s).
AFTER_GRAB_SHARE = 0.05


def no_freeze_at_start(s):
    """Motion sent while the program starts reaches the desktop promptly all along, and once: a
    mouse is not held grabbed while nothing reads it (it once froze until the model was built,
    then came in one burst; later it was taken at the loop's first turn and stalled while the
    first window was built), and what the desktop already had before the grab does not come again
    through the mirror."""
    source = Recorder(node_of(VIRTIO_MOUSE))
    mirror_recorder = None
    sent = {}  # each motion's own distance -> when it was sent
    ready_at = None
    s.start()
    deadline = time.monotonic() + 240
    try:
        while time.monotonic() < deadline and len(sent) < 2000:
            value = len(sent) + 1
            sent[value] = time.monotonic()
            s.qemu.move(VIRTIO, value, 0)
            if mirror_recorder is None and nodes_named(mirror(VIRTIO_MOUSE)):
                mirror_recorder = Recorder(node_of(mirror(VIRTIO_MOUSE)))
            if ready_at is None and mirror_recorder and nodes_named(POSTING) and held(node_of(VIRTIO_MOUSE)):
                ready_at = time.monotonic()
                print("the program took the mouse %.1f s after its start" % (ready_at - s.program.started))
            if ready_at and time.monotonic() - ready_at > 8:
                break
            time.sleep(0.1)
        expect(ready_at is not None, "the program never took the mouse")

        def motions(recorder):
            with recorder.lock:
                return [(r[0], r[3]) for r in recorder.records if r[1:3] == (EV_REL, REL_X)]
        # The one motion that may be written to the mirror before it is opened here is not seen.
        wait_until_or_none(lambda: len({v for _, v in motions(source) + motions(mirror_recorder)}) >= len(sent) - 1, 60)
        arrivals = motions(source) + motions(mirror_recorder)
        reached = {v for _, v in arrivals}
        lags = [(t - sent[v], sent[v]) for t, v in arrivals if v in sent]
        worst, worst_sent = max(lags) if lags else (-1, 0)
        print("%d motions sent while the program started, %d arrivals of %d of them, the longest wait %.2f s"
              " (sent %.1f s after the program's start, %.1f s after it took the mouse)" % (
                  len(sent), len(arrivals), len(reached), worst, worst_sent - s.program.started,
                  worst_sent - (ready_at or 0)))
        lost = len(sent) - len(reached)
        expect(lost <= 1, "%d of the %d motions sent while the program started never reached the desktop"
               " (the longest wait of the others %.1f s)" % (lost, len(sent), worst))
        expect(len(arrivals) == len(reached), "%d motions reached the desktop twice (from the mouse, then again "
               "through the mirror)" % (len(arrivals) - len(reached)))
        relayed = motions(mirror_recorder)
        expect(relayed, "no motion reached the desktop through the mirror")
        start = min(t for t, _ in relayed) - s.program.started
        limit = FREEZE_SHARE * start
        print("the program's start %.1f s; the longest wait %.2f of it (the limit %.2f, %.1f s)" % (
            start, worst / start, FREEZE_SHARE, limit))
        expect(0 <= worst < limit, "motion waited %.1f s to reach the desktop, %.2f of the program's start of %.1f s" % (
            worst, worst / start, start))
        after = [lag for lag, at in lags if at >= ready_at]
        expect(after, "no motion was sent after the program took the mouse")
        longest = max(after)
        print("the longest wait of a motion sent after the grab %.2f s, %.3f of the start (the limit %.2f, %.2f s)" % (
            longest, longest / start, AFTER_GRAB_SHARE, AFTER_GRAB_SHARE * start))
        expect(longest < AFTER_GRAB_SHARE * start, "a motion sent after the program took the mouse waited %.2f s, %.3f of "
               "the program's start of %.1f s" % (longest, longest / start, start))
    finally:
        source.close()
        if mirror_recorder:
            mirror_recorder.close()


no_freeze_at_start.starts_program = True


def taken_mid_stream(s):
    """A mouse plugged in while it sends a report every few milliseconds (each a motion of its
    own distance, the left button pressed in one and let go in the next) is taken by the program
    in the middle of the stream, again and again: on every plug, of the reports sent once the
    program's mirror is read, at most one is lost or reaches the desktop twice (from the mouse,
    then again through its mirror), a report the program read too late for the kernel's buffer
    counting as lost; no press is left held at the desktop, and once the mouse is taken its
    reports reach the desktop through the mirror."""
    name = "Kernel Test Stream Mouse"
    plugs = 12
    duplicated, held, lost, counts, overflowed, late = [], [], [], [], [], []
    for plug in range(plugs):
        log_from = len(s.program.log_text())
        before = set(nodes_named(mirror(name)))
        mouse = UinputDevice(name, BUS_USB, 0x1209, 0x0004, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE),
                             rel=(REL_X, REL_Y, REL_WHEEL))
        source = Recorder(mouse.node)
        relayed = None
        sent = 0
        opened_at = None  # how many had been sent when the mirror's recorder opened
        try:
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                sent += 1
                mouse.send([(EV_REL, REL_X, sent), (EV_KEY, BTN_LEFT, sent % 2)])
                time.sleep(0.002)
                if relayed is None and sent % 10 == 0:
                    added = set(nodes_named(mirror(name))) - before
                    if added:
                        relayed = Recorder(next(iter(added)))
                        opened_at = sent
                # Some while after the mirror carried its first report, ending with a release.
                if relayed is not None and sent % 2 == 0 and relayed.count() and sent > opened_at + 300:
                    break
            expect(relayed is not None and relayed.count(), "plug %d: the program never took the mouse" % (plug + 1))
            # Under load the program may run behind the stream: its last report, which it relays
            # (the mouse is taken), is waited for before anything is counted.
            last = (EV_REL, REL_X, sent)
            wait_until_or_none(lambda: any(r[1:] == last for r in list(relayed.records) + list(source.records)), 60)
            settle_all([source, relayed], 0.5)
            desktop = source.take()
            through = relayed.take()
            values = [v for t, c, v in desktop + through if (t, c) == (EV_REL, REL_X)]
            duplicated.append(len(values) - len(set(values)))
            # What the desktop still holds from the mouse itself, and through its mirror.
            held.append((still_held(desktop), still_held(through)) if still_held(desktop) + still_held(through) else ())
            # A recorder of these tests that fell behind the kernel's buffer (SYN_DROPPED) lost
            # reports itself: what the program lost on that plug is unknown.
            overflowed.append(any((t, c) == (EV_SYN, SYN_DROPPED) for t, c, v in desktop + through))
            missing = sorted(set(range(opened_at + 1, sent + 1)) - set(values))
            # The program logs each read of its own that came too late for the kernel's buffer:
            # what it lost so is lost to the desktop all the same.
            late.append(s.program.log_text()[log_from:].count(
                "Input device %s: records were lost, read too late" % os.path.basename(mouse.node)))
            lost.append(len(missing))
            counts.append(sent - opened_at)
            first_relayed = min([v for t, c, v in through if (t, c) == (EV_REL, REL_X)] or [sent + 1])
            print("plug %d: %d reports sent once the mirror was read (from report %d), %d lost, %d twice; the first"
                  " relayed %d%s%s" % (plug + 1, counts[-1], opened_at + 1, lost[-1], duplicated[-1], first_relayed,
                                       "; lost reports %d-%d" % (missing[0], missing[-1]) if missing else "",
                                       "; the program read too late %d times" % late[-1] if late[-1] else ""))
        finally:
            source.close()
            if relayed:
                relayed.close()
            mouse.destroy()
        wait_until(lambda: set(nodes_named(mirror(name))) == before, 30, "the unplugged mouse's mirror to go")
    print("%d plugs: reports sent once the mirror was read %s; lost %s; twice %s; held at the end %s; the program"
          " read too late %s; a recorder here overflowed %s" % (plugs, counts, lost, duplicated, held, late, overflowed))
    expect(not any(overflowed), "a recorder here fell behind the kernel's buffer on plugs %s: what the program lost"
           " there is unknown" % [i + 1 for i, o in enumerate(overflowed) if o])
    expect(not any(held), "a press stayed held at the desktop (per plug: from the mouse itself, through the mirror;"
           " the program read too late for the kernel's buffer %s times): %s" % (late, held))
    # What reached the desktop as the mouse was taken the program learns from a second reader of
    # the node; one the kernel stamps within the ioctl that lets a grab go again (a press reached
    # the desktop as it was taken) may have reached the desktop or the program alone, which its
    # stamp cannot tell: it is not mirrored, so at most that one is lost as the mouse is taken.
    wrong = [(i + 1, l, d) for i, (l, d) in enumerate(zip(lost, duplicated)) if l + d > 1]
    expect(not wrong, "more than one report lost or reaching the desktop twice on a plug (plug, lost, twice;"
           " the program read too late %s times): %s" % (late, wrong))


# --- the user's keymap on the program's keyboards, at an X server that takes devices as they come --
KEYMAP_DISPLAY = ":6"
# A keymap as a person writes one for xkbcomp: components the X server cannot load by their names.
CUSTOM_KEYMAP = """xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols "kernel-test-custom" { include "pc+us+inet(evdev)" key <AD01> { [ %s ] }; };
  xkb_geometry { include "pc(pc105)" };
};
"""


def custom_keymap(s):
    """At an X server that takes input devices as udev announces them (a session's; a udev daemon
    runs for it), a keymap loaded with xkbcomp under names the server cannot load by name: the
    program's keyboards (its posting device and keyboard mirrors) get it as they appear, which
    the server gives no new device; a keymap loaded later reaches every keyboard of the core
    keyboard, the program's included; and when the core keyboard takes on the default keymap of
    a keyboard that typed, the program's keyboards, those there and one that appears after, keep
    the user's."""
    import re
    key_q = 16
    env = dict(os.environ, DISPLAY=KEYMAP_DISPLAY)
    folder = tempfile.mkdtemp(prefix="keymap-", dir="/tmp")
    processes = []
    keyboards = []

    def run(command):
        return subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              timeout=60)

    def load(symbol):
        path = os.path.join(folder, "custom.xkb")
        with open(path, "w") as f:
            f.write(CUSTOM_KEYMAP % symbol)
        expect(run(["xkbcomp", "-w0", path, KEYMAP_DISPLAY]).returncode == 0, "xkbcomp could not load the keymap")

    def keyboard_ids(name):
        """The X server's slave keyboards of that name (a device may have a pointer beside)."""
        found = []
        for line in run(["xinput", "list"]).stdout.splitlines():
            match = re.search(r"↳ (.*?)\s+id=(\d+)\s+\[slave\s+keyboard", line)
            if match and match.group(1) == name:
                found.append(int(match.group(2)))
        return found

    def first_symbol(device=None):
        """The first keysym of AD01 in a device's keymap (the core keyboard's without one)."""
        command = ["xkbcomp", "-w0"] + (["-i", str(device)] if device else []) + [KEYMAP_DISPLAY, "-"]
        found = re.search(r'key <AD01> \{\s*(?:type\s*=\s*"[^"]*",\s*)?(?:symbols\[Group1\]\s*=\s*)?\[\s*(\w+)',
                          run(command).stdout)
        return found.group(1) if found else None

    def wait_symbol(name, symbol, what):
        def has():
            ids = keyboard_ids(name)
            return ids and all(first_symbol(i) == symbol for i in ids)
        wait_until(has, 120, "%s to have %s on AD01 (has %s)" % (
            what, symbol, [first_symbol(i) for i in keyboard_ids(name)]), interval=0.5)

    try:
        os.makedirs("/run/udev", exist_ok=True)
        processes.append(subprocess.Popen(["/lib/systemd/systemd-udevd"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        run(["udevadm", "trigger", "--action=add"])
        run(["udevadm", "settle", "--timeout=60"])
        os.makedirs(os.path.join(folder, "conf.d"))
        config = os.path.join(folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_CONFIG.replace('"AutoAddDevices" "false"', '"AutoAddDevices" "true"') % {"devices": "", "layout": ""})
        processes.append(subprocess.Popen(
            ["Xorg", KEYMAP_DISPLAY, "-config", config, "-configdir", os.path.join(folder, "conf.d"), "-logfile",
             os.path.join(folder, "Xorg.log"), "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: run(["xinput", "list"]).returncode == 0, 90, "Xorg to start", interval=0.5)
        load("section, degree")
        expect(first_symbol() == "section", "the core keyboard did not take the keymap")

        first = keyboard("Kernel Test Keyboard (first)")
        keyboards.append(first)
        s.start({"DISPLAY": KEYMAP_DISPLAY})
        s.attach()
        for name in (POSTING, mirror(first.name)):
            wait_symbol(name, "section", name)
        wait_until(lambda: keyboard_ids(first.name), 60, "the X server to take the first keyboard")
        expect([first_symbol(i) for i in keyboard_ids(first.name)] == ["q"],
               "the server gave a new keyboard the loaded keymap: %s" % [first_symbol(i) for i in keyboard_ids(first.name)])

        # Loaded while they are there: every keyboard of the core keyboard has it, the program's too.
        load("eacute, Eacute")
        for name in (POSTING, mirror(first.name), first.name):
            wait_symbol(name, "eacute", name)

        # A keyboard plugged in now has the server's default; typing on it, the core keyboard takes that.
        second = keyboard("Kernel Test Keyboard (second)")
        keyboards.append(second)
        wait_until(lambda: keyboard_ids(second.name), 60, "the X server to take the second keyboard")
        second.send([(EV_KEY, key_q, 1)])
        second.send([(EV_KEY, key_q, 0)])
        wait_until(lambda: first_symbol() == "q", 60, "the core keyboard to take on the typing keyboard's keymap",
                   interval=0.5)
        third = keyboard("Kernel Test Keyboard (third)")
        keyboards.append(third)
        for name in (mirror(third.name), mirror(second.name), mirror(first.name), POSTING):
            wait_symbol(name, "eacute", name)
        log = s.program.log_text()
        expect("could not be given" not in log, "the program could not give the keymap:\n" + log[-3000:])
    finally:
        for k in keyboards:
            k.destroy()
        if s.program:
            s.program.stop()
        for p in reversed(processes):
            if p.poll() is None:
                p.kill()
                p.wait()


custom_keymap.starts_program = True



def pointer_state(server):
    """The X server's core pointer as applications ask for it (XQueryPointer): its position, the
    buttons 1 to 5 it holds down and the modifier mask (Control 0x4)."""
    import ctypes
    x11, display = x_display(server)
    try:
        root = x11.XDefaultRootWindow(display)
        windows = [ctypes.c_ulong() for _ in range(2)]
        ints = [ctypes.c_int() for _ in range(4)]
        mask = ctypes.c_uint()
        x11.XQueryPointer(ctypes.c_void_p(display), ctypes.c_ulong(root), ctypes.byref(windows[0]), ctypes.byref(windows[1]),
                          *[ctypes.byref(i) for i in ints], ctypes.byref(mask))
        down = [b for b in range(1, 6) if mask.value & (0x80 << b)]
        return (float(ints[0].value), float(ints[1].value)), down, mask.value & 0xff
    finally:
        x11.XCloseDisplay(display)


def mapped_hold_drags_at_the_desktop(s):
    """The extra button mapped to a middle click that holds: held and moved, the posting device
    moves the pointer exactly as far as the mouse did (the motion the program swallows), with the
    middle button down, and at an X server (libinput on the posting device and the mouse's
    mirror) the pointer moves about as far as with no button held; nothing stays held after."""
    probe = keyboard("Kernel Test Probe Keyboard")
    server = None
    try:
        server, pointer = x_server_listening([node_of(POSTING), node_of(mirror(VIRTIO_MOUSE))], probe)

        def moved(hold):
            """How far the pointer moved at X, the buttons X holds in the middle of the motion
            (once the pointer has moved there) and after it."""
            start, _, _ = pointer_state(server)
            if hold:
                s.qemu.button(VIRTIO, "extra", True)
                s.posting.wait_for((EV_KEY, BTN_MIDDLE, 1))
            during = None
            for i in range(6):
                s.qemu.move(VIRTIO, 10, 5)
                if i == 2:
                    wait_until(lambda: pointer_state(server)[0] != start, 30, "the pointer to move at X")
                    _, during, _ = pointer_state(server)
            if hold:
                s.qemu.button(VIRTIO, "extra", False)
                s.posting.wait_for((EV_KEY, BTN_MIDDLE, 0))
            settle_all([s.posting, s.mirrors[VIRTIO_MOUSE]])
            time.sleep(0.5)
            end, down, _ = pointer_state(server)
            return (end[0] - start[0], end[1] - start[1]), during, down

        free, free_during, _ = moved(False)
        s.posting.take()
        s.mirrors[VIRTIO_MOUSE].take()
        held, during, down = moved(True)
        posted = s.posting.take()
        passed = [r for r in s.mirrors[VIRTIO_MOUSE].take() if r[0] in (EV_REL, EV_KEY)]
        sums = (sum(v for t, c, v in posted if (t, c) == (EV_REL, REL_X)), sum(v for t, c, v in posted if (t, c) == (EV_REL, REL_Y)))
        print("at X: moved %s with no button held, %s with the mapped hold" % (free, held))
        expect(sums == (60, 30), "the posting device moved the pointer by %s, not (60, 30): %s" % (sums, describe(posted)))
        expect([r for r in posted if r[0] == EV_KEY] == [(EV_KEY, BTN_MIDDLE, 1), (EV_KEY, BTN_MIDDLE, 0)],
               "the posting device's buttons: %s" % describe(posted))
        expect(passed == [], "the mouse's motion or button passed the mirror: %s" % describe(passed))
        expect(free[0] > 0 and free[1] > 0, "the pointer did not move at X with no button held: %s" % (free,))
        expect(0.5 * free[0] <= held[0] <= 2 * free[0] and 0.5 * free[1] <= held[1] <= 2 * free[1],
               "at X the held button moved the pointer %s, against %s with none" % (held, free))
        expect(free_during == [], "buttons held at X while the pointer moved with none held: %s" % free_during)
        expect(during == [2], "at X the pointer moved with buttons %s held, not the middle one (2)" % during)
        expect(down == [], "buttons held at X after the hold: %s" % down)
    finally:
        if server:
            server.stop()
        probe.destroy()


def buttons_down_at_x(server):
    """The buttons, of any number, the X server's master pointer holds down (XIQueryPointer)."""
    import ctypes
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xi = ctypes.cdll.LoadLibrary("libXi.so.6")

    class ButtonState(ctypes.Structure):
        _fields_ = [("mask_len", ctypes.c_int), ("mask", ctypes.POINTER(ctypes.c_ubyte))]

    class FourInts(ctypes.Structure):  # XIModifierState, XIGroupState
        _fields_ = [("base", ctypes.c_int), ("latched", ctypes.c_int), ("locked", ctypes.c_int), ("effective", ctypes.c_int)]

    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xi.XIQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    double = ctypes.POINTER(ctypes.c_double)
    xi.XIQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                  ctypes.POINTER(ctypes.c_ulong), double, double, double, double,
                                  ctypes.POINTER(ButtonState), ctypes.POINTER(FourInts), ctypes.POINTER(FourInts)]
    display = x11.XOpenDisplay(server.display.encode())
    if not display:
        raise Failure("cannot open the X display " + server.display)
    try:
        major, minor = ctypes.c_int(2), ctypes.c_int(0)
        if xi.XIQueryVersion(display, ctypes.byref(major), ctypes.byref(minor)) != 0:
            raise Failure("the X server has no XInput 2")
        windows = [ctypes.c_ulong() for _ in range(2)]
        places = [ctypes.c_double() for _ in range(4)]
        buttons, mods, group = ButtonState(), FourInts(), FourInts()
        master_pointer = 2
        if not xi.XIQueryPointer(display, master_pointer, x11.XDefaultRootWindow(display),
                                 *[ctypes.byref(w) for w in windows], *[ctypes.byref(p) for p in places],
                                 ctypes.byref(buttons), ctypes.byref(mods), ctypes.byref(group)):
            raise Failure("XIQueryPointer failed")
        down = [b for b in range(1, buttons.mask_len * 8) if buttons.mask[b >> 3] & (1 << (b & 7))]
        if buttons.mask:
            x11.XFree(buttons.mask)
        return down
    finally:
        x11.XCloseDisplay(display)


def holds_record(recorder, record):
    """Whether a (type, code, value) record has arrived since the recorder's last take."""
    with recorder.lock:
        return any(r[1:] == record for r in recorder.records)


BTN_FORWARD = 0x115
# The presses the program holds back and then gives back to the desktop through the posting
# device, each dragged another way than its mapping: (what, mouse, button, the button at X,
# motion). QEMU's mouse sends a report at a time; the tests' own sends the press, the drag and the
# release in one write, as a busy machine's program reads them (at once, before the press it
# gives back is posted). The gestures configuration maps them.
GIVEN_BACK = [
    ("the side button (a drag to the left) dragged to the right", "qemu", BTN_SIDE, 8, 8),
    ("the side button dragged to the right in one write", "own", BTN_SIDE, 8, 8),
    ("button 6 (a double click) dragged in one write", "own", BTN_FORWARD, 10, 8),
    ("button 8 (a long press) dragged in one write", "own", BTN_TASK, 12, 8),
]


def given_back_press_released_at_the_desktop(s):
    """A mapped press dragged another way than its mapping (a drag to the left dragged to the
    right, a double click's or a long press's first press dragged): the press is given back to the
    desktop through the posting device, and so is its release, so that at an X server (libinput
    on the posting device) the button is pressed and let go, and the pointer holds no button
    after it; nothing of the button passes a mirror."""
    name = "Kernel Test Given Back Mouse"
    probe = keyboard("Kernel Test Probe Keyboard")
    own = UinputDevice(name, BUS_USB, 0x1209, 0x0005, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_FORWARD, BTN_TASK),
                       rel=(REL_X, REL_Y))
    server = None
    failures = []
    try:
        own_mirror = s.record(node_of(mirror(name), 60))
        wait_held(own.node, 60, "the program's grab of the tests' mouse")
        mirrors = {"qemu": s.mirrors[VIRTIO_MOUSE], "own": own_mirror}
        # The posting device alone (and the probe): the server's pointer never switches to another
        # device, whose change `xinput test-xi2` prints (and may end at, on a label the server
        # sends unset).
        server, pointer = x_server_listening([node_of(POSTING)], probe)
        for what, mouse, code, x_button, dx in GIVEN_BACK:
            pointer.clear()
            s.posting.take()
            mirrors[mouse].take()
            if mouse == "qemu":
                qemu_button = {BTN_SIDE: "side"}[code]
                s.qemu.button(VIRTIO, qemu_button, True)
                for _ in range(6):
                    s.qemu.move(VIRTIO, dx, 0)
                s.qemu.button(VIRTIO, qemu_button, False)
            else:
                records = [(EV_KEY, code, 1), (EV_SYN, SYN_REPORT, 0)]
                for _ in range(6):
                    records += [(EV_REL, REL_X, dx), (EV_SYN, SYN_REPORT, 0)]
                records += [(EV_KEY, code, 0)]
                own.send(records)
            # The program's signal (its release on the posting device), then the server's.
            if wait_until_or_none(lambda: holds_record(s.posting, (EV_KEY, code, 0)), 60):
                wait_until_or_none(lambda: ("ButtonRelease", x_button, False) in pointer.read(), 60)
            settle_all([s.posting, mirrors[mouse]])
            down = buttons_down_at_x(server)
            seen = [b for b in pointer.read() if b[1] == x_button]
            buttons = [r for r in s.posting.take() if r[0] == EV_KEY]
            passed = [r for r in mirrors[mouse].take() if r[0] == EV_KEY]
            print("%s: posted %s, at X %s, held at X after it %s" % (what, describe(buttons), seen, down))
            if buttons != [(EV_KEY, code, 1), (EV_KEY, code, 0)]:
                failures.append("%s: the posting device's buttons: %s" % (what, describe(buttons)))
            if passed:
                failures.append("%s: the button passed the mirror: %s" % (what, describe(passed)))
            if seen != [("ButtonPress", x_button, False), ("ButtonRelease", x_button, False)]:
                failures.append("%s: X saw button %d as %s" % (what, x_button, seen))
            if down:
                failures.append("%s: buttons held at X after it: %s" % (what, down))
        expect(not failures, "\n".join(failures))
    finally:
        if server:
            server.stop()
        own.destroy()
        probe.destroy()


def scroll_modifiers_at_the_desktop(s):
    """Ctrl held on a keyboard and a wheel notch: the shipped fast scrolling on Ctrl reaches an X
    server as scrolling without Ctrl (every scroll button event without the Control mask), with Ctrl
    let go at X once before the first scroll event and pressed again once after the last (no lone
    Ctrl tap between two of them, which desktops bind), and so down at X after it; the posting
    device lets it go once before its first scroll record and presses it once after its last; let
    go on the keyboard, nothing stays held."""
    logged = len(s.program.log_text())
    k = keyboard("Kernel Test Scroll Keyboard")
    server = None
    try:
        wait_opened(s, k, logged)
        server, pointer = x_server_listening([node_of(POSTING), node_of(mirror(VIRTIO_MOUSE)), k.node], k)
        # As applications get them (the master devices'), in order: the scroll buttons (4 and 5)
        # with their modifiers, and Ctrl's key events.
        def parsed(lines):
            seen, current = [], None
            for line in lines:
                if line.startswith("EVENT type"):
                    current = {"name": line.split("(")[-1].rstrip(")")}
                elif current is None:
                    continue
                elif line.startswith("device:"):
                    current["master"] = line.split()[1] != line.split()[2].strip("()")
                elif line.startswith("detail:"):
                    current["detail"] = int(line.split()[1])
                    if current.get("master") and current["name"] in ("KeyPress", "KeyRelease") \
                            and current["detail"] == KEY_LEFTCTRL + 8:
                        seen.append((current["name"], None))
                        current = None
                elif line.startswith("modifiers:") and current.get("master") and current["name"] == "ButtonPress" \
                        and current.get("detail") in (4, 5):
                    seen.append(("scroll", int(line.split()[-1], 0)))
                    current = None
            return seen

        k.send([(EV_KEY, KEY_LEFTCTRL, 1)])
        # Until xinput has printed the press as applications get it too (the master keyboard's
        # copy may come some while after the physical device's): it is not part of what follows.
        early = []
        wait_until(lambda: early.extend(pointer.lines()) or ("KeyPress", None) in parsed(early), 30, "Ctrl at X")
        settle_all([s.posting])
        s.posting.take()
        raw = []
        s.qemu.click(VIRTIO, "wheel-down")
        wait_until(lambda: s.posting.count() > 0, 30, "the program's scrolling")
        # The stream's end: the posting device presses Ctrl again after its last scroll record
        # (its third Ctrl record: pressed and let go before the first), and X has it.
        def ctrl_records():
            with s.posting.lock:
                return [r for r in s.posting.records if r[1:3] == (EV_KEY, KEY_LEFTCTRL)]
        wait_until(lambda: len(ctrl_records()) >= 3, 30, "Ctrl pressed again on the posting device")
        s.posting.settle(1.5)

        wait_until_or_none(lambda: pointer_state(server)[2] & 0x4, 10)

        # xinput prints what X delivered some time after it: its lines are read until they hold
        # Ctrl's press after the scroll (or for a bounded time, for the checks below to tell).
        def printed_through_the_press():
            raw.extend(pointer.lines())
            names = [name for name, _ in parsed(raw)]
            return "KeyRelease" in names and "KeyPress" in names[names.index("KeyRelease"):]
        wait_until_or_none(printed_through_the_press, 30)
        raw.extend(pointer.lines())
        _, down, state = pointer_state(server)
        ctrl_down = bool(state & 0x4)
        posted = s.posting.take()
        k.send([(EV_KEY, KEY_LEFTCTRL, 0)])
        seen = parsed(raw)
        scrolls = [m for name, m in seen if name == "scroll"]
        keys = [name for name, _ in seen if name != "scroll"]
        at = [i for i, (name, _) in enumerate(seen) if name == "scroll"]
        ctrl = [(r[2], i) for i, r in enumerate(posted) if r[:2] == (EV_KEY, KEY_LEFTCTRL)]
        wheel = [i for i, r in enumerate(posted) if r[0] == EV_REL and r[1] in (REL_WHEEL, REL_WHEEL_HI_RES)]
        settle_all([s.posting])
        s.posting.take()
        print("at X: %d scroll button presses with modifiers %s; Ctrl %s; Control 0x%x after; the posting device's Ctrl %s"
              % (len(scrolls), sorted({"0x%x" % m for m in scrolls}), keys, state & 0x4, [v for v, _ in ctrl]))
        compact = []
        for name, _ in seen:
            if compact and compact[-1][0] == name:
                compact[-1][1] += 1
            else:
                compact.append([name, 1])
        print("at X in order: %s" % compact)
        expect(scrolls, "no scrolling reached X")
        expect(all(m & 0x4 == 0 for m in scrolls), "scrolling reached X with Control: %s" % scrolls)
        expect(keys == ["KeyRelease", "KeyPress"], "Ctrl at X through the scroll: %s, not one release and one press" % keys)
        released = next(i for i, (name, _) in enumerate(seen) if name == "KeyRelease") if "KeyRelease" in keys else None
        repressed = next(i for i, (name, _) in enumerate(seen) if name == "KeyPress") if "KeyPress" in keys else None
        expect(released is not None and repressed is not None and released < at[0] and repressed > at[-1],
               "Ctrl at X not let go before the first scroll and pressed after the last: %s" % seen)
        expect(ctrl_down, "Ctrl was not down at X after the scroll (modifiers 0x%x)" % state)
        expect(wheel and [v for v, _ in ctrl] == [1, 0, 1] and ctrl[1][1] < wheel[0] and ctrl[2][1] > wheel[-1],
               "the posting device's Ctrl through the scroll: %s" % describe(posted))
        wait_until(lambda: keys_down(node_of(POSTING)) == [], 30, "the posting device to let go of Ctrl")
    finally:
        if server:
            server.stop()
        k.destroy()

def ctrl_release_after_a_given_back_press(s):
    """Ctrl held on a keyboard and a short press of the extra button, whose long press with Ctrl
    is mapped (⌥L): the press is given back to the desktop as a click of the button, and the
    focused client (a window of the tests' client, whose key events `xev` reads, at an X server
    reading the keyboard, its mirror, the posting device and the mouse's mirror) has Ctrl's press
    and nothing more of Ctrl through the click, with Ctrl down at X after it; then, once the
    keyboard lets go, exactly one release of Ctrl, with Ctrl up at X. Four times over."""
    logged = len(s.program.log_text())
    k = keyboard("Kernel Test Ctrl Keyboard")
    server = None
    ctrl = KEY_LEFTCTRL + 8
    try:
        wait_opened(s, k, logged)
        kmirror = s.record(node_of(mirror(k.name)))
        server = XServer([node_of(POSTING), node_of(mirror(VIRTIO_MOUSE)), k.node, node_of(mirror(k.name))])
        server.start_window_manager()
        window = server.open_window(s.args.x11_client, "Kernel Test Keys")
        client = server.watch_client_keys(window)
        # What X's devices send (xinput), for the record of a failure.
        devices = server.watch_keys()

        def probe_seen():
            k.send([(EV_KEY, KEY_1, 1)])
            k.send([(EV_KEY, KEY_1, 0)])
            return wait_until_or_none(lambda: ("KeyRelease", KEY_1 + 8) in [e[:2] for e in client.read()], 1.0)
        wait_until(probe_seen, 90, "the X client's key events")
        settle_all([s.posting, kmirror])
        for r in (s.posting, kmirror):
            r.take()
        client.clear()
        devices.clear()

        def ctrl_at_client():
            return [e for e in client.read() if e[1] == ctrl]
        failures = []
        for run in range(1, 5):
            k.send([(EV_KEY, KEY_LEFTCTRL, 1)])
            wait_until(lambda: ctrl_at_client(), 30, "Ctrl pressed at the client")
            s.qemu.click(VIRTIO, "extra")
            # The press given back, through the posting device: the program's signal.
            s.posting.wait_for((EV_KEY, BTN_EXTRA, 0))
            settle_all([s.posting, kmirror])
            through = ctrl_at_client()
            _, _, during = pointer_state(server)
            k.send([(EV_KEY, KEY_LEFTCTRL, 0)])
            wait_until_or_none(lambda: len(ctrl_at_client()) > len(through), 10)
            settle_all([s.posting, kmirror])
            # A release the client may yet get comes within the quiet the settles waited.
            seen = ctrl_at_client()
            _, _, after = pointer_state(server)
            posted, passed = s.posting.take(), kmirror.take()
            physical = [e for e in devices.read() if e[1] == ctrl]
            print("run %d: the client got Ctrl as %s through the click, %s in all; Control 0x%x at X through it, 0x%x "
                  "after; X's devices %s; the posting device %s; the keyboard's mirror %s" % (
                      run, through, seen, during & ClientKeys.CONTROL, after & ClientKeys.CONTROL, physical,
                      describe(posted), describe(passed)))
            if [e[:2] for e in through] != [("KeyPress", ctrl)] or not during & ClientKeys.CONTROL:
                failures.append("run %d: through the click the focused client got Ctrl as %s, and Control was 0x%x at X, "
                                "not only its press with Control down" % (run, through, during & ClientKeys.CONTROL))
            if [e[:2] for e in seen[len(through):]] != [("KeyRelease", ctrl)]:
                failures.append("run %d: once the keyboard let go of Ctrl the focused client got %s, not one release"
                                % (run, seen[len(through):]))
            if after & ClientKeys.CONTROL:
                failures.append("run %d: Control still down at X after the keyboard let go of Ctrl" % run)
            if pressed(posted) != [BTN_EXTRA]:
                failures.append("run %d: the posting device wrote %s, not the click given back" % (run, describe(posted)))
            client.clear()
            devices.clear()
        expect(not failures, "\n".join(failures))
        wait_until(lambda: keys_down(node_of(POSTING)) == [], 30, "the posting device to hold nothing")
    finally:
        if server:
            server.stop()
        k.destroy()


ORDINARY_USER = "corvane-user"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def as_user(*command):
    """Whether a command succeeds as the ordinary user, with the groups a login gives."""
    return subprocess.run(["setpriv", "--reuid", ORDINARY_USER, "--regid", "users", "--init-groups", *command],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60).returncode == 0


def group_route(s):
    """The README's first route to the devices, and nothing else: an ordinary user in the `input`
    group, with the stock udev rules and the program's uinput rule. The group alone gives the
    input devices but not /dev/uinput (the stock rules leave it root's); with the rule the
    user's program reads the mice, takes them and posts: a mapped button's shortcut reaches the
    desktop, and an unmapped click passes through its mirror."""
    udevd = None
    try:
        subprocess.run(["useradd", "--no-create-home", "--gid", "users", "--groups", "input", ORDINARY_USER],
                       check=True, timeout=60)
        os.makedirs("/run/udev", exist_ok=True)
        udevd = subprocess.Popen(["/lib/systemd/systemd-udevd"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # It is told of rules only once its control socket answers.
        wait_until(lambda: udevd.poll() is None and subprocess.run(
            ["udevadm", "control", "--ping", "--timeout=5"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            timeout=30).returncode == 0, 60, "udevd to answer on its control socket")

        def apply_rules():
            subprocess.run(["udevadm", "control", "--reload"], check=True, timeout=60)
            subprocess.run(["udevadm", "trigger", "--action=add"], check=True, timeout=60)
            subprocess.run(["udevadm", "settle", "--timeout=60"], timeout=90)

        apply_rules()
        mouse = nodes_named(VIRTIO_MOUSE)[0]
        wait_until(lambda: as_user("test", "-r", mouse), 60, "the input group to give the user " + mouse)
        expect(not as_user("test", "-w", "/dev/uinput"), "the stock rules gave the input group /dev/uinput")

        # The advised set-up: the program's rule, as the README installs it.
        subprocess.run(["cp", os.path.join(SOURCE, "resources/70-corvane-uinput.rules"), "/etc/udev/rules.d/"],
                       check=True, timeout=60)
        apply_rules()
        wait_until(lambda: as_user("test", "-w", "/dev/uinput"), 60, "the uinput rule to give the user /dev/uinput")

        s.start(user=ORDINARY_USER)
        s.attach()
        s.wait_listed()
        s.quiet()
        m = s.mirrors[VIRTIO_MOUSE]
        # The mirrors the program made as it took the mice stay: its own new nodes, the root's
        # until the rules apply, do not take its permission away and the mice with it.
        expect(not m.gone, "the virtio mouse's mirror went after the program took the mouse")
        mapped_button(s)
        # A recorder of the mouse itself, which hears nothing while the program holds it.
        source = s.record(nodes_named(VIRTIO_MOUSE)[0])
        s.qemu.click(VIRTIO, "left")
        try:
            m.wait_for((EV_KEY, BTN_LEFT, 0))
        except Failure as failure:
            raise Failure("%s; the mirror had %s (%s), the posting device %s, the other mirrors %s, the mouse itself %s; "
                          "the program's log:\n%s" % (
                              failure, describe(m.take()), "gone" if m.gone else "still there",
                              describe(s.posting.take()),
                              {name: describe(r.take()) for name, r in s.mirrors.items() if r is not m},
                              describe(source.take()), s.program.log_text()[-4000:]))
        expect(not source.take(), "the virtio mouse's click reached the desktop past the program")
        settle_all([s.posting, m])
        expect_records(m.take(), [(EV_KEY, BTN_LEFT, 1), SYN, (EV_KEY, BTN_LEFT, 0), SYN], "the virtio mouse's mirror")
        expect_records(s.posting.take(), [], "the posting device")
        log = s.program.log_text()
        for refusal in ("Cannot read the input devices", "Cannot write /dev/uinput", "Cannot grab input device"):
            expect(refusal not in log, "the program logged: " + refusal)
    finally:
        if s.program:
            s.program.stop()
        if udevd and udevd.poll() is None:
            udevd.kill()
            udevd.wait()


group_route.starts_program = True


def natural_scrolling_at_the_desktop(s):
    """The mice's natural scrolling as an Xorg with the libinput driver publishes it, read as the
    program's drag pan reads it: libinput's default for a mouse (off), then on once the desktop
    turns it on (xinput writes the property as a desktop's settings do)."""
    helper = os.path.join(s.args.helpers, "kernel_pointer_settings")
    server = None
    # A mouse of the case's own, so that QEMU's stay as the other cases find them.
    mouse = UinputDevice("Kernel Test Natural Mouse", BUS_USB, 0x1D57, 0x0001, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE),
                         rel=(REL_X, REL_Y, REL_WHEEL))
    try:
        server = XServer([mouse.node])
        env = dict(os.environ, DISPLAY=server.display)

        def natural():
            out = subprocess.run([helper, server.display], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, timeout=60)
            expect(out.returncode == 0, "kernel_pointer_settings failed: " + out.stderr)
            return out.stdout.strip()

        def set_natural(value):
            # The server names the device after its section of the configuration (its pointer half).
            done = subprocess.run(["xinput", "set-prop", "pointer:input0", "libinput Natural Scrolling Enabled",
                                   str(value)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                  timeout=60)
            expect(done.returncode == 0, "xinput could not set the property: " + done.stderr)

        # The server takes the mouse in its own time after it starts.
        wait_until(lambda: natural() != "natural none", 90, "the X server's mouse to publish natural scrolling")
        expect(natural() == "natural false", "a mouse's default read as " + natural())
        set_natural(1)
        expect(natural() == "natural true", "natural scrolling turned on read as " + natural())
        set_natural(0)
        expect(natural() == "natural false", "natural scrolling turned off read as " + natural())
    finally:
        if server:
            server.stop()
        mouse.destroy()


natural_scrolling_at_the_desktop.starts_program = True


def native_pointer_speed_at_the_desktop(s):
    """A mouse's native pointer settings through the native bridge on an Xorg with the libinput
    driver that takes devices as udev announces them: read when the mouse comes (a speed the
    desktop set, 0.3: resolution 283, acceleration 0.6875), written (resolution 205 and
    acceleration 1: the driver's speed 0.5 + 0.0390625) and put back to the desktop's 0.3, each
    amount as the server holds it (xinput reads it). The program holds the mouse meanwhile, so
    the pointer moves by its mirror, which has the mouse's speed: the desktop's when it comes,
    the written one, a new mirror (the program's next run) the one then in force, and the
    desktop's again after the restore."""
    helper = os.path.join(s.args.helpers, "kernel_pointer_speed")
    display = ":7"
    env = dict(os.environ, DISPLAY=display)
    folder = tempfile.mkdtemp(prefix="speed-", dir="/tmp")
    processes = []
    speeder = None
    mouse = None
    name = "Kernel Test Speed Mouse"

    def xinput(*arguments):
        done = subprocess.run(["xinput"] + list(arguments), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=60)
        return done.returncode, done.stdout, done.stderr

    def device(device_name):
        """The server's id of the pointer of that name; none while it has none."""
        code, out, _ = xinput("list", "--id-only", "pointer:" + device_name)
        return int(out.strip()) if code == 0 and out.strip().isdigit() else None

    def speed(device_name):
        # "libinput Accel Speed (285):	0.300000"; none while the server has not taken the device.
        code, out, _ = xinput("list-props", "pointer:" + device_name)
        found = re.search(r"^\s*libinput Accel Speed \(\d+\):\s*(\S+)\s*$", out, re.M) if code == 0 else None
        return float(found.group(1)) if found else None

    def near(value, wanted):
        return value is not None and abs(value - wanted) < 1e-6

    def wait_speed(device_name, wanted, what):
        wait_until(lambda: near(speed(device_name), wanted), 90, "%s to have the speed %s (has %s)" % (
            what, wanted, speed(device_name)), interval=0.5)

    try:
        os.makedirs("/run/udev", exist_ok=True)
        processes.append(subprocess.Popen(["/lib/systemd/systemd-udevd"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        subprocess.run(["udevadm", "trigger", "--action=add"], stdout=subprocess.DEVNULL, timeout=60)
        subprocess.run(["udevadm", "settle", "--timeout=60"], stdout=subprocess.DEVNULL, timeout=90)
        os.makedirs(os.path.join(folder, "conf.d"))
        config = os.path.join(folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_CONFIG.replace('"AutoAddDevices" "false"', '"AutoAddDevices" "true"') % {"devices": "", "layout": ""})
        processes.append(subprocess.Popen(
            ["Xorg", display, "-config", config, "-configdir", os.path.join(folder, "conf.d"), "-logfile",
             os.path.join(folder, "Xorg.log"), "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: xinput("list")[0] == 0, 90, "Xorg to start", interval=0.5)
        mouse = UinputDevice(name, BUS_USB, 0x1D57, 0x0002, keys=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE),
                             rel=(REL_X, REL_Y, REL_WHEEL))
        wait_until(lambda: speed(name) is not None, 90, "the X server's mouse to publish its speed", interval=0.5)
        code, _, err = xinput("set-prop", "pointer:" + name, "libinput Accel Speed", "0.3")
        expect(code == 0, "xinput could not set the speed: " + err)
        expect(near(speed(name), 0.3), "the desktop's speed read as %s" % speed(name))

        # The program takes the mouse; its mirror comes at the server with the driver's default
        # and is given the mouse's speed.
        s.start({"DISPLAY": display})
        wait_held(mouse.node, 180, "the program's grab of the mouse")
        wait_speed(mirror(name), 0.3, "the mouse's mirror")
        print("the mirror has %s" % speed(mirror(name)))

        speeder = subprocess.Popen([helper, display, "1d57", "0002", "205", "1.0"], env=env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(line) for line in speeder.stdout], daemon=True).start()

        def answer(step):
            try:
                line = lines.get(timeout=60)
            except queue.Empty:
                raise Failure("kernel_pointer_speed said nothing for its %s" % step)
            found = re.match(r"^%s (?:found|ok)=(\d) resolution=(\S+) acceleration=(\S+)$" % step, line.strip())
            expect(found, "kernel_pointer_speed's %s: %r" % (step, line))
            return found.group(1) == "1", float(found.group(2)), float(found.group(3))

        ok, resolution, acceleration = answer("read")
        expect(ok, "the bridge found no speed for the mouse")
        expect(abs(resolution - 283) < 1.0 / 65536 and acceleration == 0.6875,
               "the desktop's 0.3 read as resolution %s, acceleration %s" % (resolution, acceleration))
        ok, resolution, acceleration = answer("write")
        expect(ok and resolution == 205 and acceleration == 1.0,
               "the write reported %s, resolution %s, acceleration %s" % (ok, resolution, acceleration))
        expect(near(speed(name), 0.5390625), "the written speed read as %s" % speed(name))
        expect(near(speed(mirror(name)), 0.5390625), "the mirror's speed after the write read as %s" % speed(mirror(name)))
        print("speeds after the write: mouse %s, mirror %s" % (speed(name), speed(mirror(name))))

        # The program's next run holds the mouse through a new mirror: the speed in force.
        s.program.stop()
        wait_until(lambda: device(mirror(name)) is None, 90, "the first mirror to leave the server", interval=0.5)
        s.start({"DISPLAY": display})
        wait_held(mouse.node, 180, "the program's second grab of the mouse")
        # (The server may give it the first one's id: that one left the server above.)
        wait_speed(mirror(name), 0.5390625, "the second mirror")
        print("the second mirror has %s" % speed(mirror(name)))

        speeder.stdin.write("restore\n")
        speeder.stdin.flush()
        ok, _, _ = answer("restore")
        expect(ok, "the restore failed")
        expect(near(speed(name), 0.3), "the restored speed read as %s" % speed(name))
        expect(near(speed(mirror(name)), 0.3), "the mirror's restored speed read as %s" % speed(mirror(name)))
        print("speeds after the restore: mouse %s, mirror %s" % (speed(name), speed(mirror(name))))
        speeder.wait(timeout=60)
        expect(speeder.returncode == 0, "kernel_pointer_speed ended with %s: %s" % (speeder.returncode,
                                                                                  speeder.stderr.read()))
    except Failure as failure:
        # What the server and the kernel say of the mouse and its mirrors, and the program's log.
        records = []
        for node in nodes_named(name) + nodes_named(mirror(name)):
            folder = "/sys/class/input/%s/device" % os.path.basename(node)
            records.append("%s: %s" % (node, {f: open(os.path.join(folder, f)).read().strip()
                                              for f in ("name", "phys", "id/bustype", "id/vendor", "id/product")}))
        raise Failure("%s\n%s\nxinput list:\n%s\nthe program's log:\n%s" % (
            failure, "\n".join(records), xinput("list")[1], s.program.log_text()[-6000:] if s.program else ""))
    finally:
        if speeder and speeder.poll() is None:
            speeder.kill()
            speeder.wait()
        if s.program:
            s.program.stop()
            s.program = None  # the next case starts its own
        for p in reversed(processes):
            if p.poll() is None:
                p.kill()
                p.wait()
        if mouse:
            mouse.destroy()


native_pointer_speed_at_the_desktop.starts_program = True


# The groups: one boot and one run of the program each (its configuration's scenario, whether
# it runs on a desktop), its cases in this order.
GROUPS = {
    "mappings": ("mappings", False, [mapped_button, mapped_press_holds_the_keyboard, unchanged, swallowed_scan_code,
                                     keyboard_unplugged_with_a_modifier_held, modifier_held_through_a_posted_shortcut,
                                     posted_hold_outlasts_the_keyboards, escape_ends_a_held_behaviour,
                                     display_server, hot_plug, extreme_values, back_and_forward_at_the_desktop,
                                     high_buttons_only_once_posted,
                                     terminated_with_buttons_held]),
    "gestures": ("gestures", False, [no_freeze_at_start, taken_mid_stream, chord, drag, smooth_scrolling,
                                     high_resolution_wheels_at_the_desktop, turned_back_wheel_at_the_desktop,
                                     mapped_hold_drags_at_the_desktop,
                                     given_back_press_released_at_the_desktop, scroll_modifiers_at_the_desktop,
                                     ctrl_release_after_a_given_back_press, quit_with_buttons_held]),
    "devices": ("trackpad", True, [touchpad_present_at_start, touchpad_plugged_after_start, feature_battery_mouse,
                                   hidpp_mouse]),
    "windows": ("windows", False, [window_drag_moves_the_window_at_the_desktop, terminated_at_the_desktop]),
    "keymap": ("shipped", False, [custom_keymap]),
    "access": ("mappings", False, [natural_scrolling_at_the_desktop, native_pointer_speed_at_the_desktop, group_route]),
    "modifiers": ("modifiers", False, __import__("modifier_cases").CASES),
    "edges": ("trackpad", False, edge_cases.CASES),
    "edges-long": ("trackpad", False, edge_cases.LONG),
}


def wait_until_or_none(predicate, timeout):
    try:
        return wait_until(predicate, timeout, "")
    except Failure:
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--build", required=True, help="the test build folder (its ui/main/corvane)")
    parser.add_argument("--helpers", required=True, help="the folder of kernel_configure and kernel_hidpp_mouse")
    parser.add_argument("--x11-client", help="the tests' X client (x11_test_client), for the cases on a desktop")
    parser.add_argument("--only", help="run only the cases whose names contain one of these (comma-separated)")
    args = parser.parse_args()
    scenario, on_desktop, cases = GROUPS[args.group]
    if args.only:
        cases = [c for c in cases if any(part.replace("-", "_") in c.__name__ for part in args.only.split(","))]
    session = Session(args, scenario, on_desktop)
    results = []
    try:
        for case in cases:
            name = case.__name__.replace("_", "-")
            started = time.monotonic()
            try:
                if not getattr(case, "starts_program", False):
                    if session.program is None:
                        session.begin()
                    elif session.posting is None:  # started by a case of its own
                        session.attach()
                        session.wait_listed()
                    session.quiet()
                case(session)
                results.append((name, "PASS", time.monotonic() - started, ""))
            except Exception as failure:  # noqa: BLE001 - every failure is reported the same way
                detail = str(failure) if isinstance(failure, Failure) else traceback.format_exc()
                results.append((name, "FAIL", time.monotonic() - started, detail))
            print("kernel case %s: %s (%.1f s)" % results[-1][:3], flush=True)
            if session.program and session.program.process.poll() is not None and case is not cases[-1]:
                results.append(("(the rest)", "FAIL", 0, "the program ended with status %s" % session.program.process.returncode))
                break
    finally:
        log = session.program.log_text() if session.program else ""
        session.close()
    failed = [r for r in results if r[1] == "FAIL"]
    for name, _, _, detail in failed:
        print("\n--- %s failed: %s" % (name, detail))
    if failed:
        print("\n--- the program's log ---\n" + log[-15000:])
    print("\n%d passed, %d failed" % (len(results) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
