#!/usr/bin/env python3
"""The kernel tests' cases, run inside the rig's machine as root: the program under test reads
QEMU's mice and the tests' own uinput and uhid devices through the stock kernel, and each case
checks, record by record, what reaches its posting device and its mirrors (what the desktop
sees), and, for one case, an X server.

    cases.py <case> --build <test build folder>
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from guest import *  # noqa: E402,F401,F403

SYN = (EV_SYN, SYN_REPORT, 0)
VIRTIO = "virtio-mouse"
USB = "usb-mouse"
# What a side button mapped to ⌘⇧4 posts: each key in a report of its own, the modifiers first
# and released last.
COMMAND_SHIFT_4 = [
    (EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_LEFTSHIFT, 1), SYN, (EV_KEY, KEY_4, 1), SYN,
    (EV_KEY, KEY_4, 0), SYN, (EV_KEY, KEY_LEFTSHIFT, 0), SYN, (EV_KEY, KEY_LEFTMETA, 0), SYN]
COMMAND_B = [(EV_KEY, KEY_LEFTMETA, 1), SYN, (EV_KEY, KEY_B, 1), SYN, (EV_KEY, KEY_B, 0), SYN,
             (EV_KEY, KEY_LEFTMETA, 0), SYN]


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_records(actual, expected, where):
    expect(actual == expected, "%s:\n  expected %s\n  received %s" % (where, describe(expected), describe(actual)))


def pressed(records):
    return [c for t, c, v in records if t == EV_KEY and v == 1]


class Session:
    """The program with a case's configuration, QEMU's two mice grabbed, and recorders on its
    posting device and the mice's mirrors."""

    def __init__(self, args, scenario, mirrors=(VIRTIO_MOUSE, USB_MOUSE), before_start=None):
        self.qemu = Qemu()
        self.home = tempfile.mkdtemp(prefix="home-", dir="/tmp")
        config = os.path.join(self.home, ".local/share/Corvane/config.v1.json")
        subprocess.run([os.path.join(args.helpers, "kernel_configure"), scenario, config], check=True)
        if before_start:
            before_start(self)
        self.program = Program(args.build, self.home)
        args.sessions.append(self)
        self.recorders = []
        started = time.monotonic()
        self.program.wait_ready(mirrors)
        self.ready_seconds = time.monotonic() - started
        print("program ready in %.1f s" % self.ready_seconds)
        self.posting = self.record(node_of(POSTING))
        self.mirrors = {name: self.record(node_of(mirror(name))) for name in mirrors}

    def record(self, node):
        recorder = Recorder(node)
        self.recorders.append(recorder)
        return recorder

    def wait_listed(self, timeout=60):
        """Mappings act on a pointer without a hidraw node (QEMU's virtio mouse) only while a
        mouse the HID monitor lists is connected: QEMU's USB mouse, once connected."""
        wait_until(lambda: "QEMU USB Mouse" in self.program.log_text() and "onnected" in self.program.log_text(),
                   timeout, "the HID monitor to connect QEMU's USB mouse")

    def close(self):
        for r in self.recorders:
            r.close()
        self.program.kill()


def settle_all(recorders, quiet=1.5):
    for r in recorders:
        r.settle(quiet)


# --- cases -----------------------------------------------------------------------------------
def case_mapped_button(args):
    """A side button mapped to ⌘⇧4 reaches the desktop as exactly that shortcut, and nothing of
    the button reaches it."""
    s = Session(args, "mappings")
    s.wait_listed()
    s.qemu.click(VIRTIO, "side")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting] + list(s.mirrors.values()))
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device")
    for name, r in s.mirrors.items():
        expect_records(r.take(), [], "the mirror of " + name)
    return s


def case_unchanged(args):
    """An unmapped click, a wheel notch (smooth scrolling off) and motion reach the desktop
    unchanged through the mirror, and the program posts nothing for them."""
    s = Session(args, "mappings")
    m = s.mirrors[VIRTIO_MOUSE]
    s.qemu.click(VIRTIO, "left")
    s.qemu.move(VIRTIO, 4, 2)
    s.qemu.click(VIRTIO, "wheel-down")
    s.qemu.click(VIRTIO, "wheel-up")
    m.wait_for((EV_REL, REL_WHEEL, 1))
    u = s.mirrors[USB_MOUSE]
    s.qemu.click(USB, "right")
    u.wait_for((EV_KEY, BTN_RIGHT, 0))
    settle_all([s.posting, m, u])
    expect_records(m.take(), [(EV_KEY, BTN_LEFT, 1), SYN, (EV_KEY, BTN_LEFT, 0), SYN,
                              (EV_REL, REL_X, 4), (EV_REL, REL_Y, 2), SYN,
                              (EV_REL, REL_WHEEL, -1), SYN, (EV_REL, REL_WHEEL, 1), SYN],
                   "the virtio mouse's mirror")
    # The USB mouse reports its button's scan code before the button, as the kernel read it.
    usb = u.take()
    expect([r for r in usb if r[0] != EV_MSC] == [(EV_KEY, BTN_RIGHT, 1), SYN, (EV_KEY, BTN_RIGHT, 0), SYN],
           "the USB mouse's mirror: %s" % describe(usb))
    expect(sum(1 for r in usb if r[:2] == (EV_MSC, MSC_SCAN)) == 2, "the USB mouse's scan codes did not pass: %s" % describe(usb))
    expect_records(s.posting.take(), [], "the posting device")
    return s


def case_swallowed_scan_code(args):
    """A button the program swallows leaves no record on the mirror, not even the scan code the
    USB mouse sends before it."""
    s = Session(args, "mappings")
    s.wait_listed()
    u = s.mirrors[USB_MOUSE]
    s.qemu.click(USB, "middle")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting, u])
    expect_records(s.posting.take(), COMMAND_B, "the posting device")
    expect_records(u.take(), [], "the USB mouse's mirror")
    return s


def case_hot_plug(args):
    """A USB and a virtio mouse plugged in while the program runs are grabbed and mirrored, act
    on the mappings, and their mirrors go when they are unplugged."""
    s = Session(args, "mappings")
    s.wait_listed()
    before = {name: set(nodes_named(mirror(name))) for name in (VIRTIO_MOUSE, USB_MOUSE)}
    sources = {name: set(nodes_named(name)) for name in (VIRTIO_MOUSE, USB_MOUSE)}
    s.qemu.plug("usb-mouse", "usb-mouse-2", bus="xhci.0")
    s.qemu.plug("virtio-mouse-pci", "virtio-mouse-2")
    added = {}
    for name in (VIRTIO_MOUSE, USB_MOUSE):
        source = wait_until(lambda: set(nodes_named(name)) - sources[name], 60, "the plugged " + name)
        node = wait_until(lambda: set(nodes_named(mirror(name))) - before[name], 60, "the plugged %s's mirror" % name)
        wait_until(lambda: not grab_is_free(next(iter(source))), 60, "the program's grab of the plugged " + name)
        added[name] = next(iter(node))
    recorders = {name: s.record(node) for name, node in added.items()}
    s.qemu.click("virtio-mouse-2", "side")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    s.qemu.click("usb-mouse-2", "left")
    recorders[USB_MOUSE].wait_for((EV_KEY, BTN_LEFT, 0))
    settle_all([s.posting] + list(recorders.values()))
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device, for the plugged virtio mouse's side button")
    expect_records(recorders[VIRTIO_MOUSE].take(), [], "the plugged virtio mouse's mirror")
    expect([r for r in recorders[USB_MOUSE].take() if r[0] != EV_MSC] == [(EV_KEY, BTN_LEFT, 1), SYN, (EV_KEY, BTN_LEFT, 0), SYN],
           "the plugged USB mouse's click did not pass unchanged")
    s.qemu.unplug("usb-mouse-2")
    s.qemu.unplug("virtio-mouse-2")
    for name, node in added.items():
        wait_until(lambda: not os.path.exists(node) and node not in nodes_named(mirror(name)), 60,
                   "the unplugged %s's mirror to go" % name)
    for name in (VIRTIO_MOUSE, USB_MOUSE):
        expect(set(nodes_named(mirror(name))) == before[name], "the mirrors of %s changed" % name)
        expect(not grab_is_free(nodes_named(name)[0]), "the first %s is no longer grabbed" % name)
    return s


def held_then_stopped(args, sig):
    """Buttons held on both mice (one of them mapped, so the keyboard is taken too) and a key on
    the virtio keyboard when the program is told to stop: it ends at once and cleanly, nothing
    it wrote stays pressed, and every device is free again."""
    s = Session(args, "mappings")
    s.wait_listed()
    keyboard_mirror = s.record(node_of(mirror("QEMU Virtio Keyboard")))
    s.qemu.button(VIRTIO, "left", True)
    s.mirrors[VIRTIO_MOUSE].wait_for((EV_KEY, BTN_LEFT, 1))
    s.qemu.button(USB, "right", True)
    s.mirrors[USB_MOUSE].wait_for((EV_KEY, BTN_RIGHT, 1))
    s.qemu.button(VIRTIO, "extra", True)  # the sequence's button: its press is the program's
    s.posting.wait_for((EV_KEY, KEY_A, 0))
    keyboard = node_of("QEMU Virtio Keyboard")
    wait_until(lambda: not grab_is_free(keyboard), 30, "the keyboard to be taken while a mapped button is held")
    s.qemu.key("shift", True)
    keyboard_mirror.wait_for((EV_KEY, KEY_LEFTSHIFT, 1))
    devices = [node_of(n) for n in (VIRTIO_MOUSE, USB_MOUSE)] + [keyboard]
    status = s.program.stop(sig)
    log = s.program.log_text()
    expect(status == 0, "the program exited with %s after signal %d" % (status, sig))
    expect("ERROR: AddressSanitizer" not in log and "runtime error" not in log, "a sanitizer report at the stop")
    for r in [s.posting, keyboard_mirror] + list(s.mirrors.values()):
        r.settle(0.5)
        records = r.take()
        expect(still_held(records) == [], "%s was left holding %s" % (r.node, still_held(records)))
        expect(r.gone, "%s outlived the program" % r.node)
    for node in devices:
        expect(grab_is_free(node), "%s is still grabbed" % node)
    expect(not nodes_named(POSTING), "the posting device outlived the program")
    for name in (VIRTIO_MOUSE, USB_MOUSE, "QEMU Virtio Keyboard"):
        expect(not nodes_named(mirror(name)), "the mirror of %s outlived the program" % name)
    # What is still held is the person's: let go, it reaches the desktop from the device itself.
    watch = Recorder(node_of(VIRTIO_MOUSE))
    s.qemu.button(VIRTIO, "left", False)
    watch.wait_for((EV_KEY, BTN_LEFT, 0))
    watch.close()
    return s


def case_terminate_with_buttons_held(args):
    return held_then_stopped(args, signal.SIGTERM)


def case_quit_with_buttons_held(args):
    # The clean quit a terminal gives (Ctrl+C): the program's own quit, like its menu's.
    return held_then_stopped(args, signal.SIGINT)


def case_display_server(args):
    """The mapped side button's shortcut at an X server whose input is the program's posting
    device through libinput: Super, Shift and 4 pressed in that order, then released."""
    s = Session(args, "mappings")
    s.wait_listed()
    probe = keyboard("Kernel Test Probe Keyboard")
    server = XServer([node_of(POSTING), probe.node])
    try:
        events = server.watch_keys()
        # The watcher is listening once a key of the probe keyboard reaches it.
        def probe_seen():
            probe.send([(EV_KEY, KEY_1, 1)])
            probe.send([(EV_KEY, KEY_1, 0)])
            return any(e == ("KeyRelease", KEY_1 + 8) for e in events.read())
        wait_until(probe_seen, 60, "the X server's key events to reach xinput")
        events.clear()
        s.qemu.click(VIRTIO, "side")
        wanted = [("KeyPress", KEY_LEFTMETA + 8), ("KeyPress", KEY_LEFTSHIFT + 8), ("KeyPress", KEY_4 + 8),
                  ("KeyRelease", KEY_4 + 8), ("KeyRelease", KEY_LEFTSHIFT + 8), ("KeyRelease", KEY_LEFTMETA + 8)]
        wait_until(lambda: len(events.read()) >= len(wanted), 60, "the shortcut at the X server")
        s.posting.settle(1.0)
        seen = events.read()
        expect(seen == wanted, "the X server saw %s, not %s" % (seen, wanted))
    finally:
        server.stop()
        probe.destroy()
    return s


def case_chord(args):
    """The middle button held, then the right one: the chord's ⌘B, and neither click."""
    s = Session(args, "chord")
    s.wait_listed()
    s.qemu.button(VIRTIO, "middle", True)
    s.qemu.button(VIRTIO, "right", True)
    s.qemu.button(VIRTIO, "right", False)
    s.qemu.button(VIRTIO, "middle", False)
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting, s.mirrors[VIRTIO_MOUSE]])
    expect_records(s.posting.take(), COMMAND_B, "the posting device")
    expect_records(s.mirrors[VIRTIO_MOUSE].take(), [], "the virtio mouse's mirror")
    return s


def case_drag(args):
    """The middle button dragged to the left: the drag's ⌘B, and no middle click."""
    s = Session(args, "drag")
    s.wait_listed()
    s.qemu.button(VIRTIO, "middle", True)
    for _ in range(6):
        s.qemu.move(VIRTIO, -8, 0)
    s.qemu.button(VIRTIO, "middle", False)
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting, s.mirrors[VIRTIO_MOUSE]])
    expect_records(s.posting.take(), COMMAND_B, "the posting device")
    buttons = [r for r in s.mirrors[VIRTIO_MOUSE].take() if r[0] == EV_KEY]
    expect(buttons == [], "the middle button reached the desktop: %s" % describe(buttons))
    return s


def case_smooth_scrolling(args):
    """With smooth scrolling as shipped a wheel notch never reaches the desktop as it is: the
    program's own scrolling does, through the posting device, in the notch's direction."""
    s = Session(args, "smooth")
    m = s.mirrors[VIRTIO_MOUSE]
    s.qemu.click(VIRTIO, "wheel-down")
    wait_until(lambda: s.posting.count() > 0, 30, "the program's scrolling")
    settle_all([s.posting, m])
    expect_records(m.take(), [], "the virtio mouse's mirror")
    records = s.posting.take()
    steps = [v for t, c, v in records if (t, c) == (EV_REL, REL_WHEEL_HI_RES)]
    others = [r for r in records if r != SYN and r[:2] not in ((EV_REL, REL_WHEEL_HI_RES), (EV_REL, REL_WHEEL))]
    expect(len(steps) >= 2, "the notch was not spread over several steps: %s" % describe(records))
    expect(all(v < 0 for v in steps), "a step went the wrong way: %s" % describe(records))
    expect(others == [], "the program posted more than scrolling: %s" % describe(others))
    return s


def case_keyboard_unplugged_with_a_modifier_held(args):
    """⌘ held on a keyboard that is then unplugged: the program holds nothing for it, so the side
    button is its plain mapping again, posted with its own ⌘."""
    s = Session(args, "mappings")
    s.wait_listed()
    k = keyboard()
    wait_until(lambda: ("Input device %s: %s" % (os.path.basename(k.node), k.name)) in s.program.log_text(), 60,
               "the program to open the tests' keyboard")
    k.send([(EV_KEY, KEY_LEFTMETA, 1)])
    # ⌘ and the side button: the ⌘ mapping (⌘B, its ⌘ the keyboard's).
    s.qemu.click(VIRTIO, "side")
    s.posting.wait_for((EV_KEY, KEY_B, 0))
    settle_all([s.posting])
    expect(pressed(s.posting.take()) == [KEY_B], "⌘ on the keyboard did not choose the ⌘ mapping")
    k.destroy()  # unplugged with ⌘ down
    wait_until(lambda: not os.path.exists(k.node), 30, "the keyboard to go")
    s.qemu.click(VIRTIO, "side")
    s.posting.wait_for((EV_KEY, KEY_LEFTMETA, 0))
    settle_all([s.posting])
    expect_records(s.posting.take(), COMMAND_SHIFT_4, "the posting device after the keyboard went")
    expect(keys_down(node_of(POSTING)) == [], "the posting device holds keys")
    return s


def case_escape_ends_a_held_behaviour(args):
    """A sequence runs on after its button: the keyboard is taken while it runs, its other keys
    pass through its mirror, and the Escape that stops it never reaches the desktop."""
    s = Session(args, "mappings")
    s.wait_listed()
    k = keyboard()
    kmirror = s.record(node_of(mirror(k.name)))
    s.qemu.click(VIRTIO, "extra")
    clicked = time.monotonic()
    s.posting.wait_for((EV_KEY, KEY_A, 0))
    wait_until(lambda: not grab_is_free(k.node), 30, "the keyboard to be taken while the sequence runs")
    k.send([(EV_KEY, KEY_C, 1)])
    k.send([(EV_KEY, KEY_C, 0)])
    kmirror.wait_for((EV_KEY, KEY_C, 0))
    k.send([(EV_KEY, KEY_ESC, 1)])
    k.send([(EV_KEY, KEY_ESC, 0)])
    wait_until(lambda: grab_is_free(k.node), 30, "the keyboard to be let go once Escape ended the sequence")
    # The sequence's B was due three seconds after its A: wait past that.
    wait_until(lambda: time.monotonic() - clicked > 6, 10, "the sequence's time")
    settle_all([s.posting, kmirror])
    written = kmirror.take()
    expect(written[:4] == [(EV_KEY, KEY_C, 1), SYN, (EV_KEY, KEY_C, 0), SYN], "C did not pass: %s" % describe(written))
    expect((EV_KEY, KEY_ESC, 1) not in written, "Escape reached the desktop: %s" % describe(written))
    expect(pressed(s.posting.take()) == [KEY_A], "Escape did not stop the sequence")
    k.destroy()
    return s


def case_touchpad_plugged_after_start(args):
    """A touchpad plugged in while the program runs: the trackpad engine takes it, and ⌥ with a
    two-finger swipe to the right acts as its mapping (⌘B); the desktop sees the swipe lifted."""
    s = Session(args, "trackpad")
    k = keyboard()
    pad = touchpad()
    wait_until(lambda: not grab_is_free(pad.node), 60, "the program to take the touchpad")
    pmirror = s.record(node_of(mirror(pad.name)))
    k.send([(EV_KEY, KEY_LEFTALT, 1)])
    a = lambda code, value: (EV_ABS, code, value)  # noqa: E731
    pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_TRACKING_ID, 50), a(ABS_MT_POSITION_X, 300), a(ABS_MT_POSITION_Y, 400),
              a(ABS_MT_PRESSURE, 90), a(ABS_MT_SLOT, 1), a(ABS_MT_TRACKING_ID, 51), a(ABS_MT_POSITION_X, 500),
              a(ABS_MT_POSITION_Y, 400), a(ABS_MT_PRESSURE, 90), (EV_KEY, BTN_TOUCH, 1), (EV_KEY, BTN_TOOL_DOUBLETAP, 1),
              a(ABS_X, 300), a(ABS_Y, 400)])
    for i in range(1, 13):
        pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_POSITION_X, 300 + 50 * i), a(ABS_MT_SLOT, 1),
                  a(ABS_MT_POSITION_X, 500 + 50 * i), a(ABS_X, 300 + 50 * i)])
        time.sleep(1 / 60)  # the pad's frame rate
    pad.send([a(ABS_MT_SLOT, 0), a(ABS_MT_TRACKING_ID, -1), a(ABS_MT_SLOT, 1), a(ABS_MT_TRACKING_ID, -1),
              (EV_KEY, BTN_TOUCH, 0), (EV_KEY, BTN_TOOL_DOUBLETAP, 0)])
    k.send([(EV_KEY, KEY_LEFTALT, 0)])
    s.posting.wait_for((EV_KEY, KEY_B, 0), timeout=60)
    settle_all([s.posting, pmirror])
    expect(pressed(s.posting.take()) == [KEY_LEFTMETA, KEY_B], "the gesture's mapping did not act")
    written = pmirror.take()
    expect(still_held(written) == [], "the desktop was left with %s held on the touchpad" % still_held(written))
    pad.destroy()
    k.destroy()
    return s


def case_hidpp_mouse(args):
    """A HID++ mouse on a real hidraw node (uhid, Bluetooth, Logitech's vendor id, a product
    the kernel's Logitech drivers leave to the generic driver): the program finds it, reads
    its battery and DPI, diverts its extra buttons, and gives back what it changed at quit."""
    responder = subprocess.Popen([os.path.join(args.helpers, "kernel_hidpp_mouse"), "Kernel Test HID++ Mouse", "b0fe"],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def state():
        responder.stdin.write("state\n")
        responder.stdin.flush()
        return json.loads(responder.stdout.readline())

    try:
        expect(responder.stdout.readline().strip() == "ready", "the HID++ mouse was not made")
        hidraw = wait_until(lambda: [d for d in os.listdir("/sys/class/hidraw")
                                     if ":046D:B0FE." in os.path.realpath("/sys/class/hidraw/%s/device" % d)], 30,
                            "the HID++ mouse's hidraw node")
        print("HID++ mouse on /dev/%s" % hidraw[0])
        initial = state()
        s = Session(args, "mappings")

        def read_and_diverted():
            now = state()
            asked = now["requests"]
            return now if (any(k.startswith("1004.") or k.startswith("1000.") for k in asked)
                           and any(k in asked for k in ("2201.1", "2201.2")) and now["diverted"]) else None
        during = wait_until(read_and_diverted, 90, "the program to read the battery and DPI and divert buttons")
        print("HID++ requests: %s" % during["requests"])
        status = s.program.stop(signal.SIGINT)
        expect(status == 0, "the program exited with %s" % status)
        after = state()
        for key in ("dpi", "wheelMode", "smartShiftThreshold", "thumbWheelDiverted", "thumbWheelInverted", "diverted"):
            expect(after[key] == initial[key], "%s is %s after quit, was %s before the program" % (key, after[key], initial[key]))
        return s
    finally:
        if responder.poll() is None:
            responder.stdin.write("quit\n")
            responder.stdin.flush()
            responder.wait(10)


def case_no_freeze_at_start(args):
    """Motion sent while the program starts reaches the desktop promptly all along: the mouse is
    not held grabbed while nothing reads it (it once froze until the model was built, then came
    in one burst)."""
    source = Recorder(node_of(VIRTIO_MOUSE))
    qemu = Qemu()
    home = tempfile.mkdtemp(prefix="home-", dir="/tmp")
    subprocess.run([os.path.join(args.helpers, "kernel_configure"), "mappings",
                    os.path.join(home, ".local/share/Corvane/config.v1.json")], check=True)
    program = Program(args.build, home)
    sent = {}
    mirror_recorder = None
    step = 0
    ready_at = None
    deadline = time.monotonic() + 240
    try:
        while time.monotonic() < deadline:
            step += 1
            value = step % 97 + 1
            sent.setdefault(value, []).append(time.monotonic())
            qemu.move(VIRTIO, value, 0)
            if mirror_recorder is None and nodes_named(mirror(VIRTIO_MOUSE)):
                mirror_recorder = Recorder(node_of(mirror(VIRTIO_MOUSE)))
                print("mirror seen %.1f s after the start" % (time.monotonic() - program.started))
            if ready_at is None and mirror_recorder and not grab_is_free(node_of(VIRTIO_MOUSE)) and nodes_named(POSTING):
                ready_at = time.monotonic()
            if ready_at and time.monotonic() - ready_at > 8:
                break
            time.sleep(0.1)
        expect(ready_at is not None, "the program never grabbed the mouse")
        source.settle(1.0)
        mirror_recorder.settle(1.0)
        arrivals = [(t, v) for t, ty, c, v in source.take_timed() + mirror_recorder.take_timed() if (ty, c) == (EV_REL, REL_X)]
        # Each arrival against the latest sending of its value before it.
        lags = []
        for t, v in arrivals:
            earlier = [s for s in sent.get(v, []) if s <= t + 0.001]
            if earlier:
                lags.append(t - earlier[-1])
        worst = max(lags) if lags else None
        print("%d motions sent, %d arrived, worst delay %.2f s" % (step, len(arrivals), worst or -1))
        expect(len(arrivals) >= step - 2, "motion was lost: %d sent, %d arrived" % (step, len(arrivals)))
        expect(worst is not None and worst < 2.0, "motion waited %.1f s to reach the desktop" % (worst or -1))
    finally:
        source.close()
        if mirror_recorder:
            mirror_recorder.close()
        program.kill()


CASES = {name[5:].replace("_", "-"): f for name, f in sorted(globals().items()) if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--build", required=True, help="the test build folder (its ui/main/corvane)")
    parser.add_argument("--helpers", required=True, help="the folder of kernel_configure and kernel_hidpp_mouse")
    args = parser.parse_args()
    args.sessions = []
    started = time.monotonic()
    try:
        CASES[args.case](args)
        print("PASS %s (%.1f s)" % (args.case, time.monotonic() - started))
        return 0
    except Exception as failure:  # noqa: BLE001 - every failure is reported the same way
        print("FAIL %s (%.1f s): %s" % (args.case, time.monotonic() - started, failure))
        if not isinstance(failure, Failure):
            traceback.print_exc()
        for session in args.sessions:
            sys.stdout.write("--- the program's log ---\n" + session.program.log_text()[-12000:])
        return 1
    finally:
        for session in args.sessions:
            session.close()


if __name__ == "__main__":
    sys.exit(main())
