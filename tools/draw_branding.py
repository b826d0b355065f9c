#!/usr/bin/env python3
"""Draws assets/branding/zelvora_icon_neutral.png: a cluster of hexagon cells in neutral slate and white.

Standard library only: a small supersampling rasteriser writes the PNG directly.
Run from anywhere: python3 tools/draw_branding.py
"""

import math
import os
import struct
import zlib

SIZE = 256
SAMPLES = 4  # per axis, for anti-aliased edges

SLATE = (0x33, 0x3A, 0x4D)
MIST = (0xC9, 0xCF, 0xDB)
WHITE = (0xFF, 0xFF, 0xFF)


def hexagon(cx, cy, radius):
    """Flat-topped hexagon corners, like the cells of the game board."""
    return [(cx + radius * math.cos(math.radians(60 * i)), cy + radius * math.sin(math.radians(60 * i)))
            for i in range(6)]


def inside(polygon, x, y):
    crossings = False
    count = len(polygon)
    for i in range(count):
        x1, y1 = polygon[i]
        x2, y2 = polygon[(i + 1) % count]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
    return crossings


def bounds(polygon):
    xs = [p[0] for p in polygon]
    ys = [p[1] for p in polygon]
    return min(xs), min(ys), max(xs), max(ys)


def main():
    # Shapes are painted in order; each is (polygon, colour).
    cell = 46.0
    step_x = cell * 1.5
    step_y = cell * math.sqrt(3) / 2
    centre = SIZE / 2
    shapes = []
    # Outer cells of a seven-cell flower, then the centre cell on top.
    for angle in range(30, 390, 60):
        cx = centre + 2 * step_y * math.cos(math.radians(angle))
        cy = centre + 2 * step_y * math.sin(math.radians(angle))
        shapes.append((hexagon(cx, cy, cell - 5), MIST))
    shapes.append((hexagon(centre, centre, cell + 6), SLATE))
    shapes.append((hexagon(centre, centre, cell - 10), WHITE))
    shapes.append((hexagon(centre, centre, cell - 22), SLATE))
    # Two outer cells taken, as in a game in progress.
    for angle in (90, 330):
        cx = centre + 2 * step_y * math.cos(math.radians(angle))
        cy = centre + 2 * step_y * math.sin(math.radians(angle))
        shapes.append((hexagon(cx, cy, cell - 5), SLATE))
    del step_x

    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    boxes = [bounds(polygon) for polygon, _ in shapes]
    weight = 1.0 / (SAMPLES * SAMPLES)
    for py in range(SIZE):
        for px in range(SIZE):
            red = green = blue = alpha = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for (polygon, fill), (x0, y0, x1, y1) in zip(shapes, boxes):
                        if x0 <= x <= x1 and y0 <= y <= y1 and inside(polygon, x, y):
                            colour = fill
                    if colour is not None:
                        red += colour[0] * weight
                        green += colour[1] * weight
                        blue += colour[2] * weight
                        alpha += weight
            if alpha > 0:
                pixels[py][px] = (round(red / alpha), round(green / alpha), round(blue / alpha), round(alpha * 255))

    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "branding",
                          "zelvora_icon_neutral.png")
    with open(os.path.normpath(target), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
