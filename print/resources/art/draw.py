#!/usr/bin/env python3
"""Draws the print program's artwork as 16-colour BMP files:

  print.bmp   bitmap 101, the PRINT button: 90 x 120, four 90 x 30 frames
  cancel.bmp  bitmap 102, the CANCEL button, the same frames
  icon.bmp    icon 102, 32 x 32; magenta (255, 0, 255) is transparent

The frames, top to bottom: up, pressed, focused (a dotted frame round the
word), greyed. Run it with the folder to write into (default: beside this
script); the files are committed, and a test checks that they are what this
script draws.
"""

import os
import struct
import sys

# The standard 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, SILVER, GREY, RED, LIME, MAGENTA, WHITE = 0, 7, 8, 9, 10, 13, 15

# A 5 x 7 face for the two words.
GLYPHS = {
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
}

FRAME_W, FRAME_H = 90, 30


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def outline(self, x, y, w, h, colour):
        self.fill(x, y, w, 1, colour)
        self.fill(x, y + h - 1, w, 1, colour)
        self.fill(x, y, 1, h, colour)
        self.fill(x + w - 1, y, 1, h, colour)

    def line(self, x0, y0, x1, y1, colour, thick=1):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            x = x0 + round((x1 - x0) * i / steps)
            y = y0 + round((y1 - y0) * i / steps)
            self.fill(x, y, thick, thick, colour)


def word_width(word):
    return len(word) * 7 - 1


def draw_word(c, word, x, y, colour):
    """Bold letters: every stroke two pixels wide."""
    for letter in word:
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    c.put(x + col, y + row, colour)
                    c.put(x + col + 1, y + row, colour)
        x += 7


def draw_printer(c, ox, oy, crossed, ink):
    """A printer of 24 x 18 pixels; ink(colour) maps colours for the greyed frame."""
    # The sheet coming out at the top, with two lines printed on it.
    c.fill(ox + 6, oy, 12, 7, ink(WHITE))
    c.outline(ox + 6, oy, 12, 7, ink(BLACK))
    c.fill(ox + 8, oy + 2, 8, 1, ink(BLACK))
    c.fill(ox + 8, oy + 4, 6, 1, ink(BLACK))
    # The body, lit from the top left.
    c.fill(ox, oy + 6, 24, 9, ink(SILVER))
    c.outline(ox, oy + 6, 24, 9, ink(BLACK))
    c.fill(ox + 1, oy + 7, 22, 1, ink(WHITE))
    c.fill(ox + 1, oy + 13, 22, 1, ink(GREY))
    c.fill(ox + 4, oy + 9, 16, 1, ink(BLACK))
    c.fill(ox + 18, oy + 11, 3, 1, ink(LIME))
    # The tray.
    c.fill(ox + 3, oy + 14, 18, 4, ink(GREY))
    c.outline(ox + 3, oy + 14, 18, 4, ink(BLACK))
    if crossed:
        c.line(ox, oy + 1, ox + 22, oy + 16, ink(RED), 2)
        c.line(ox + 22, oy + 1, ox, oy + 16, ink(RED), 2)


def draw_frame(c, top, word, crossed, state):
    """One 90 x 30 frame at row top: state is 'up', 'pressed', 'focused' or 'greyed'."""
    c.fill(0, top, FRAME_W, FRAME_H, SILVER)
    # The black outline, its corners cut.
    c.outline(0, top, FRAME_W, FRAME_H, BLACK)
    for x, y in ((0, 0), (FRAME_W - 1, 0), (0, FRAME_H - 1), (FRAME_W - 1, FRAME_H - 1)):
        c.put(x, top + y, SILVER)
    shift = 0
    if state == "pressed":
        c.fill(1, top + 1, FRAME_W - 2, 1, GREY)
        c.fill(1, top + 1, 1, FRAME_H - 2, GREY)
        shift = 1
    else:
        for i in (1, 2):
            c.fill(1, top + i, FRAME_W - 1 - i - 1, 1, WHITE)
            c.fill(i, top + 1, 1, FRAME_H - 1 - i - 1, WHITE)
            c.fill(i, top + FRAME_H - 1 - i, FRAME_W - 1 - i, 1, GREY)
            c.fill(FRAME_W - 1 - i, top + i, 1, FRAME_H - 1 - i, GREY)

    if state == "greyed":
        def ink(colour):
            return {BLACK: GREY, RED: GREY, LIME: SILVER}.get(colour, colour)
    else:
        def ink(colour):
            return colour
    draw_printer(c, 8 + shift, top + 6 + shift, crossed, ink)
    tw = word_width(word)
    tx = 36 + (FRAME_W - 4 - 36 - tw) // 2 + shift
    ty = top + 11 + shift
    draw_word(c, word, tx, ty, ink(BLACK))
    if state == "focused":
        # The dotted focus frame, two pixels round the word.
        x0, y0, x1, y1 = tx - 3, ty - 3, tx + tw + 2, ty + 9
        for x in range(x0, x1 + 1):
            if (x - x0) % 2 == 0:
                c.put(x, y0, BLACK)
                c.put(x, y1, BLACK)
        for y in range(y0, y1 + 1):
            if (y - y0) % 2 == 0:
                c.put(x0, y, BLACK)
                c.put(x1, y, BLACK)


def button(word, crossed):
    c = Canvas(FRAME_W, FRAME_H * 4, SILVER)
    for row, state in enumerate(("up", "pressed", "focused", "greyed")):
        draw_frame(c, row * FRAME_H, word, crossed, state)
    return c


def icon():
    c = Canvas(32, 32, MAGENTA)
    # The same printer, larger: drawn twice as thick where it matters.
    c.fill(9, 2, 14, 10, WHITE)
    c.outline(9, 2, 14, 10, BLACK)
    for y, w in ((5, 10), (7, 8), (9, 10)):
        c.fill(11, y, w, 1, BLACK)
    c.fill(2, 11, 28, 12, SILVER)
    c.outline(2, 11, 28, 12, BLACK)
    c.fill(3, 12, 26, 1, WHITE)
    c.fill(3, 21, 26, 1, GREY)
    c.fill(6, 14, 20, 2, BLACK)
    c.fill(23, 18, 4, 2, LIME)
    c.fill(5, 22, 22, 7, GREY)
    c.outline(5, 22, 22, 7, BLACK)
    c.fill(8, 24, 16, 3, WHITE)
    return c


def write_bmp(path, canvas):
    """A 4-bit, uncompressed, bottom-up BMP with the 16-colour palette."""
    row_bytes = (canvas.width * 4 + 31) // 32 * 4
    rows = []
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x, colour in enumerate(canvas.pixels[y]):
            if x % 2 == 0:
                row[x // 2] |= colour << 4
            else:
                row[x // 2] |= colour
        rows.append(bytes(row))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 4, 0, len(data), 3780, 3780, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(out, "print.bmp"), button("PRINT", False))
    write_bmp(os.path.join(out, "cancel.bmp"), button("CANCEL", True))
    write_bmp(os.path.join(out, "icon.bmp"), icon())


if __name__ == "__main__":
    main()
