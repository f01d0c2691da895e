#!/usr/bin/python3
"""Draws the saver's pictures and writes them as bitmap files.

    make_art.py OUTPUT_DIR

The build runs it; the pictures are drawn procedurally, so the same script always gives the same
bytes. Files written:

    logo.bmp              232 x 150, 24 bpp, OS/2 2.0 bitmap (64-byte header), uncompressed
    icon.bmp              32 x 32, 32 bpp BGRA, 40-byte header; the fourth byte is alpha
    settings.bmp/_down    16 x 16, 4 bpp, 40-byte header; pale grey (204, 204, 204) is the
    test.bmp/_down        background, which the buttons draw transparent; _down is the pressed
    help.bmp/_down        picture
    title00..11.bmp       43 x 19, 8 bpp, 40-byte header: the title-bar logo, one turn of its ring
    sysmenu.bmp/_dep      20 x 18, 4 bpp, 40-byte header: the platform's system bitmaps of the
                          system-menu button, raised and pressed (depressed); pale grey is its face
"""

import math
import os
import struct
import sys

PALE_GREY = (204, 204, 204)


# ---------------------------------------------------------------- bitmap files

def bmp_file(header, palette, rows_bottom_up):
    """File header, information header, palette of 4-byte entries (blue, green, red, 0), bits."""
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    bits = b"".join(rows_bottom_up)
    offset = 14 + len(header) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits


def pad_row(row):
    return row + b"\0" * (-len(row) % 4)


def info_header(width, height, bpp, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size, 2835, 2835,
                       colours, colours)


def write_os2_24(path, width, height, pixels):
    """OS/2 2.0 bitmap: 64-byte information header, 24 bpp, no compression."""
    rows = [pad_row(b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in pixels[y]))
            for y in reversed(range(height))]
    header = struct.pack("<IIIHHIIIIII", 64, width, height, 1, 24, 0, sum(map(len, rows)),
                         0, 0, 0, 0)
    header += struct.pack("<HHHHIIII", 0, 0, 0, 0, 0, 0, 0, 0)
    assert len(header) == 64
    write(path, bmp_file(header, [], rows))


def write_indexed(path, width, height, bpp, palette, indices):
    rows = []
    for y in reversed(range(height)):
        if bpp == 8:
            row = bytes(indices[y])
        else:
            line = indices[y] + [0] * (width % 2)
            row = bytes((line[i] << 4) | line[i + 1] for i in range(0, len(line), 2))
        rows.append(pad_row(row))
    header = info_header(width, height, bpp, sum(map(len, rows)), len(palette))
    write(path, bmp_file(header, palette, rows))


def write_bgra(path, width, height, pixels):
    rows = [b"".join(struct.pack("<BBBB", b, g, r, a) for (r, g, b, a) in pixels[y])
            for y in reversed(range(height))]
    write(path, bmp_file(info_header(width, height, 32, width * height * 4, 0), [], rows))


def write(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


# ---------------------------------------------------------------- drawing helpers

def clamp(v, low=0.0, high=1.0):
    return low if v < low else high if v > high else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def to_bytes(colour):
    return tuple(int(round(clamp(c) * 255)) for c in colour)


class Lcg:
    """Small fixed generator, so the pictures do not depend on the interpreter's."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7fffffff
        return self.state / 0x7fffffff


def sphere_colour(nx, ny, nz, base, light=(-0.45, 0.55, 0.70)):
    """Diffuse and specular shading of a unit normal; y points up."""
    lx, ly, lz = light
    length = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / length, ly / length, lz / length
    diffuse = max(0.0, nx * lx + ny * ly + nz * lz)
    hx, hy, hz = lx, ly, lz + 1.0
    hl = math.sqrt(hx * hx + hy * hy + hz * hz)
    specular = max(0.0, (nx * hx + ny * hy + nz * hz) / hl) ** 40
    rim = (1.0 - max(0.0, nz)) ** 3 * 0.35
    return tuple(clamp(c * (0.18 + 0.82 * diffuse) + specular * 0.9 + rim * 0.5 * c2)
                 for c, c2 in zip(base, (0.5, 0.8, 1.0)))


def ringed_planet(width, height, cx, cy, radius, tilt, phase, samples):
    """Colour and coverage of a shaded sphere with a tilted ring, per pixel (rows top-down).

    Returns rows of (r, g, b, alpha) in 0..1. `phase` turns a bright band around the ring."""
    inner, outer = radius * 1.35, radius * 1.95
    squash = 0.30
    cos_t, sin_t = math.cos(tilt), math.sin(tilt)
    result = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples - cx
                    y = cy - (py + (sy + 0.5) / samples)
                    # Ring coordinates: rotate by the tilt, unsquash.
                    rx = x * cos_t + y * sin_t
                    ry = (-x * sin_t + y * cos_t) / squash
                    rr = math.hypot(rx, ry)
                    in_ring = inner <= rr <= outer
                    front = ry < 0
                    d2 = x * x + y * y
                    colour = None
                    if in_ring and front:
                        colour = ring_colour(rx, ry, rr, inner, outer, phase)
                    elif d2 <= radius * radius:
                        nz = math.sqrt(max(0.0, 1 - d2 / (radius * radius)))
                        colour = sphere_colour(x / radius, y / radius, nz, (0.20, 0.45, 0.95))
                        # Bands of cloud across the sphere.
                        band = 0.5 + 0.5 * math.sin((y / radius) * 9.0 + math.sin(x / radius * 3) * 0.8)
                        colour = mix(colour, (colour[0] + 0.15, colour[1] + 0.18, colour[2] + 0.1), band * 0.35)
                    elif in_ring:
                        colour = ring_colour(rx, ry, rr, inner, outer, phase)
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1.0
            n = samples * samples
            if acc[3] > 0:
                row.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / n))
            else:
                row.append((0.0, 0.0, 0.0, 0.0))
        result.append(row)
    return result


def ring_colour(rx, ry, rr, inner, outer, phase):
    t = (rr - inner) / (outer - inner)
    stripes = 0.75 + 0.25 * math.sin(t * 19.0)
    angle = math.atan2(ry, rx)
    glint = 0.5 + 0.5 * math.cos(angle - phase)
    base = mix((0.95, 0.70, 0.30), (1.0, 0.92, 0.65), t)
    return tuple(clamp(c * stripes * (0.55 + 0.6 * glint ** 4)) for c in base)


def over(background, layer):
    """Composites a layer of (r, g, b, alpha) rows over rows of (r, g, b)."""
    return [[mix(bg, (l[0], l[1], l[2]), l[3]) for bg, l in zip(brow, lrow)]
            for brow, lrow in zip(background, layer)]


# ---------------------------------------------------------------- stroke font

def arc(cx, cy, rx, ry, start, end, steps=14):
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy - ry * math.sin(math.radians(start + (end - start) * i / steps)))
            for i in range(steps + 1)]


# Glyphs on a grid 6 units high (y down, baseline at 6); each is (advance, strokes).
GLYPHS = {
    "N": (4.0, [[(0, 6), (0, 0), (4, 6), (4, 0)]]),
    "i": (0.0, [[(0, 2.4), (0, 6)], [(0, 0.7), (0, 0.75)]]),
    "m": (4.4, [[(0, 6), (0, 2.4)],
                [(0, 3.6)] + arc(1.1, 3.5, 1.1, 1.1, 180, 0, 8) + [(2.2, 6)],
                [(2.2, 3.6)] + arc(3.3, 3.5, 1.1, 1.1, 180, 0, 8) + [(4.4, 6)]]),
    "b": (3.6, [[(0, 0), (0, 6)], arc(1.8, 4.2, 1.8, 1.8, 0, 360, 20)]),
    "r": (2.4, [[(0, 2.4), (0, 6)], [(0, 4.2)] + arc(1.8, 4.2, 1.8, 1.8, 180, 60, 8)]),
    "a": (3.6, [arc(1.8, 4.2, 1.8, 1.8, 0, 360, 20), [(3.6, 2.4), (3.6, 6)]]),
    "G": (4.2, [arc(2.3, 3.0, 2.3, 3.0, 35, 350, 24), [(2.3, 3.5), (4.4, 3.5), (4.4, 6)]]),
    "L": (3.4, [[(0, 0), (0, 6), (3.4, 6)]]),
    " ": (1.4, []),
}


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp(((px - ax) * dx + (py - ay) * dy) / length2)
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def text_layout(text, scale, gap):
    """Segments of the text in pixels from the text's top-left corner, and its width."""
    segments, x = [], 0.0
    for ch in text:
        advance, strokes = GLYPHS[ch]
        for stroke in strokes:
            for (ax, ay), (bx, by) in zip(stroke, stroke[1:]):
                segments.append(((x + ax) * scale, ay * scale, (x + bx) * scale, by * scale))
        x += advance + gap
    return segments, (x - gap) * scale


def text_coverage(segments, half_width, px, py):
    d = min(segment_distance(px, py, *s) for s in segments)
    return clamp(half_width - d + 0.5)


# ---------------------------------------------------------------- the pictures

def logo():
    width, height = 232, 150
    rnd = Lcg(4355)
    # Night sky: deep blue at the top fading to black, a few stars.
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            t = y / (height - 1)
            glow = math.exp(-((x - 116) ** 2 + (y - 52) ** 2) / 2600.0) * 0.22
            row.append((0.015 + glow * 0.35, 0.02 + glow * 0.5, 0.025 + 0.16 * (1 - t) + glow))
        pixels.append(row)
    for _ in range(70):
        x, y = int(rnd.next() * width), int(rnd.next() * 100)
        b = 0.35 + 0.65 * rnd.next() ** 2
        pixels[y][x] = mix(pixels[y][x], (1, 1, 1), b)

    pixels = over(pixels, ringed_planet(width, height, 116, 52, 30, math.radians(-16), 0.9, 2))

    # "Nimbra GL": silver letters, "GL" in gold, over a soft shadow.
    scale, gap, half = 4.2, 1.25, 1.9
    segments, text_width = text_layout("Nimbra GL", scale, gap)
    left, top = (width - text_width) / 2, 105
    shifted = [(ax + left, ay + top, bx + left, by + top) for (ax, ay, bx, by) in segments]
    split = left + text_layout("Nimbra ", scale, gap)[1]
    for y in range(top - 6, min(height, top + int(6 * scale) + 8)):
        for x in range(int(left) - 6, min(width, int(left + text_width) + 8)):
            shadow = text_coverage(shifted, half + 1.5, x - 1.5, y - 1.5)
            if shadow > 0:
                pixels[y][x] = mix(pixels[y][x], (0, 0, 0), shadow * 0.7)
            cover = text_coverage(shifted, half, x + 0.5, y + 0.5)
            if cover > 0:
                t = clamp((y - top) / (6 * scale))
                if x < split:
                    ink = mix((1.0, 1.0, 1.0), (0.55, 0.68, 0.90), t)
                else:
                    ink = mix((1.0, 0.93, 0.55), (0.90, 0.50, 0.12), t)
                pixels[y][x] = mix(pixels[y][x], ink, cover)
    return [[to_bytes(p) for p in row] for row in pixels]


def icon():
    size = 32
    layer = ringed_planet(size, size, 16, 16, 8.5, math.radians(-22), 0.9, 3)
    return [[to_bytes(p[:3]) + (int(round(clamp(p[3]) * 255)),) for p in row] for row in layer]


# 16-colour palette of the button pictures; index 7 is the transparent pale grey.
BUTTON_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), PALE_GREY, (128, 128, 128), (255, 0, 0), (0, 192, 0), (255, 255, 0),
    (48, 96, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Button pictures as character maps: '.' is the transparent background.
BUTTON_KEYS = {".": 7, "k": 0, "d": 8, "w": 15, "b": 4, "B": 12, "c": 14, "y": 11, "g": 10,
               "r": 1, "o": 3}

TEST = """
................
.kkkkkkkkkkkkkk.
.kddddddddddddk.
.kdbbbbbbbbbbdk.
.kdbbbbBcBbbbdk.
.kdbbbBcccBbbdk.
.kdbbbBccBBbbdk.
.kdbbbbBBBbbbdk.
.kdbbybbbbbbbdk.
.kdbbbbbbbbbbdk.
.kddddddddddddk.
.kkkkkkkkkkkkkk.
......kddk......
....kkkkkkkk....
....kddddddk....
................
"""

HELP = """
................
.....kkkkkk.....
...kkbbbbbbkk...
..kbbBwwwwBbbk..
..kbBwwBBwwBbk..
.kbbwwBbbBwwbbk.
.kbbBBbbBwwBbbk.
.kbbbbbBwwBbbbk.
.kbbbbbwwBbbbbk.
.kbbbbbwwbbbbbk.
.kbbbbbBBbbbbbk.
..kbbbbwwbbbbk..
..kbbbbwwbbbbk..
...kkbbbbbbkk...
.....kkkkkk.....
................
"""


SETTINGS = """
................
......kkkk......
..kk..kwwk..kk..
..kwkkkwwkkkwk..
...kwwwwwwwwk...
...kwwwkkwwdk...
.kkkwwk..kddkkk.
.kwwwk....kdddk.
.kwwwk....kdddk.
.kkkwdk..kddkkk.
...kwddkkdddk...
...kddddddddk...
..kdkkkddkkkdk..
..kk..kddk..kk..
......kkkk......
................
"""


def button(art, pressed):
    lines = [line for line in art.strip("\n").split("\n")]
    assert len(lines) == 16 and all(len(line) == 16 for line in lines)
    grid = [[BUTTON_KEYS[c] for c in line] for line in lines]
    if pressed:
        # Pressed: the picture sinks one pixel right and down.
        grid = [[7] * 16] + [[7] + row[:15] for row in grid[:15]]
    return grid


# The system-menu button: the platform's look (look.hpp), a bar on a raised face.
SYSTEM_PALETTE = [(0, 0, 0), (64, 64, 64), (128, 128, 128), (255, 255, 255), PALE_GREY] + [(0, 0, 0)] * 11


def system_menu(pressed, width=20, height=18):
    """Rows top-down: an outer dark ring, a 2-pixel 3-D edge lit from the upper left (sunken when
    pressed), the face, and the menu bar in the middle, one pixel right and down when pressed."""
    dark, shadow, light, face, ink = 1, 2, 3, 4, 0
    upper, lower = (shadow, light) if pressed else (light, shadow)
    grid = [[face] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            ring = min(x, y, width - 1 - x, height - 1 - y)
            if ring == 0:
                grid[y][x] = dark
            elif ring <= 2:
                # The upper left triangle of the edge is lit, the lower right is in shadow.
                near_upper_left = x - 1 < ring or y - 1 < ring
                far = width - 1 - x < ring + 1 or height - 1 - y < ring + 1
                grid[y][x] = upper if near_upper_left and not far else lower
    shift = 1 if pressed else 0
    left, top = (width - 10) // 2 + shift, (height - 3) // 2 + shift
    for y in range(top, top + 3):
        for x in range(left, left + 10):
            grid[y][x] = ink
    return grid


def title_palette():
    """6 x 6 x 6 colour cube, then a ramp of 40 greys."""
    palette = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    palette += [(int(i * 255 / 39),) * 3 for i in range(40)]
    return palette


def nearest(palette, colour):
    r, g, b = colour
    return min(range(len(palette)),
               key=lambda i: (palette[i][0] - r) ** 2 * 3 + (palette[i][1] - g) ** 2 * 4 +
                             (palette[i][2] - b) ** 2 * 2)


def title_frame(palette, frame, cache):
    width, height = 43, 19
    phase = 2 * math.pi * frame / 12
    layer = ringed_planet(20, height, 10, 9.5, 5.2, math.radians(-20), phase, 3)
    pixels = [[(0.0, 0.0, 0.0)] * width for _ in range(height)]
    for y in range(height):
        for x in range(20):
            pixels[y][x] = mix(pixels[y][x], layer[y][x][:3], layer[y][x][3])
    # "GL" beside the planet, its gold brightening with the ring's glint.
    segments, text_width = text_layout("GL", 1.9, 1.4)
    left, top = 22.0, 3.5
    shifted = [(ax + left, ay + top, bx + left, by + top) for (ax, ay, bx, by) in segments]
    glow = 0.75 + 0.25 * math.cos(phase)
    for y in range(height):
        for x in range(20, width):
            cover = text_coverage(shifted, 0.85, x + 0.5, y + 0.5)
            if cover > 0:
                ink = mix((1.0, 0.95, 0.6), (0.95, 0.55, 0.15), clamp((y - top) / 11.4))
                pixels[y][x] = mix(pixels[y][x], tuple(c * glow for c in ink), cover)
    indices = []
    for row in pixels:
        line = []
        for p in row:
            colour = to_bytes(p)
            if colour not in cache:
                cache[colour] = nearest(palette, colour)
            line.append(cache[colour])
        indices.append(line)
    return indices


def main(argv):
    if len(argv) != 1:
        print("usage: make_art.py OUTPUT_DIR", file=sys.stderr)
        return 2
    out = argv[0]
    os.makedirs(out, exist_ok=True)
    write_os2_24(os.path.join(out, "logo.bmp"), 232, 150, logo())
    write_bgra(os.path.join(out, "icon.bmp"), 32, 32, icon())
    for name, art in (("settings", SETTINGS), ("test", TEST), ("help", HELP)):
        write_indexed(os.path.join(out, name + ".bmp"), 16, 16, 4, BUTTON_PALETTE, button(art, False))
        write_indexed(os.path.join(out, name + "_down.bmp"), 16, 16, 4, BUTTON_PALETTE, button(art, True))
    write_indexed(os.path.join(out, "sysmenu.bmp"), 20, 18, 4, SYSTEM_PALETTE, system_menu(False))
    write_indexed(os.path.join(out, "sysmenu_dep.bmp"), 20, 18, 4, SYSTEM_PALETTE, system_menu(True))
    palette, cache = title_palette(), {}
    for frame in range(12):
        write_indexed(os.path.join(out, "title%02d.bmp" % frame), 43, 19, 8, palette,
                      title_frame(palette, frame, cache))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
