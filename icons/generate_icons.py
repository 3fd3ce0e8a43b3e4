#!/usr/bin/env python3
"""Draws the Kudiro product icon and writes the package icons beside this
script, and the same artwork for the front end (its logo, favicon and icon
sprite).

The artwork: a teal rounded square with a white "K" whose lower leg ends in a
gold coin, for a till that counts naira. Pure Python (zlib + struct), so it
runs anywhere: python3 icons/generate_icons.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

TOP = (20, 184, 166)      # teal 500
BOTTOM = (15, 118, 110)   # teal 700
WHITE = (255, 255, 255)
GOLD = (251, 191, 36)

# Shapes in a 0..1 square.
STROKES = [((0.33, 0.24), (0.33, 0.76)), ((0.36, 0.53), (0.66, 0.24)), ((0.42, 0.47), (0.60, 0.66))]
STROKE_WIDTH = 0.115
COIN = ((0.68, 0.72), 0.10)
CORNER = 0.22


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def inside_rounded_square(x, y):
    cx = min(max(x, CORNER), 1 - CORNER)
    cy = min(max(y, CORNER), 1 - CORNER)
    return math.hypot(x - cx, y - cy) <= CORNER


def colour_at(x, y):
    """RGBA of one sample point, or None outside the icon."""
    if not inside_rounded_square(x, y):
        return None
    (cx, cy), r = COIN
    d = math.hypot(x - cx, y - cy)
    if d <= r:
        return GOLD if d <= r * 0.72 or d > r * 0.86 else (217, 119, 6)
    if d <= r + 0.03:  # a teal ring keeps the coin apart from the K
        return BOTTOM
    if any(segment_distance((x, y), a, b) <= STROKE_WIDTH / 2 for a, b in STROKES):
        return WHITE
    mix = y
    return tuple(round(TOP[i] * (1 - mix) + BOTTOM[i] * mix) for i in range(3))


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = samples * samples
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """Windows icon holding PNG images (allowed since Windows Vista)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def icns(images):
    """Apple icon family with PNG members."""
    kinds = {16: b"icp4", 32: b"icp5", 64: b"icp6", 128: b"ic07", 256: b"ic08", 512: b"ic09"}
    body = b"".join(kinds[size] + struct.pack(">I", len(data) + 8) + data for size, data in images)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def svg_mark(gradient_id):
    """The icon as SVG elements on a 64-unit square, from the same shapes."""
    u = lambda v: f"{v * 64:.2f}".rstrip("0").rstrip(".")
    (cx, cy), r = COIN
    lines = "".join(
        f'<line x1="{u(a[0])}" y1="{u(a[1])}" x2="{u(b[0])}" y2="{u(b[1])}"/>' for a, b in STROKES
    )
    return (
        f'<defs><linearGradient id="{gradient_id}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="#{TOP[0]:02x}{TOP[1]:02x}{TOP[2]:02x}"/>'
        f'<stop offset="1" stop-color="#{BOTTOM[0]:02x}{BOTTOM[1]:02x}{BOTTOM[2]:02x}"/></linearGradient></defs>'
        f'<rect width="64" height="64" rx="{u(CORNER)}" fill="url(#{gradient_id})"/>'
        f'<g stroke="#fff" stroke-width="{u(STROKE_WIDTH)}" stroke-linecap="round">{lines}</g>'
        f'<circle cx="{u(cx)}" cy="{u(cy)}" r="{u(r + 0.03)}" fill="#{BOTTOM[0]:02x}{BOTTOM[1]:02x}{BOTTOM[2]:02x}"/>'
        f'<circle cx="{u(cx)}" cy="{u(cy)}" r="{u(r)}" fill="#{GOLD[0]:02x}{GOLD[1]:02x}{GOLD[2]:02x}"/>'
        f'<circle cx="{u(cx)}" cy="{u(cy)}" r="{u(r * 0.86)}" fill="#d97706"/>'
        f'<circle cx="{u(cx)}" cy="{u(cy)}" r="{u(r * 0.72)}" fill="#{GOLD[0]:02x}{GOLD[1]:02x}{GOLD[2]:02x}"/>'
    )


def favicon_svg():
    return f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">{svg_mark("kudiro-bg")}</svg>\n'


def sprite_svg():
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" style="display:none">\n'
        f'  <symbol id="logo" viewBox="0 0 64 64">{svg_mark("kudiro-logo-bg")}</symbol>\n'
        '  <symbol id="naira" viewBox="0 0 24 24"><path d="M7 20V4l10 16V4M4 10h16M4 14h16" fill="none" '
        'stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></symbol>\n'
        '</svg>\n'
    )


def main():
    images = {size: render(size) for size in (16, 32, 48, 64, 128, 256, 512)}
    files = {
        "32x32.png": images[32],
        "128x128.png": images[128],
        "128x128@2x.png": images[256],
        "icon.ico": ico([(s, images[s]) for s in (16, 32, 48, 256)]),
        "icon.icns": icns([(s, images[s]) for s in (16, 32, 64, 128, 256, 512)]),
    }
    files.update({
        "../frontend/assets/logo.png": images[256],
        "../frontend/public/favicon.svg": favicon_svg().encode(),
        "../frontend/public/icons.svg": sprite_svg().encode(),
    })
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        print(f"wrote {os.path.normpath(os.path.join('icons', name))} ({len(data)} bytes)")


if __name__ == "__main__":
    main()
