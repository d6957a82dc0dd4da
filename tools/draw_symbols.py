#!/usr/bin/env python3
"""Writes the symbol drawings of resources/symbols/ (and the template icons of the settings
pages) from the small geometric descriptions below. One 24-point grid, 1.5-point
round strokes in the current colour; fill only where the meaning needs it."""

import math
import os
import sys

HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24" fill="none" '
        'stroke="currentColor" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round">\n')


def f(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s == '-0' else s


def rect(x, y, w, h, r=2.0, fill=False, extra=''):
    a = ' fill="currentColor"' if fill else ''
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}"{a}{extra}/>'


def frect(x, y, w, h, r=1.0):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" fill="currentColor" stroke="none"/>'


def line(x1, y1, x2, y2):
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"/>'


def circle(cx, cy, r, fill=False, extra=''):
    a = ' fill="currentColor"' if fill else ''
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{a}{extra}/>'


def dot(cx, cy, r=1.0):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="currentColor" stroke="none"/>'


def path(d, fill=False):
    a = ' fill="currentColor"' if fill else ''
    return f'<path d="{d}"{a}/>'


def fpath(d):
    return f'<path d="{d}" fill="currentColor" stroke="none"/>'


def group(transform, *parts):
    return f'<g transform="{transform}">' + ''.join(parts) + '</g>'


def mirror(*parts):
    return group('matrix(-1 0 0 1 24 0)', *parts)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def arc_arrow(cx, cy, r, start, end, head=2.6):
    """A clockwise arc (screen angles in degrees, 0 = right, 90 = down) with a head at its end."""
    x1, y1 = polar(cx, cy, r, start)
    x2, y2 = polar(cx, cy, r, end)
    sweep = (end - start) % 360
    large = 1 if sweep > 180 else 0
    d = f'M{f(x1)} {f(y1)}A{f(r)} {f(r)} 0 {large} 1 {f(x2)} {f(y2)}'
    # Tangent of a clockwise motion at the end point.
    t = math.radians(end + 90)
    tx, ty = math.cos(t), math.sin(t)
    nx, ny = -ty, tx
    b1 = (x2 - head * tx + head * 0.8 * nx, y2 - head * ty + head * 0.8 * ny)
    b2 = (x2 - head * tx - head * 0.8 * nx, y2 - head * ty - head * 0.8 * ny)
    return path(d) + path(f'M{f(b1[0])} {f(b1[1])}L{f(x2)} {f(y2)}L{f(b2[0])} {f(b2[1])}')


def arrow(x1, y1, x2, y2, head=3.2):
    dx, dy = x2 - x1, y2 - y1
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    a = (x2 - head * ux + head * px, y2 - head * uy + head * py)
    b = (x2 - head * ux - head * px, y2 - head * uy - head * py)
    return line(x1, y1, x2, y2) + path(f'M{f(a[0])} {f(a[1])}L{f(x2)} {f(y2)}L{f(b[0])} {f(b[1])}')


def head_only(x1, y1, x2, y2, head=3.2):
    dx, dy = x2 - x1, y2 - y1
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    a = (x2 - head * ux + head * px, y2 - head * uy + head * py)
    b = (x2 - head * ux - head * px, y2 - head * uy - head * py)
    return path(f'M{f(a[0])} {f(a[1])}L{f(x2)} {f(y2)}L{f(b[0])} {f(b[1])}')


# Shared shapes.
WIN = rect(2.75, 4.75, 18.5, 14.5, 2.5)        # the window / screen outline
WIN_IN = (5, 7, 14, 10)                          # its inner area for insets
SMALL_MAG = circle(10.5, 10.5, 6) + line(15, 15, 20.5, 20.5)


def win_fill(x, y, w, h):
    return WIN + frect(x, y, w, h, 1)


def magnifier_with(inner):
    return circle(10, 10, 6.5) + line(14.75, 14.75, 20.5, 20.5) + inner


def speaker():
    return path('M3.75 9.25h3l4.5-3.75v13l-4.5-3.75h-3z')


FILLED_SPEAKER = path('M3.75 9.25h3l4.5-3.75v13l-4.5-3.75h-3z', fill=True)


def sun(rays_long):
    parts = [circle(12, 12, 3.5)]
    for k in range(8):
        a = k * 45
        r1 = 6
        r2 = 8.75 if rays_long else 7.25
        x1, y1 = polar(12, 12, r1, a)
        x2, y2 = polar(12, 12, r2, a)
        if rays_long:
            parts.append(line(x1, y1, x2, y2))
        else:
            parts.append(dot(*polar(12, 12, 7.5, a), 1.0))
    return ''.join(parts)


def chevron(direction):
    return {'left': path('M15 4.5L7.5 12l7.5 7.5'), 'right': path('M9 4.5l7.5 7.5L9 19.5')}[direction]


def sparkle(cx, cy, s):
    return fpath(f'M{f(cx)} {f(cy - s)}Q{f(cx + s * 0.18)} {f(cy - s * 0.18)} {f(cx + s)} {f(cy)}'
                 f'Q{f(cx + s * 0.18)} {f(cy + s * 0.18)} {f(cx)} {f(cy + s)}'
                 f'Q{f(cx - s * 0.18)} {f(cy + s * 0.18)} {f(cx - s)} {f(cy)}'
                 f'Q{f(cx - s * 0.18)} {f(cy - s * 0.18)} {f(cx)} {f(cy - s)}z')


def mouse_body():
    return rect(6.25, 2.75, 11.5, 18.5, 5.75) + line(12, 2.75, 12, 9)


def doc_shape(x=5, y=2.75, w=14, h=18.5):
    return path(f'M{f(x)} {f(y + 2)}a2 2 0 0 1 2-2h{f(w - 6)}l4 4v{f(h - 6)}a2 2 0 0 1-2 2H{f(x + 2)}a2 2 0 0 1-2-2z'
                f'M{f(x + w - 4)} {f(y)}v3a1 1 0 0 0 1 1h3')


S = {}

S['app'] = rect(4, 4, 16, 16, 4.5)
S['app.badge'] = rect(3, 6, 15, 15, 4) + dot(18.5, 5.5, 3.25)
S['app.dashed'] = rect(4, 4, 16, 16, 4.5, extra=' stroke-dasharray="3.2 2.6"')
S['arrow.clockwise'] = arc_arrow(12, 12.5, 7.5, 300, 250)
S['arrow.counterclockwise'] = mirror(arc_arrow(12, 12.5, 7.5, 300, 250))
S['arrow.counterclockwise.circle'] = circle(12, 12, 9.5) + mirror(arc_arrow(12, 12.5, 4.25, 300, 240, 1.9))
S['arrow.down'] = arrow(12, 3.5, 12, 20.5, 6)
S['arrow.left'] = arrow(20.5, 12, 3.5, 12, 6)
S['arrow.right'] = arrow(3.5, 12, 20.5, 12, 6)
S['arrow.up'] = arrow(12, 20.5, 12, 3.5, 6)
S['arrow.left.arrow.right'] = arrow(19, 8, 4, 8, 3.25) + arrow(5, 16, 20, 16, 3.25)
S['arrow.left.square'] = rect(3, 3, 18, 18, 4) + arrow(17, 12, 7, 12, 4)
S['arrow.right.square'] = rect(3, 3, 18, 18, 4) + arrow(7, 12, 17, 12, 4)
S['arrow.up.and.down.and.arrow.left.and.right'] = (
    line(12, 3, 12, 21) + line(3, 12, 21, 12) + head_only(12, 12, 12, 3, 2.6) + head_only(12, 12, 12, 21, 2.6) +
    head_only(12, 12, 3, 12, 2.6) + head_only(12, 12, 21, 12, 2.6))
S['arrow.up.forward.app'] = path('M11 4.25H7.5a3.5 3.5 0 0 0-3.5 3.5v8.75a3.5 3.5 0 0 0 3.5 3.5h8.75a3.5 3.5 0 0 0 3.5-3.5V13') + arrow(11.5, 12.5, 20, 4, 4.5)
S['arrow.up.left.bottomright.rectangle'] = (path('M12.5 4.75h6.25a2.5 2.5 0 0 1 2.5 2.5v9.5a2.5 2.5 0 0 1-2.5 2.5H5.25a2.5 2.5 0 0 1-2.5-2.5V12.5') +
                                            arrow(10, 12, 3.5, 5.5, 3.5) + arrow(12.5, 10.5, 18, 16, 3))
S['arrow.uturn.backward'] = path('M8 13.5L3.75 9.25 8 5') + path('M4 9.25h10.25a5.75 5.75 0 0 1 0 11.5H10')
S['backward.end'] = line(5, 5, 5, 19) + path('M19 5.5v13L8.5 12z', fill=True)
S['forward.end'] = line(19, 5, 19, 19) + path('M5 5.5v13L15.5 12z', fill=True)
S['bolt.square'] = rect(3, 3, 18, 18, 4) + path('M13.25 5.75L8 13h4l-1.25 5.25L16 11h-4z', fill=True)
S['camera.viewfinder'] = (path('M3 8V5a2 2 0 0 1 2-2h3M16 3h3a2 2 0 0 1 2 2v3M21 16v3a2 2 0 0 1-2 2h-3M8 21H5a2 2 0 0 1-2-2v-3') +
                          path('M7 9.5h2l1-1.5h4l1 1.5h2v6.5H7z') + circle(12, 12.5, 1.75))
S['chevron.left'] = chevron('left')
S['chevron.right'] = chevron('right')
S['computermouse'] = mouse_body()
S['cursorarrow'] = path('M6 3v15.5l4.25-4 2.75 6.25 2.5-1.1-2.75-6.1H18.5z')
S['desktopcomputer'] = rect(2.75, 3.75, 18.5, 12.5, 2) + line(12, 16.25, 12, 20) + line(8, 20.25, 16, 20.25)
S['display'] = rect(2.75, 3.75, 18.5, 13, 2) + line(9, 20.25, 15, 20.25) + line(12, 16.75, 12, 20.25)
S['doc'] = doc_shape()
S['doc.on.clipboard'] = (path('M8.5 4.75H6.25a2 2 0 0 0-2 2v12.5a2 2 0 0 0 2 2h11.5a2 2 0 0 0 2-2V6.75a2 2 0 0 0-2-2H15.5') +
                         rect(8.5, 3, 7, 3.5, 1.25) + line(8.5, 11, 15.5, 11) + line(8.5, 14.5, 15.5, 14.5) + line(8.5, 18, 12.5, 18))
S['doc.on.doc'] = rect(8.25, 7.25, 12, 14, 2) + path('M15.75 7.25V5a2 2 0 0 0-2-2h-8a2 2 0 0 0-2 2v10.25a2 2 0 0 0 2 2h2.5')
S['dock.rectangle'] = WIN + frect(6, 15, 12, 2.25, 1.1)
S['eject'] = path('M12 4.5l7.5 8.5h-15z', fill=True) + line(4.5, 18.75, 19.5, 18.75)
S['ellipsis'] = dot(5.5, 12, 1.6) + dot(12, 12, 1.6) + dot(18.5, 12, 1.6)
S['ellipsis.circle'] = circle(12, 12, 9.5) + dot(7.75, 12, 1.25) + dot(12, 12, 1.25) + dot(16.25, 12, 1.25)
S['folder'] = path('M3 7.25a2 2 0 0 1 2-2h4l2 2.25h8a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z') + line(3, 10.25, 21, 10.25)
S['globe'] = circle(12, 12, 9.25) + path('M12 2.75c-3.2 3.2-3.2 15.3 0 18.5M12 2.75c3.2 3.2 3.2 15.3 0 18.5') + line(3, 9, 21, 9) + line(3, 15, 21, 15)
S['hand.draw'] = (path('M8.5 13V5.5a1.4 1.4 0 0 1 2.8 0V11M11.3 10V4.25a1.4 1.4 0 0 1 2.8 0V11M14.1 10.5V5.5a1.4 1.4 0 0 1 2.8 0v7.75'
                       'c0 4-2.4 6.5-5.75 6.5-2.4 0-3.75-1.25-5.1-3.4L4.6 13.6a1.35 1.35 0 0 1 2.2-1.55L8.5 14.5') +
                  path('M17.5 20.5c1.2 0 1.8-.6 2.75-.6s1.1.6 1.5.6'))
S['hare'] = (path('M5.5 17.5c0-3.6 3-6 7.25-6 1.9 0 3.3.5 4.25 1.3l2.5-.3c.9 0 1.5.9 1.1 1.7l-.6 1.2c-.4.8-1.3 1.3-2.2 1.3H16l.75 2.8H5.5') +
             path('M15.25 11.75c-.4-2.8-1.6-5.9-3.3-7.2-.9-.7-1.7.1-1.3 1.1l1.9 5') + path('M17.25 12.75c.3-2.6.1-5.6-1.1-7-.7-.9-1.7-.3-1.5.8l.6 4.8') +
             dot(18.5, 13.75, .8) + circle(4, 16.5, 1.5))
S['keyboard'] = (rect(2.5, 6, 19, 12.5, 2.25) + dot(6, 9.5, .85) + dot(9.3, 9.5, .85) + dot(12.6, 9.5, .85) + dot(15.9, 9.5, .85) +
                 dot(19, 9.5, .85) + dot(6, 12.5, .85) + dot(9.3, 12.5, .85) + dot(12.6, 12.5, .85) + dot(15.9, 12.5, .85) + dot(19, 12.5, .85) +
                 line(8, 15.5, 16, 15.5))
S['link'] = (path('M10.25 13.75a4 4 0 0 0 5.66 0l3.25-3.25a4 4 0 0 0-5.66-5.66L12 6.35') +
             path('M13.75 10.25a4 4 0 0 0-5.66 0L4.84 13.5a4 4 0 0 0 5.66 5.66L12 17.65'))
S['lock'] = rect(4.75, 10.5, 14.5, 10.5, 2.25) + path('M8 10.5V7.25a4 4 0 0 1 8 0v3.25') + line(12, 14.5, 12, 17)
S['macwindow.badge.plus'] = (path('M12.5 4.75H5.25a2.5 2.5 0 0 0-2.5 2.5v9.5a2.5 2.5 0 0 0 2.5 2.5h13.5a2.5 2.5 0 0 0 2.5-2.5V13') +
                             line(2.75, 8.75, 12.5, 8.75) + line(18.5, 2.5, 18.5, 9.5) + line(15, 6, 22, 6))
S['magnifyingglass'] = magnifier_with('')
S['menubar.rectangle'] = WIN + fpath('M2.75 8.75v-1.5a2.5 2.5 0 0 1 2.5-2.5h13.5a2.5 2.5 0 0 1 2.5 2.5v1.5z')
S['mic.slash'] = (rect(9, 2.75, 6, 11, 3) + path('M5.75 11a6.25 6.25 0 0 0 10.9 4.2M18.25 11v.25') + line(12, 17.25, 12, 21) +
                  line(8.5, 21, 15.5, 21) + line(3.5, 3.5, 20.5, 20.5))
S['minus'] = line(4.5, 12, 19.5, 12)
S['minus.circle'] = circle(12, 12, 9.25) + line(7.5, 12, 16.5, 12)
S['minus.magnifyingglass'] = magnifier_with(line(7, 10, 13, 10))
S['moon.zzz'] = (path('M13.5 6.5a7.75 7.75 0 1 0 6.25 9.5 6.25 6.25 0 0 1-6.25-9.5z') + path('M14.5 3h3.5l-3.5 4h3.5') +
                 path('M19 8.5h2.5L19 11.5h2.5'))
S['nosign'] = circle(12, 12, 9.25) + line(5.5, 5.5, 18.5, 18.5)
S['note.text'] = (path('M4.75 5.25a2 2 0 0 1 2-2h10.5a2 2 0 0 1 2 2v9.5l-6 6h-6.5a2 2 0 0 1-2-2z') + path('M19.25 14.75h-4a2 2 0 0 0-2 2v4') +
                  line(8, 8, 16, 8) + line(8, 11.5, 16, 11.5) + line(8, 15, 11, 15))
S['playpause'] = path('M3.5 6v12l8.25-6z', fill=True) + line(15, 6, 15, 18) + line(19.5, 6, 19.5, 18)
S['plus.forwardslash.minus'] = line(4, 7.5, 10, 7.5) + line(7, 4.5, 7, 10.5) + line(17.5, 4, 6.5, 20) + line(14, 16.5, 20, 16.5)
S['plus.magnifyingglass'] = magnifier_with(line(7, 10, 13, 10) + line(10, 7, 10, 13))
S['power'] = path('M7.25 6.5a8 8 0 1 0 9.5 0') + line(12, 3, 12, 11.5)
S['record.circle'] = circle(12, 12, 9.25) + dot(12, 12, 4.5)
S['rectangle'] = rect(2.75, 5.75, 18.5, 12.5, 2.5)
S['rectangle.2.swap'] = (rect(2.75, 3.75, 11, 8, 2) + rect(10.25, 12.25, 11, 8, 2) + path('M17.5 4.5h1a2 2 0 0 1 2 2v2') +
                         head_only(20.5, 5, 20.5, 9.25, 2) + path('M6.5 19.5h-1a2 2 0 0 1-2-2v-2') + head_only(3.5, 19, 3.5, 14.75, 2))
S['rectangle.3.group'] = rect(2.75, 3.75, 8.5, 7, 1.75) + rect(12.75, 3.75, 8.5, 7, 1.75) + rect(7.75, 13.25, 8.5, 7, 1.75)
S['rectangle.3.group.bubble'] = (rect(2.75, 2.75, 7.5, 6, 1.5) + rect(13.75, 2.75, 7.5, 6, 1.5) + rect(8.25, 10.25, 7.5, 6, 1.5) +
                                 path('M5 18.5h6.5a1.5 1.5 0 0 1 1.5 1.5v0a1.5 1.5 0 0 1-1.5 1.5H8l-2 1.5v-1.5H5a1.5 1.5 0 0 1 0-3z'))
S['rectangle.bottomhalf.filled'] = WIN + fpath('M2.75 12h18.5v4.75a2.5 2.5 0 0 1-2.5 2.5H5.25a2.5 2.5 0 0 1-2.5-2.5z')
S['rectangle.tophalf.filled'] = WIN + fpath('M2.75 12h18.5V7.25a2.5 2.5 0 0 0-2.5-2.5H5.25a2.5 2.5 0 0 0-2.5 2.5z')
S['rectangle.lefthalf.filled'] = WIN + fpath('M12 4.75H5.25a2.5 2.5 0 0 0-2.5 2.5v9.5a2.5 2.5 0 0 0 2.5 2.5H12z')
S['rectangle.righthalf.filled'] = WIN + fpath('M12 4.75h6.75a2.5 2.5 0 0 1 2.5 2.5v9.5a2.5 2.5 0 0 1-2.5 2.5H12z')
S['rectangle.center.inset.filled'] = win_fill(7.5, 8, 9, 8)
S['rectangle.fill'] = rect(2.75, 4.75, 18.5, 14.5, 2.5, fill=True)
S['rectangle.inset.filled'] = win_fill(5, 7, 14, 10)
S['rectangle.inset.topleft.filled'] = win_fill(5, 7, 6.25, 4.25)
S['rectangle.inset.topright.filled'] = win_fill(12.75, 7, 6.25, 4.25)
S['rectangle.inset.bottomleft.filled'] = win_fill(5, 12.75, 6.25, 4.25)
S['rectangle.inset.bottomright.filled'] = win_fill(12.75, 12.75, 6.25, 4.25)
S['rectangle.lefthalf.inset.filled'] = win_fill(5, 7, 6.25, 10)
S['rectangle.righthalf.inset.filled'] = win_fill(12.75, 7, 6.25, 10)
S['rectangle.rightthird.inset.filled'] = win_fill(14.25, 7, 4.75, 10)
S['rectangle.lefthalf.inset.filled.arrow.left'] = (rect(7.75, 4.75, 13.5, 14.5, 2.5) + frect(10, 7, 4.5, 10, 1) +
                                                   arrow(7.5, 12, 1.75, 12, 2.6))
S['rectangle.righthalf.inset.filled.arrow.right'] = (rect(2.75, 4.75, 13.5, 14.5, 2.5) + frect(9.5, 7, 4.5, 10, 1) +
                                                     arrow(16.5, 12, 22.25, 12, 2.6))
S['rectangle.on.rectangle'] = rect(7.25, 8.25, 14, 10.5, 2) + path('M16.75 8.25V6.75a2 2 0 0 0-2-2h-10a2 2 0 0 0-2 2v7.5a2 2 0 0 0 2 2h2.5')
S['rectangle.portrait.and.arrow.right'] = path('M13 7.5V5a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h5a2 2 0 0 0 2-2v-2.5') + arrow(9, 12, 20.5, 12, 3.5)
S['rectangle.split.1x2'] = WIN + line(2.75, 12, 21.25, 12)
S['rectangle.split.2x1'] = WIN + line(12, 4.75, 12, 19.25)
S['rectangle.split.2x2'] = WIN + line(12, 4.75, 12, 19.25) + line(2.75, 12, 21.25, 12)
S['rectangle.split.3x1'] = WIN + line(8.9, 4.75, 8.9, 19.25) + line(15.1, 4.75, 15.1, 19.25)
S['rectangle.grid.1x3'] = rect(4.75, 2.75, 14.5, 18.5, 2.5) + line(4.75, 8.9, 19.25, 8.9) + line(4.75, 15.1, 19.25, 15.1)
S['rectangle.stack.badge.play'] = (path('M6 3.5h12M4.25 6.5h15.5') + rect(2.75, 9.5, 18.5, 11.25, 2.25) +
                                   path('M10.25 12.25v6l4.75-3z', fill=True))
S['repeat'] = (path('M4 11V9.5a3 3 0 0 1 3-3h12.5') + head_only(15, 6.5, 19.5, 6.5, 2.6) + path('M20 13v1.5a3 3 0 0 1-3 3H4.5') +
               head_only(9, 17.5, 4.5, 17.5, 2.6))
S['rotate.right'] = (rect(9.25, 10.25, 11, 10.5, 2) + path('M13 5.5H9.5a5.25 5.25 0 0 0-5.25 5.25V14') +
                    path('M10.75 3.25L13 5.5l-2.25 2.25'))
# Rotating to the left turns the arrow over the top towards the left.
S['rotate.left'] = mirror(S['rotate.right'])
S['scope'] = circle(12, 12, 7.5) + line(12, 2, 12, 7.5) + line(12, 16.5, 12, 22) + line(2, 12, 7.5, 12) + line(16.5, 12, 22, 12) + dot(12, 12, 1.2)
S['slider.horizontal.3'] = (line(3, 6, 21, 6) + line(3, 12, 21, 12) + line(3, 18, 21, 18) + circle(8, 6, 2, fill=True) +
                            circle(16, 12, 2, fill=True) + circle(10, 18, 2, fill=True))
S['sparkles'] = sparkle(10, 13, 7) + sparkle(18.5, 5.5, 3.25) + sparkle(19, 18.5, 2.25)
S['sparkles.rectangle.stack'] = (path('M6 3.5h12M4.25 6.5h15.5') + rect(2.75, 9.5, 18.5, 11.25, 2.25) + sparkle(10.5, 15, 3.5) +
                                 sparkle(16.25, 13, 1.75))
S['speaker.slash'] = speaker() + line(15.5, 9.5, 20.5, 14.5) + line(20.5, 9.5, 15.5, 14.5)
S['speaker.wave.1'] = speaker() + path('M14.5 9.25a4 4 0 0 1 0 5.5')
S['speaker.wave.3'] = (speaker() + path('M14.5 9.25a4 4 0 0 1 0 5.5') + path('M17 7a7.25 7.25 0 0 1 0 10') +
                       path('M19.5 4.75a10.5 10.5 0 0 1 0 14.5'))
S['square.arrowtriangle.4.outward'] = (rect(7, 7, 10, 10, 1.75) + fpath('M3 3h4.75L3 7.75z') + fpath('M21 3v4.75L16.25 3z') +
                                       fpath('M21 21h-4.75L21 16.25z') + fpath('M3 21v-4.75L7.75 21z'))
S['square.grid.2x2'] = rect(3.5, 3.5, 7, 7, 1.75) + rect(13.5, 3.5, 7, 7, 1.75) + rect(3.5, 13.5, 7, 7, 1.75) + rect(13.5, 13.5, 7, 7, 1.75)
S['sun.max'] = sun(True)
S['sun.min'] = sun(False)
S['text.magnifyingglass'] = (line(3, 5, 13, 5) + line(3, 9.5, 8, 9.5) + line(3, 14, 7, 14) + circle(14.5, 13.5, 4.25) +
                             line(17.6, 16.6, 21, 20))
S['viewfinder'] = (path('M3 8V5a2 2 0 0 1 2-2h3M16 3h3a2 2 0 0 1 2 2v3M21 16v3a2 2 0 0 1-2 2h-3M8 21H5a2 2 0 0 1-2-2v-3') +
                   line(12, 9, 12, 15) + line(9, 12, 15, 12))
S['xmark'] = line(5.5, 5.5, 18.5, 18.5) + line(18.5, 5.5, 5.5, 18.5)
S['xmark.circle'] = circle(12, 12, 9.25) + line(8.75, 8.75, 15.25, 15.25) + line(15.25, 8.75, 8.75, 15.25)


# The window panels' furniture and the navigation glyphs' subjects.
S['circle'] = circle(12, 12, 9.25)
S['circle.dotted'] = circle(12, 12, 9.25, extra=' stroke-dasharray="0.1 3.6"')
S['circle.fill'] = dot(12, 12, 10)
S['command.circle'] = circle(12, 12, 9.25) + path('M10.25 10.25h3.5v3.5h-3.5zM10.25 10.25v-1a1 1 0 1 0-1 1zM13.75 10.25h1a1 1 0 1 0-1-1z'
                                                  'M13.75 13.75v1a1 1 0 1 0 1-1zM10.25 13.75h-1a1 1 0 1 0 1 1z')
S['display.2'] = (rect(6.75, 2.75, 14.5, 10, 1.75) +
                  path('M17.25 15.5v1.75a1.75 1.75 0 0 1-1.75 1.75h-11a1.75 1.75 0 0 1-1.75-1.75v-6.5a1.75 1.75 0 0 1 1.75-1.75h0.5') +
                  line(7, 21.25, 13, 21.25))
GEAR = ('M10.3 2.75h3.4l0.55 2.6 1.65 0.95 2.5-0.85 1.7 2.95-2 1.75v1.9l2 1.75-1.7 2.95-2.5-0.85-1.65 0.95-0.55 2.6h-3.4'
        'l-0.55-2.6-1.65-0.95-2.5 0.85-1.7-2.95 2-1.75v-1.9l-2-1.75 1.7-2.95 2.5 0.85 1.65-0.95z')
S['gearshape'] = path(GEAR) + circle(12, 12, 3.25)
S['list.bullet'] = (circle(4.5, 6, 0.9, fill=True) + circle(4.5, 12, 0.9, fill=True) + circle(4.5, 18, 0.9, fill=True) +
                    line(8.5, 6, 20.5, 6) + line(8.5, 12, 20.5, 12) + line(8.5, 18, 20.5, 18))
S['macwindow'] = (rect(2.75, 3.75, 18.5, 16.5, 2.5) + line(2.75, 8.25, 21.25, 8.25) + circle(5.6, 6, 0.4, fill=True) +
                  circle(7.6, 6, 0.4, fill=True) + circle(9.6, 6, 0.4, fill=True))
S['plus'] = line(12, 4.5, 12, 19.5) + line(4.5, 12, 19.5, 12)


def ring(cx, cy, r):
    """A closed circle as a path, for even-odd cut-outs."""
    return f'M{f(cx - r)} {f(cy)}a{f(r)} {f(r)} 0 1 0 {f(2 * r)} 0a{f(r)} {f(r)} 0 1 0 {f(-2 * r)} 0z'


def thick_line(points, w):
    """The outline of a polyline `w` wide on each side (mitred joins), for even-odd cut-outs."""
    normals = []
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        n = math.hypot(x2 - x1, y2 - y1)
        normals.append((-(y2 - y1) / n, (x2 - x1) / n))

    def offset(i):
        near = normals[max(i - 1, 0):i + 1]
        mx, my = sum(n[0] for n in near), sum(n[1] for n in near)
        m = math.hypot(mx, my)
        mx, my = mx / m, my / m
        k = w / (mx * near[0][0] + my * near[0][1])
        return mx * k, my * k

    left = [(x + offset(i)[0], y + offset(i)[1]) for i, (x, y) in enumerate(points)]
    right = [(x - offset(i)[0], y - offset(i)[1]) for i, (x, y) in enumerate(points)]
    pts = left + list(reversed(right))
    return 'M' + 'L'.join(f'{f(x)} {f(y)}' for x, y in pts) + 'z'


def cutout(outline, *holes):
    """One filled shape with holes (even-odd), so the drawing stays one colour."""
    return f'<path fill-rule="evenodd" fill="currentColor" stroke="none" d="{outline}{"".join(holes)}"/>'


def speaker_waves(n):
    waves = [path('M14.5 9.25a4 4 0 0 1 0 5.5'), path('M17 7a7.25 7.25 0 0 1 0 10'), path('M19.5 4.75a10.5 10.5 0 0 1 0 14.5')]
    return ''.join(waves[:n])


BOLT = 'M13.25 4.75L7.5 13h4.25l-1.25 6.25L16.5 11h-4.25z'
TRIANGLE = 'M10.27 4a2 2 0 0 1 3.46 0l7.8 13.5a2 2 0 0 1-1.73 3H4.2a2 2 0 0 1-1.73-3z'
TRASH_BODY = 'M5.75 6.75l.85 12.4a2 2 0 0 0 2 1.85h6.8a2 2 0 0 0 2-1.85l.85-12.4'
CURSOR = 'M6 3v15.5l4.25-4 2.75 6.25 2.5-1.1-2.75-6.1H18.5z'


def small_cursor(x, y, k):
    """The pointer arrow scaled by k with its tip at (x, y), its strokes kept at the shared width."""
    return (f'<g transform="translate({f(x - 6 * k)} {f(y - 3 * k)}) scale({f(k)})" stroke-width="{f(1.5 / k)}">'
            + path(CURSOR) + '</g>')


def battery(level):
    body = rect(2.75, 7.25, 16.5, 9.5, 2.5) + frect(20.5, 10.25, 1.5, 3.5, 0.75)
    return body + (frect(4.75, 9.25, 12.5 * level, 5.5, 1) if level > 0 else '')


# The settings pages' buttons, badges, status lines and pop-up items.
S['accessibility'] = (circle(12, 12, 9.25) + dot(12, 7.25, 1.5) + path('M7.25 10l4.75 1.25 4.75-1.25') +
                      path('M12 11.25v3.25l-2.25 4M12 14.5l2.25 4'))
S['app.fill'] = rect(4, 4, 16, 16, 4.5, fill=True)
S['arrow.left.and.right'] = line(3, 12, 21, 12) + head_only(12, 12, 3, 12, 3) + head_only(12, 12, 21, 12, 3)
S['arrow.up.and.down'] = line(12, 3, 12, 21) + head_only(12, 12, 12, 3, 3) + head_only(12, 12, 12, 21, 3)
S['arrow.triangle.2.circlepath'] = arc_arrow(12, 12, 8, 200, 340, 2.6) + arc_arrow(12, 12, 8, 20, 160, 2.6)
S['arrow.up.left.and.arrow.down.right'] = arrow(10, 10, 4, 4, 3.5) + arrow(14, 14, 20, 20, 3.5)
S['arrowshape.backward.fill'] = fpath('M10.75 4.5L3 12l7.75 7.5V15.25H19a2 2 0 0 0 2-2v-2.5a2 2 0 0 0-2-2h-8.25z')
S['arrowshape.forward.fill'] = mirror(S['arrowshape.backward.fill'])
S['battery.0percent'] = battery(0)
S['battery.25percent'] = battery(0.25)
S['battery.50percent'] = battery(0.5)
S['battery.75percent'] = battery(0.75)
S['battery.100percent'] = battery(1)
S['bolt.circle'] = circle(12, 12, 9.25) + path('M12.9 6.25L8.75 12.5h3.25l-.9 5.25 4.15-6.25H12z', fill=True)
S['bolt.fill'] = fpath('M13.75 2.5L5 13.5h6l-1.5 8 8.75-11h-6z')
S['bolt.slash'] = path(BOLT) + line(3.5, 3.5, 20.5, 20.5)
S['checkmark'] = path('M4.5 12.75l4.75 4.75L19.5 6.5')
S['checkmark.circle.fill'] = cutout(ring(12, 12, 10), thick_line([(7.4, 12.4), (10.6, 15.5), (16.6, 8.9)], 0.9))
S['chevron.down'] = path('M4.5 9l7.5 7.5L19.5 9')
S['chevron.up.chevron.down'] = path('M7.5 9.25L12 4.75l4.5 4.5') + path('M7.5 14.75l4.5 4.5 4.5-4.5')
S['clock'] = circle(12, 12, 9.25) + path('M12 6.75V12l3.75 2.5')
S['clock.badge.exclamationmark'] = (path('M17.9 9.5A7.75 7.75 0 1 0 18.25 13') + path('M10.5 8.25v4.5l3 2') + line(20.5, 3.5, 20.5, 8.5) +
                                    dot(20.5, 11.75, 1))
S['computermouse.fill'] = cutout('M6 8.5a6 6 0 0 1 12 0v7a6 6 0 0 1-12 0z', 'M11.35 4.25h1.3v5h-1.3z')
S['control'] = path('M5.5 11.5L12 5l6.5 6.5')
S['command'] = path('M9 9h6v6H9zM9 9V6.5A2.5 2.5 0 1 0 6.5 9zM15 9h2.5A2.5 2.5 0 1 0 15 6.5zM15 15v2.5a2.5 2.5 0 1 0 2.5-2.5z'
                    'M9 15H6.5A2.5 2.5 0 1 0 9 17.5z')
S['cursorarrow.and.square.on.square.dashed'] = (rect(2.75, 2.75, 11, 11, 2, extra=' stroke-dasharray="2.4 2.6"') +
                                                path('M10.5 17.25H9a2 2 0 0 1-2-2v-6.25a2 2 0 0 1 2-2h6.25a2 2 0 0 1 2 2v1.5') +
                                                small_cursor(13.25, 12, 0.55))
S['cursorarrow.motionlines'] = small_cursor(10.5, 3, 0.85) + line(2.5, 10, 6.5, 10) + line(3.5, 14, 7.5, 14) + line(4.5, 18, 8.5, 18)
S['cursorarrow.rays'] = (small_cursor(12, 10.5, 0.62) + line(12, 2.5, 12, 6) + line(3.5, 10.5, 7, 10.5) + line(6, 4.5, 8.5, 7) +
                         line(18, 4.5, 15.5, 7) + line(6, 16.5, 8.5, 14))
S['doc.badge.plus'] = doc_shape(3, 2.75, 12.5, 18.5) + line(19, 14.5, 19, 21) + line(15.75, 17.75, 22.25, 17.75)
S['envelope'] = rect(2.75, 5.25, 18.5, 13.5, 2.25) + path('M3.5 6.75l8.5 6.5 8.5-6.5')
S['exclamationmark.circle'] = circle(12, 12, 9.25) + line(12, 7.25, 12, 12.75) + dot(12, 16.25, 1.1)
S['exclamationmark.triangle'] = path(TRIANGLE) + line(12, 9.25, 12, 13.75) + dot(12, 17, 1)
S['exclamationmark.triangle.fill'] = cutout(TRIANGLE, 'M11.1 8.75h1.8v5.5h-1.8z', ring(12, 17, 1.1))
S['eye.slash.fill'] = (path('M5.5 7.6C3.9 8.8 2.6 10.3 1.75 12c2.25 4.5 6 6.75 10.25 6.75 1.6 0 3.1-.3 4.5-.95'
                            'M9 5.7c1-.3 2-.45 3-.45 4.25 0 8 2.25 10.25 6.75-.6 1.2-1.4 2.3-2.3 3.2') +
                       path('M9.5 10a3.5 3.5 0 0 0 4.6 4.6', fill=True) + line(3.5, 3, 20.5, 21))
S['folder.badge.plus'] = (path('M12.5 19.25H4.75a2 2 0 0 1-2-2v-10a2 2 0 0 1 2-2h3.75l2 2.25h7a2 2 0 0 1 2 2v2.5') +
                          line(2.75, 10.25, 15.5, 10.25) + line(19, 14.5, 19, 21) + line(15.75, 17.75, 22.25, 17.75))
S['gearshape.2.fill'] = (group('translate(-0.75 4) scale(0.8)', cutout(GEAR, ring(12, 12, 3.25))) +
                         group('translate(13.25 0) scale(0.46)', cutout(GEAR, ring(12, 12, 3.25))))
S['info.circle'] = circle(12, 12, 9.25) + line(12, 11, 12, 16.5) + dot(12, 7.75, 1.1)
S['info.circle.fill'] = cutout(ring(12, 12, 10), 'M11.1 10.5h1.8v6.5h-1.8z', ring(12, 7.6, 1.15))
S['keyboard.badge.ellipsis'] = (path('M15 8.25H4.5a2 2 0 0 0-2 2v8.25a2 2 0 0 0 2 2h13a2 2 0 0 0 2-2v-5.5') +
                                dot(6, 11.5, .8) + dot(9, 11.5, .8) + dot(12, 11.5, .8) + dot(6, 14.25, .8) + dot(9, 14.25, .8) +
                                dot(12, 14.25, .8) + dot(15, 14.25, .8) + line(8, 17.25, 14, 17.25) +
                                dot(16.5, 4.5, 1.1) + dot(19.25, 4.5, 1.1) + dot(22, 4.5, 1.1))
S['line.horizontal.3'] = line(4, 6.5, 20, 6.5) + line(4, 12, 20, 12) + line(4, 17.5, 20, 17.5)
S['macwindow.on.rectangle'] = (rect(7.25, 8.25, 14, 11, 2) + line(7.25, 11.5, 21.25, 11.5) +
                               path('M16.75 8.25V6.75a2 2 0 0 0-2-2h-10a2 2 0 0 0-2 2v7.5a2 2 0 0 0 2 2h2.5'))
S['music.note'] = path('M12.5 18V3.5l6 2.75') + circle(9.5, 18, 3, fill=True)
S['option'] = path('M3 6.5h5l7.5 11H21M14.5 6.5H21')
S['pause.circle'] = circle(12, 12, 9.25) + line(9.75, 8.5, 9.75, 15.5) + line(14.25, 8.5, 14.25, 15.5)
S['pause.fill'] = frect(6, 4.5, 4, 15, 1.25) + frect(14, 4.5, 4, 15, 1.25)
S['play.circle'] = circle(12, 12, 9.25) + path('M10 8.5v7l5.5-3.5z', fill=True)
S['plus.app'] = rect(4, 4, 16, 16, 4.5) + line(12, 8, 12, 16) + line(8, 12, 16, 12)
S['record.circle.fill'] = cutout(ring(12, 12, 10), ring(12, 12, 5.75), ring(12, 12, 4.25))
S['shift'] = path('M12 3.5l8.5 9h-4.75v7.5h-7.5v-7.5H3.5z')
S['speaker.slash.fill'] = FILLED_SPEAKER + line(15.5, 9.5, 20.5, 14.5) + line(20.5, 9.5, 15.5, 14.5)
S['speaker.wave.2'] = speaker() + speaker_waves(2)
S['square.and.pencil'] = (path('M11 4.25H6.25a2 2 0 0 0-2 2v11.5a2 2 0 0 0 2 2h11.5a2 2 0 0 0 2-2V13') +
                          path('M17.6 3.4a1.8 1.8 0 0 1 2.55 2.55L12.25 13.85 9 14.75l.9-3.25z'))
S['switch.2'] = line(3, 7.5, 13, 7.5) + circle(17, 7.5, 3) + line(11, 16.5, 21, 16.5) + circle(7, 16.5, 3)
S['terminal'] = rect(2.75, 4.25, 18.5, 15.5, 2.5) + path('M7 9.5l3 2.5-3 2.5') + line(12, 15, 16.5, 15)
S['trash'] = (line(3.75, 6.75, 20.25, 6.75) + path('M9 6.75V4.75a1.5 1.5 0 0 1 1.5-1.5h3a1.5 1.5 0 0 1 1.5 1.5v2') + path(TRASH_BODY) +
              line(10, 10.5, 10, 17.25) + line(14, 10.5, 14, 17.25))
S['trash.fill'] = (line(3.75, 6.75, 20.25, 6.75) + path('M9 6.75V4.75a1.5 1.5 0 0 1 1.5-1.5h3a1.5 1.5 0 0 1 1.5 1.5v2') +
                   cutout('M5.25 8.25h13.5l-.85 11.1a2.4 2.4 0 0 1-2.4 2.15H8.5a2.4 2.4 0 0 1-2.4-2.15z',
                          'M9.25 10.75h1.5v7.5h-1.5z', 'M13.25 10.75h1.5v7.5h-1.5z'))
S['xmark.rectangle'] = rect(2.75, 4.75, 18.5, 14.5, 2.5) + line(9, 9, 15, 15) + line(15, 9, 9, 15)


# The system-defined keys' symbols (media, brightness, Launchpad, Siri, Do Not Disturb) and the
# fallback icons of application actions.


def filled_sun(rays_long):
    return sun(rays_long).replace(circle(12, 12, 3.5), circle(12, 12, 3.5, fill=True), 1)


def grid_3x2(filled):
    cells = [(x, y) for y in (5.25, 12.75) for x in (2.75, 9.5, 16.25)]
    return ''.join(frect(x, y, 5, 6, 1.25) if filled else rect(x, y, 5, 6, 1.25) for x, y in cells)


S['backward.end.fill'] = mirror(fpath('M5 5.5v13L15.5 12z') + frect(17.75, 5, 2.5, 14, 1))
S['backward.fill'] = mirror(fpath('M2.5 6v12l9-6z') + fpath('M12 6v12l9.5-6z'))
S['clipboard'] = (path('M8.5 4.75H6.25a2 2 0 0 0-2 2v12.5a2 2 0 0 0 2 2h11.5a2 2 0 0 0 2-2V6.75a2 2 0 0 0-2-2H15.5') +
                  rect(8.5, 3, 7, 3.5, 1.25))
S['eject.fill'] = path('M12 4.5l7.5 8.5h-15z', fill=True) + frect(4.5, 17.25, 15, 2.75, 1)
S['forward.end.fill'] = fpath('M5 5.5v13L15.5 12z') + frect(17.75, 5, 2.5, 14, 1)
S['forward.fill'] = fpath('M2.5 6v12l9-6z') + fpath('M12 6v12l9.5-6z')
S['mic'] = (rect(9, 2.75, 6, 11, 3) + path('M5.75 11a6.25 6.25 0 0 0 12.5 0') + line(12, 17.25, 12, 21) +
            line(8.5, 21, 15.5, 21))
S['moon'] = path('M12.5 3.5a8.5 8.5 0 1 0 7.5 10.5 7 7 0 0 1-7.5-10.5z')
S['playpause.fill'] = path('M3.5 6v12l8.25-6z', fill=True) + frect(13.75, 6, 2.75, 12, 1) + frect(18.25, 6, 2.75, 12, 1)
S['plus.square'] = rect(3, 3, 18, 18, 4) + line(12, 7.5, 12, 16.5) + line(7.5, 12, 16.5, 12)
S['rectangle.grid.3x2.fill'] = grid_3x2(True)
S['speaker.wave.1.fill'] = FILLED_SPEAKER + speaker_waves(1)
S['speaker.wave.3.fill'] = FILLED_SPEAKER + speaker_waves(3)
S['square.and.arrow.down'] = (path('M8 9.5H6.5a2 2 0 0 0-2 2v7.75a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2V11.5a2 2 0 0 0-2-2H16') +
                              arrow(12, 2.75, 12, 15, 3.25))
S['square.grid.3x2'] = grid_3x2(False)
S['sun.max.fill'] = filled_sun(True)
S['sun.min.fill'] = filled_sun(False)
S['xmark.square'] = rect(3, 3, 18, 18, 4) + line(8.5, 8.5, 15.5, 15.5) + line(15.5, 8.5, 8.5, 15.5)


def cut_cross(cx, cy, w, arm):
    pts = [(-w, -arm), (w, -arm), (w, -w), (arm, -w), (arm, w), (w, w), (w, arm), (-w, arm), (-w, w), (-arm, w),
           (-arm, -w), (-w, -w)]
    c = math.cos(math.radians(45))
    rot = [(cx + (x - y) * c, cy + (x + y) * c) for x, y in pts]
    return 'M' + 'L'.join(f'{f(x)} {f(y)}' for x, y in rot) + 'z'


# The cross is cut out of the disc (even-odd), so the drawing stays one colour.
S['xmark.circle.fill'] = (f'<path fill-rule="evenodd" fill="currentColor" stroke="none" d="M2 12a10 10 0 1 0 20 0a10 10 0 1 0-20 0z'
                          f'{cut_cross(12, 12, 0.85, 5.25)}"/>')

# The icons the bundled catalogue of application actions names: its actions, categories and
# applications ("safari" stands for the bundled browser: a compass).
DOC_OUTLINE = path('M5 4.75a2 2 0 0 1 2-2h8l4 4v12.5a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2zM15 2.75v3a1 1 0 0 0 1 1h3')


def doc_lines(*rows):
    return DOC_OUTLINE + ''.join(line(8.5, y, x2, y) for y, x2 in rows)


S['1.magnifyingglass'] = magnifier_with(path('M8.5 8.25L10.5 6.75V13.25'))
S['arrow.right.circle'] = circle(12, 12, 9.25) + line(7, 12, 17, 12) + path('M13 16L17 12L13 8')
S['arrow.right.to.line'] = line(3.5, 12, 16, 12) + path('M10.5 6.5L16 12L10.5 17.5') + line(20.5, 5, 20.5, 19)
S['arrow.uturn.backward.square'] = (rect(3, 3, 18, 18, 4) + path('M10 12.5L7 9.5 10 6.5') +
                                    path('M7.25 9.5h6.5a3.5 3.5 0 0 1 0 7H11'))
S['arrow.uturn.forward'] = path('M16 13.5L20.25 9.25 16 5') + path('M20 9.25H9.75a5.75 5.75 0 0 0 0 11.5H14')
S['bookmark'] = path('M7 3.25h10a1.25 1.25 0 0 1 1.25 1.25V20.5L12 16.25 5.75 20.5V4.5A1.25 1.25 0 0 1 7 3.25z')
S['checkmark.square'] = rect(3, 3, 18, 18, 4) + path('M7.5 12.25l3 3L16.75 8.75')
S['chevron.left.forwardslash.chevron.right'] = path('M8 7L3 12l5 5') + path('M16 7l5 5-5 5') + line(14, 4.5, 10, 19.5)
S['doc.plaintext'] = doc_lines((10.5, 13), (14, 15.5), (17.5, 12))
S['doc.text'] = doc_lines((10.5, 15.5), (14, 15.5), (17.5, 12.5))
# The page's outline stops short of the lens.
S['doc.text.magnifyingglass'] = (path('M10.5 20.75H7a2 2 0 0 1-2-2V4.75a2 2 0 0 1 2-2h8l4 4v3.5M15 2.75v3a1 1 0 0 0 1 1h3') +
                                 line(8.5, 10, 13.5, 10) + line(8.5, 13.5, 10.5, 13.5) + circle(15.25, 15.25, 3.5) +
                                 line(17.75, 17.75, 20.75, 20.75))
S['eye'] = (path('M1.75 12C4 7.5 7.75 5.25 12 5.25S20 7.5 22.25 12C20 16.5 16.25 18.75 12 18.75S4 16.5 1.75 12z') +
            circle(12, 12, 3.5) + dot(12, 12, 1.25))
S['eyeglasses'] = (circle(6.75, 14, 3.75) + circle(17.25, 14, 3.75) + path('M10.5 13.75a1.75 1.75 0 0 1 3 0') +
                   path('M3.1 13L5 7.25') + path('M20.9 13L19 7.25'))
S['paintbrush'] = (path('M13.25 8.75L19.5 2.5a1.42 1.42 0 0 1 2 2l-6.25 6.25z') +
                   path('M11.25 10.75a3.2 3.2 0 0 1 3 3c0 3.5-3.5 6.75-11 6.5 2-1.25 2.25-3 2.5-4.75.3-2.5 2.6-4.9 5.5-4.75z',
                        fill=True))
S['photo'] = WIN + path('M3.5 17.5L9 12l4.5 4.5 2.5-2.5 4.5 4.5') + circle(16, 9, 1.75)
S['plus.square.on.square'] = (rect(8.25, 8.25, 12.5, 12.5, 2.5) +
                              path('M15.75 8.25V5.75a2.5 2.5 0 0 0-2.5-2.5h-7.5a2.5 2.5 0 0 0-2.5 2.5v7.5a2.5 2.5 0 0 0 2.5 2.5h2.5') +
                              line(14.5, 11.5, 14.5, 17.5) + line(11.5, 14.5, 17.5, 14.5))
# The body stops at the sheet that comes out of it.
S['printer'] = (path('M6.75 8.25V4.25a1 1 0 0 1 1-1h8.5a1 1 0 0 1 1 1v4') +
                path('M6.75 16.75h-2a2 2 0 0 1-2-2v-4.5a2 2 0 0 1 2-2h14.5a2 2 0 0 1 2 2v4.5a2 2 0 0 1-2 2h-2') +
                rect(6.75, 13.5, 10.5, 7.25, 1) + dot(17.75, 11, 0.9))
# A compass: the needle's north half filled.
S['safari'] = (circle(12, 12, 9.25) + path('M16.5 7.5L13.6 13.6 10.4 10.4z', fill=True) +
               path('M7.5 16.5L10.4 10.4 13.6 13.6z'))
S['scissors'] = (circle(6.5, 17.5, 3) + circle(17.5, 17.5, 3) + path('M8.62 15.38L15.5 3') +
                 path('M15.38 15.38L8.5 3'))
S['sidebar.left'] = (WIN + line(9, 4.75, 9, 19.25) + line(5.25, 8.5, 6.5, 8.5) + line(5.25, 11, 6.5, 11) +
                     line(5.25, 13.5, 6.5, 13.5))
S['text.bubble'] = (path('M4.75 4h14.5a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H10l-4.5 3.5V17h-.75a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2z') +
                    line(7, 8.5, 17, 8.5) + line(7, 12.25, 13.5, 12.25))
S['stop.circle'] = circle(12, 12, 9.25) + frect(8.25, 8.25, 7.5, 7.5, 1.5)
# A box with its lid and the handle slot on its front.
S['archivebox'] = rect(2.75, 4, 18.5, 4.5, 1.25) + path('M4.25 8.5v9.25a2 2 0 0 0 2 2h11.5a2 2 0 0 0 2-2V8.5') + line(9.75, 12.25, 14.25, 12.25)
# "Aa" drawn as strokes: the file holds no text.
S['textformat'] = (path('M3 19L8 5l5 14') + line(4.8, 14, 11.2, 14) + circle(17.5, 15.5, 3.5) +
                   line(21, 12, 21, 19))

# The action loop's rows: the arrow on their left runs from the last back to the first.
LOOP_ROWS = (path('M6.5 14.75H5.5a2 2 0 0 1-2-2V7.5a2 2 0 0 1 2-2h1') + path('M5 3.75L6.75 5.5L5 7.25') +
             line(9.75, 5.5, 20.25, 5.5) + line(9.75, 10.25, 14.5, 10.25) + line(9.75, 14.75, 11.5, 14.75))

# Template icons of the settings pages and the mapping editor, by resource name.
ICONS = {
    'FigmaChordMore': rect(2.75, 6.25, 18.5, 11.5, 5.75) + dot(7.75, 12, 1.3) + dot(12, 12, 1.3) + dot(16.25, 12, 1.3),
    'ThumbWheelRecalibrate': (rect(8.5, 8, 7, 8, 3.5) + line(10.5, 10.5, 10.5, 13.5) + line(13.5, 10.5, 13.5, 13.5) +
                              arc_arrow(12, 12, 9, 200, 340, 2.4) + arc_arrow(12, 12, 9, 20, 160, 2.4)),
    # The action loop's header buttons: its rows with a plus, and with the clearing cross.
    'ActionLoopListAdd': LOOP_ROWS + line(17.5, 13.25, 17.5, 20.75) + line(13.75, 17, 21.25, 17),
    'ActionLoopListClear': (LOOP_ROWS + circle(17.25, 16.75, 4.5) + line(15.5, 15, 19, 18.5) +
                            line(15.5, 18.5, 19, 15)),
    # The mapping editor's sidebar: one picture per kind of action it offers.
    'ActionSidebarClick': (rect(6.5, 3, 11, 18, 5.5) + line(6.5, 10, 17.5, 10) + line(12, 3, 12, 10) +
                           fpath('M12 3a5.5 5.5 0 0 0-5.5 5.5V10H12z')),
    'ActionSidebarScroll': (rect(8, 6.5, 8, 11, 4) + line(12, 9, 12, 11) + path('M9.5 4L12 1.75L14.5 4') +
                            path('M9.5 20L12 22.25L14.5 20')),
    'ActionSidebarShortcut': (rect(2.75, 7.25, 8.5, 9.5, 2) + rect(12.75, 7.25, 8.5, 9.5, 2) +
                              line(5.25, 13.75, 8.75, 13.75) + line(15.25, 13.75, 18.75, 13.75)),
    # An application's tile, open at the corner where its action's bolt stands.
    'ActionSidebarAppActions': (path('M16.5 10V6.5A3.5 3.5 0 0 0 13 3H6.5A3.5 3.5 0 0 0 3 6.5V13a3.5 3.5 0 0 0 3.5 3.5H10') +
                                path('M17.25 10.25L13 16.5H16.5L15.25 21.25L19.5 15H16z')),
    'ActionSidebarWindowManagement': (rect(2.75, 4.25, 12.5, 10, 2) + line(2.75, 7.25, 15.25, 7.25) +
                                      rect(8.75, 9.75, 12.5, 10, 2) + line(8.75, 12.75, 21.25, 12.75)),
    'ActionSidebarSystemControl': (line(3.5, 6.75, 6.75, 6.75) + circle(9, 6.75, 2.25) + line(11.25, 6.75, 20.5, 6.75) +
                                   line(3.5, 12, 12.75, 12) + circle(15, 12, 2.25) + line(17.25, 12, 20.5, 12) +
                                   line(3.5, 17.25, 5.25, 17.25) + circle(7.5, 17.25, 2.25) +
                                   line(9.75, 17.25, 20.5, 17.25)),
    'ActionSidebarOpen': (path('M10 4.75H6.25a2 2 0 0 0-2 2v11a2 2 0 0 0 2 2h11a2 2 0 0 0 2-2V14') +
                          line(11.5, 12.5, 19.5, 4.5) + path('M14.25 4.25H19.75V9.75')),
    'ActionSidebarNoAction': circle(12, 12, 8.75) + line(18.15, 5.85, 5.85, 18.15),
}

# Template icons on a canvas of their own size, by resource name: (width, height, body).
SIZED_ICONS = {
    # The profile list toolbar's hairline, turned upright between its two buttons.
    'FigmaProfileListSeparator': (11, 1, frect(0, 0, 11, 1, 0)),
}


def write(folder, name, body, head=HEAD):
    with open(os.path.join(folder, name + '.svg'), 'w', encoding='utf-8') as out:
        out.write(head + '  ' + body + '\n</svg>\n')


def sized_head(width, height):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width} {height}" width="{width}" '
            f'height="{height}">\n')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'resources')
    symbols = os.path.join(root, 'symbols')
    os.makedirs(symbols, exist_ok=True)
    for name in sorted(S):
        write(symbols, name, S[name])
    for name, body in ICONS.items():
        write(root, name, body)
    for name, (width, height, body) in SIZED_ICONS.items():
        write(root, name, body, sized_head(width, height))
    print(f'{len(S)} symbols, {len(ICONS) + len(SIZED_ICONS)} icons')


if __name__ == '__main__':
    main()
