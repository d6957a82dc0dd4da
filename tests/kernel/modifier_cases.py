"""The kernel cases of what the focused X client receives, key event by key event with its
modifier state (as `xev` on its window prints them), while the user holds a modifier on a
keyboard and the program posts a shortcut or a scroll whose modifiers differ: the shortcut
arrives with exactly its own modifiers, the user's modifier is let go at X before it and pressed
again after it while the keyboard holds it, and its final release reaches the client once; and
Super or Alt is never pressed and released at X with nothing between.

The cases run in the "modifiers" group (its configuration: the first start's wheel presets and
the mappings of `kernel_configure modifiers`), one after another on one desktop: an X server
reading the posting device, the virtio mouse's mirror, a keyboard of the tests' own and its
mirror, with a window of the tests' client focused."""

import os
import signal
import subprocess

from guest import *  # noqa: F401,F403

KEY_Z, KEY_L = 44, 38
X = 8  # an X key code is the kernel's plus 8
# The modifier bits of an X event's state (Shift, Lock, Control, Mod1 to Mod5), and the ones the
# default keymap gives Shift, Control, Alt and Super.
STATE_MODIFIERS = 0xFF
SHIFT, CONTROL, ALT, SUPER = 0x1, 0x4, 0x8, 0x40
BITS = {KEY_LEFTCTRL + X: CONTROL, KEY_LEFTSHIFT + X: SHIFT, KEY_LEFTALT + X: ALT, KEY_LEFTMETA + X: SUPER}
NAMES = {KEY_LEFTCTRL + X: "Ctrl", KEY_LEFTSHIFT + X: "Shift", KEY_LEFTALT + X: "Alt", KEY_LEFTMETA + X: "Super",
         KEY_B + X: "B", KEY_Z + X: "Z", KEY_L + X: "L"}
GUARDED = (KEY_LEFTALT + X, KEY_LEFTMETA + X)
VIRTIO = "virtio-mouse"


def expect(condition, message):
    if not condition:
        raise Failure(message)


def settle(recorders, quiet=1.5):
    for r in recorders:
        r.settle(quiet)


def scrolled(recorder):
    """Whether a high-resolution wheel record has arrived since the recorder's last take."""
    with recorder.lock:
        return any(r[1:3] == (EV_REL, REL_WHEEL_HI_RES) for r in recorder.records)


def waited(predicate, timeout):
    """Whether the predicate came true within the timeout (what failed to come the checks tell)."""
    try:
        wait_until(predicate, timeout, "")
        return True
    except Failure:
        return False


def shown(events):
    return " ".join("%s%s(0x%x)" % ("+" if name == "KeyPress" else "-", NAMES.get(code, code), state)
                    for name, code, state in events)


class Desktop:
    """The X server of these cases with the focused client's key events, and the keyboard of the
    tests' own that the user holds modifiers on."""

    def __init__(self, s, name="Kernel Test Modifier Keyboard"):
        logged = len(s.program.log_text())
        self.k = keyboard(name)
        self.server = None
        try:
            wait_until(lambda: ("Input device %s: " % os.path.basename(self.k.node)) in s.program.log_text()[logged:],
                       60, "the program to open the tests' keyboard")
            self.kmirror = s.record(node_of(mirror(self.k.name)))
            self.server = XServer([node_of(POSTING), node_of(mirror(VIRTIO_MOUSE)), self.k.node,
                                   node_of(mirror(self.k.name))])
            self.server.start_window_manager()
            window = self.server.open_window(s.args.x11_client, "Kernel Test Modifiers")
            self.client = self.server.watch_client_keys(window)

            def probe_seen():
                self.k.send([(EV_KEY, KEY_1, 1)])
                self.k.send([(EV_KEY, KEY_1, 0)])
                return waited(lambda: ("KeyRelease", KEY_1 + X) in [e[:2] for e in self.client.read()], 1.0)
            wait_until(probe_seen, 90, "the X client's key events")
        except BaseException:
            self.destroy()
            raise

    def read(self):
        return self.client.read()

    def wait(self, predicate, timeout, what):
        wait_until(lambda: predicate(self.read()), timeout, what)

    def clear(self, s):
        settle([s.posting, self.kmirror])
        s.posting.take()
        self.kmirror.take()
        self.client.clear()

    def destroy(self):
        if self.server:
            self.server.stop()
            self.server = None
        if self.k:
            self.k.destroy()
            self.k = None


def desktop(s):
    """The group's desktop, made by its first case and kept for the next ones."""
    d = getattr(s, "modifier_desktop", None)
    if d is None:
        d = s.modifier_desktop = Desktop(s)
        s.kept.append(d)
    d.clear(s)
    return d


def of(events, code):
    return [(i, name) for i, (name, c, _) in enumerate(events) if c == code]


def lone_taps(events):
    """Super or Alt pressed and released at the client with no other key event between."""
    return [i for i in range(len(events) - 1)
            if events[i][0] == "KeyPress" and events[i][1] in GUARDED and events[i + 1][:2] == ("KeyRelease", events[i][1])]


def shortcut_around_a_held_modifier(events, through, key, state, modifiers, held):
    """The failures of one posted shortcut (`key` with exactly the X `state`, its `modifiers` keys
    pressed once before it and released once after it, each of their key events carrying no
    modifier but the shortcut's own) posted while the keyboard held `held`:
    let go before the shortcut and pressed again after it while the keyboard held it (the first
    `through` events), and let go once after the keyboard let go of it."""
    failures = []
    presses = [e for e in events if e[:2] == ("KeyPress", key)]
    releases = [i for i, e in enumerate(events) if e[:2] == ("KeyRelease", key)]
    if len(presses) != 1 or len(releases) != 1:
        return ["%s reached the client %d times (released %d times), not once" % (NAMES[key], len(presses), len(releases))]
    pressed_at = events.index(presses[0])
    if presses[0][2] & STATE_MODIFIERS != state:
        failures.append("%s reached the client with the state 0x%x, not exactly 0x%x" % (
            NAMES[key], presses[0][2] & STATE_MODIFIERS, state))
    for code in modifiers:
        seen = of(events, code)
        if [n for _, n in seen] != ["KeyPress", "KeyRelease"] or not seen[0][0] < pressed_at < releases[0] < seen[1][0]:
            failures.append("%s at the client is not one press before %s and one release after it" % (NAMES[code], NAMES[key]))
            continue
        # The state of an X key event is the one before it: the press's lacks the key's own bit.
        got = [events[i][2] & STATE_MODIFIERS for i, _ in seen]
        if got != [state & ~BITS[code], state]:
            failures.append("%s reached the client with the states %s, not exactly %s" % (
                NAMES[code], ["0x%x" % g for g in got], ["0x%x" % (state & ~BITS[code]), "0x%x" % state]))
    held_through = of(events[:through], held)
    if [n for _, n in held_through] != ["KeyPress", "KeyRelease", "KeyPress"] or \
            not (held_through[1][0] < pressed_at and releases[0] < held_through[2][0]):
        failures.append("%s held on the keyboard reached the client through the shortcut as %s, not its press, let go "
                        "before %s and pressed again after it" % (NAMES[held], [n for _, n in held_through], NAMES[key]))
    after = of(events[through:], held)
    if [n for _, n in after] != ["KeyRelease"]:
        failures.append("once the keyboard let go of %s the client got %s of it, not one release" % (
            NAMES[held], [n for _, n in after]))
    elif not events[through + after[0][0]][2] & BITS[held]:
        failures.append("%s was not down at X when the keyboard let go of it" % NAMES[held])
    if lone_taps(events):
        failures.append("Super or Alt pressed and released alone at the client")
    return failures


def held_through_a_shortcut(s, held, press, key, state, modifiers):
    """The user holds `held` on the keyboard, `press` does what posts the shortcut, then the
    keyboard lets go of `held`; the failures of what the client got."""
    d = desktop(s)
    d.k.send([(EV_KEY, held - X, 1)])
    d.wait(lambda events: ("KeyPress", held) in [e[:2] for e in events], 30, "%s at the client" % NAMES[held])
    press(d)
    # The user's modifier pressed again after the shortcut, while the keyboard holds it (or for a
    # bounded time, for the checks to tell).
    waited(lambda: [e[:2] for e in d.read()].count(("KeyPress", held)) >= 2, 10)
    settle([s.posting, d.kmirror])
    through = len(d.read())
    d.k.send([(EV_KEY, held - X, 0)])
    waited(lambda: len(d.read()) > through, 10)
    settle([s.posting, d.kmirror])
    events = d.read()
    posted = s.posting.take()
    print("the client got %s; the posting device wrote %s" % (shown(events), describe(posted)))
    expect(keys_down(node_of(POSTING)) == [] or waited(lambda: keys_down(node_of(POSTING)) == [], 10),
           "the posting device holds keys: %s" % keys_down(node_of(POSTING)))
    return shortcut_around_a_held_modifier(events, through, key, state, modifiers, held)


def ctrl_held_through_a_chord(s):
    """Ctrl held on a keyboard, the middle button held and then the right one (a chord mapped to
    ⌥Z with Ctrl): the client gets Z with exactly Alt, Ctrl let go at X before it and pressed again
    after it, and Ctrl's release from the keyboard once."""
    def chord(d):
        for button, down in (("middle", True), ("right", True), ("right", False), ("middle", False)):
            s.qemu.button(VIRTIO, button, down)
        s.posting.wait_for((EV_KEY, KEY_Z, 0))
    failures = held_through_a_shortcut(s, KEY_LEFTCTRL + X, chord, KEY_Z + X, ALT, [KEY_LEFTALT + X])
    expect(not failures, "\n".join(failures))


def ctrl_held_through_a_long_press(s):
    """Ctrl held on a keyboard and the extra button pressed long (mapped to ⌥L with Ctrl): the
    client gets exactly Alt+L, Ctrl let go at X before it and pressed again after it."""
    def long_press(d):
        s.qemu.button(VIRTIO, "extra", True)
        try:
            s.posting.wait_for((EV_KEY, KEY_L, 0))
        finally:
            s.qemu.button(VIRTIO, "extra", False)
    failures = held_through_a_shortcut(s, KEY_LEFTCTRL + X, long_press, KEY_L + X, ALT, [KEY_LEFTALT + X])
    expect(not failures, "\n".join(failures))


def shift_pressed_during_a_chord(s):
    """The middle button held, Shift pressed on a keyboard, then the right button (the chord is
    mapped to ⌘B): the client gets exactly Super+B, Shift let go at X before it and pressed again
    after it."""
    shift = KEY_LEFTSHIFT + X
    d = desktop(s)
    s.qemu.button(VIRTIO, "middle", True)
    try:
        # The middle button's press is the program's: it takes the keyboard while it is held.
        wait_held(d.k.node, 30, "the keyboard to be taken while the middle button is held")
        d.k.send([(EV_KEY, KEY_LEFTSHIFT, 1)])
        d.wait(lambda events: ("KeyPress", shift) in [e[:2] for e in events], 30, "Shift at the client")
        s.qemu.button(VIRTIO, "right", True)
        s.qemu.button(VIRTIO, "right", False)
    finally:
        s.qemu.button(VIRTIO, "middle", False)
    s.posting.wait_for((EV_KEY, KEY_B, 0))
    waited(lambda: [e[:2] for e in d.read()].count(("KeyPress", shift)) >= 2, 10)
    settle([s.posting, d.kmirror])
    through = len(d.read())
    d.k.send([(EV_KEY, KEY_LEFTSHIFT, 0)])
    waited(lambda: len(d.read()) > through, 10)
    settle([s.posting, d.kmirror])
    events = d.read()
    print("the client got %s; the posting device wrote %s" % (shown(events), describe(s.posting.take())))
    failures = shortcut_around_a_held_modifier(events, through, KEY_B + X, SUPER, [KEY_LEFTMETA + X], shift)
    expect(not failures, "\n".join(failures))


def presses_written(recorder, code):
    with recorder.lock:
        return sum(1 for r in recorder.records if r[1:] == (EV_KEY, code, 1))


def held_through_a_wheel(s, code, notches=1, stall=False):
    """`code` held on the keyboard through wheel notches down and let go after: what the client
    got, and the posting device's scroll records. With `stall`, the X server is stopped from
    before the turn until the program has let go of the key at X and pressed it again there
    (a press and its guard, then a press again), as a busy X falls behind: all that the program
    wrote then waits for X at once, and X reads its devices in an order of its own."""
    d = desktop(s)
    x = code + X
    d.k.send([(EV_KEY, code, 1)])
    d.wait(lambda events: ("KeyPress", x) in [e[:2] for e in events], 30, "%s at the client" % NAMES[x])
    if stall:
        os.kill(d.server.process.pid, signal.SIGSTOP)
    try:
        for _ in range(notches):
            s.qemu.click(VIRTIO, "wheel-down")
        wait_until(lambda: scrolled(s.posting), 30, "the program's scrolling")
        if stall:
            # Let go at X (a press and release on the posting device, the keyboard holding it) and
            # pressed again once the stream ended.
            wait_until(lambda: presses_written(s.posting, code) >= 2, 30, "the program to press %s again" % NAMES[x])
    finally:
        if stall:
            os.kill(d.server.process.pid, signal.SIGCONT)
    # The stream ends once no scroll follows for a short while; the key pressed again after it
    # comes then.
    settle([s.posting, d.kmirror])
    waited(lambda: [e[:2] for e in d.read()].count(("KeyPress", x)) >= 2, 10)
    through = len(d.read())
    d.k.send([(EV_KEY, code, 0)])
    waited(lambda: len(d.read()) > through, 10)
    settle([s.posting, d.kmirror])
    events = d.read()
    posted = s.posting.take()
    print("the client got %s; the posting device wrote %d scroll frames and its keys %s" % (
        shown(events), len([r for r in posted if r[:2] == (EV_REL, REL_WHEEL_HI_RES)]),
        describe([r for r in posted if r[0] == EV_KEY])))
    expect(waited(lambda: keys_down(node_of(POSTING)) == [], 10), "the posting device holds keys: %s" % keys_down(
        node_of(POSTING)))
    return events, through, posted


def no_lone_tap(events, x):
    """The failures of `x` (Super or Alt) at the client: each press followed by its release with
    another key event between, and let go at the end."""
    failures = []
    seen = of(events, x)
    names = [n for _, n in seen]
    if not seen or names != ["KeyPress", "KeyRelease"] * (len(seen) // 2):
        failures.append("%s at the client came as %s, not presses each followed by a release" % (NAMES[x], names))
    for (pressed_at, _), (released_at, _) in zip(seen[0::2], seen[1::2]):
        if released_at == pressed_at + 1:
            failures.append("%s pressed and released at the client with nothing between (events %d and %d)" % (
                NAMES[x], pressed_at, released_at))
    return failures


def super_held_through_the_zoom_wheel(s):
    """Super held on a keyboard and a wheel notch turned (the first start's zoom preset on ⌘):
    between every press of Super at the client and its release another key event comes, so the
    desktop never sees Super tapped alone."""
    events, _, posted = held_through_a_wheel(s, KEY_LEFTMETA)
    expect(any(r[:2] == (EV_REL, REL_WHEEL_HI_RES) for r in posted), "no scrolling on the posting device")
    failures = no_lone_tap(events, KEY_LEFTMETA + X)
    expect(not failures, "\n".join(failures))


def alt_held_through_the_precise_wheel(s):
    """Alt held on a keyboard and a wheel notch turned (the first start's precise scrolling on ⌥,
    which scrolls without Alt, so Alt is let go at X around it): between every press of Alt at
    the client and its release another key event comes, also when X falls behind while the
    program lets Alt go and presses it again (the X server stopped meanwhile)."""
    events, _, posted = held_through_a_wheel(s, KEY_LEFTALT, stall=True)
    alt = of(events, KEY_LEFTALT + X)
    expect(len(alt) >= 4, "Alt was not let go at the client around the scroll: %s" % shown(events))
    failures = no_lone_tap(events, KEY_LEFTALT + X)
    expect(not failures, "\n".join(failures))


# A scroll stream ends where no scroll follows within this long (the program's own gap), give or
# take what lies between its clock at a post and the stamp the kernel gives the record.
STREAM_GAP = 0.3
STAMP_SLACK = 0.05


def zoom_on_a_held_button_presses_ctrl_once(s):
    """The wheel's zoom preset on the side button held (the program started again with it in
    place of the preset on ⌘): the side button held and the wheel turned three notches, the
    program's zoom, scroll frames with Ctrl, reaches the client with Ctrl pressed once for each
    stream of frames (once where each frame follows the last within the stream's gap, as a
    quick turn does), and let go after it; not around each frame."""
    d = getattr(s, "modifier_desktop", None)
    if d:
        s.kept.remove(d)
        d.destroy()
        s.modifier_desktop = None
    s.program.stop()
    s.program = None
    for r in s.recorders:
        r.close()
    s.recorders = []
    config = os.path.join(s.home, ".local/share/Corvane/config.v1.json")
    subprocess.run([os.path.join(s.args.helpers, "kernel_configure"), "held-zoom", config], check=True, timeout=60)
    s.begin()
    d = desktop(s)
    ctrl = KEY_LEFTCTRL + X
    s.qemu.button(VIRTIO, "side", True)
    try:
        for _ in range(3):
            s.qemu.click(VIRTIO, "wheel-down")
        wait_until(lambda: scrolled(s.posting), 30, "the program's zoom scrolling")
        settle([s.posting])
    finally:
        s.qemu.button(VIRTIO, "side", False)
    waited(lambda: ("KeyRelease", ctrl) in [e[:2] for e in d.read()], 10)
    settle([s.posting, d.kmirror])
    events = d.read()
    posted = s.posting.take_timed()
    stamps = [t for t, type_, code, _ in posted if (type_, code) == (EV_REL, REL_WHEEL_HI_RES)]
    gaps = [b - a for a, b in zip(stamps, stamps[1:])]
    print("the client got %s; the posting device wrote %d scroll frames %s s apart and its keys %s" % (
        shown(events), len(stamps), ["%.3f" % g for g in gaps], describe([r[1:] for r in posted if r[1] == EV_KEY])))
    expect(len(stamps) >= 2, "the zoom was no stream of frames: %s" % describe([r[1:] for r in posted]))
    expect(not any(abs(g - STREAM_GAP) < STAMP_SLACK for g in gaps),
           "the frames came about the stream's gap apart, which tells no stream from two: %s" % gaps)
    streams = 1 + sum(g > STREAM_GAP for g in gaps)
    expect(streams < len(stamps), "the frames came too far apart to make a stream: %s" % gaps)
    expect([n for _, n in of(events, ctrl)] == ["KeyPress", "KeyRelease"] * streams,
           "Ctrl at the client through the zoom's %d streams: %s, not one press and one release each" % (
               streams, [n for _, n in of(events, ctrl)]))
    expect(waited(lambda: keys_down(node_of(POSTING)) == [], 10), "the posting device holds keys: %s" % keys_down(
        node_of(POSTING)))


CASES = [ctrl_held_through_a_chord, ctrl_held_through_a_long_press, shift_pressed_during_a_chord,
         super_held_through_the_zoom_wheel, alt_held_through_the_precise_wheel, zoom_on_a_held_button_presses_ctrl_once]
