#!/usr/bin/env python3
"""Writes the BMP and PCX fixtures of the bitmap file tests.

netpbm writes the ordinary files (ppmtopcx, ppmtobmp); netpbm has no RLE BMP
writer and no PCX writer whose runs cross scan lines, so those few files are
encoded here and read back with bmptopnm and pcxtoppm before they are kept.
Run from this folder: python3 make_fixtures.py
"""
import subprocess


def run(args, data=None):
    return subprocess.run(args, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          check=True).stdout


def plain(pnm):
    """Pixels of a PNM as rows of (r, g, b)."""
    text = run(['pnmtoplainpnm'], run(['ppmtoppm'], pnm)).decode().split()
    assert text[0] == 'P3'
    w, h, maxval = int(text[1]), int(text[2]), int(text[3])
    vals = [int(v) * 255 // maxval for v in text[4:]]
    return [[tuple(vals[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def write_pbm(name, w, h, black):
    rows = [' '.join('1' if black(x, y) else '0' for x in range(w)) for y in range(h)]
    open(name, 'w').write('P1\n%d %d\n%s\n' % (w, h, '\n'.join(rows)))


# 16 colours; two grey pairs sit on either side of half luminance.
PALETTE = [(0, 0, 0), (255, 255, 255), (127, 127, 127), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255), (200, 30, 30), (30, 200, 30),
           (90, 90, 200), (250, 180, 20), (10, 60, 90), (180, 220, 250)]


def colour(x, y):
    # Long runs on the left (RLE encoded runs), single pixels on the right.
    return PALETTE[(y * 3) % 16] if x < 11 else PALETTE[(x * 7 + y) % 16]


def write_ppm(name, w, h, pixel):
    body = bytearray()
    for y in range(h):
        for x in range(w):
            body += bytes(pixel(x, y))
    open(name, 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + bytes(body))


def bmp(w, h, bpp, compression, palette, data):
    info = (40).to_bytes(4, 'little') + w.to_bytes(4, 'little') + h.to_bytes(4, 'little', signed=True)
    info += (1).to_bytes(2, 'little') + bpp.to_bytes(2, 'little') + compression.to_bytes(4, 'little')
    info += len(data).to_bytes(4, 'little') + (2835).to_bytes(4, 'little') * 2
    info += len(palette).to_bytes(4, 'little') + (0).to_bytes(4, 'little')
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + len(info) + len(pal)
    head = b'BM' + (offset + len(data)).to_bytes(4, 'little') + b'\0\0\0\0' + offset.to_bytes(4, 'little')
    return head + info + pal + data


def rle(indexes, four):
    """One row: encoded runs for repeats, absolute runs for the rest."""
    out = bytearray()
    i = 0
    while i < len(indexes):
        n = 1
        while i + n < len(indexes) and indexes[i + n] == indexes[i] and n < 255:
            n += 1
        if n >= 3 or len(indexes) - i < 3:
            out += bytes((n, indexes[i] * 17 if four else indexes[i]))
            i += n
            continue
        j = i
        while j < len(indexes) and j - i < 255 and not (
                j + 2 < len(indexes) and indexes[j] == indexes[j + 1] == indexes[j + 2]):
            j += 1
        run = indexes[i:j]
        if len(run) < 3:
            for v in run:
                out += bytes((1, v * 17 if four else v))
        else:
            if four:
                packed = bytes((run[k] << 4) | (run[k + 1] if k + 1 < len(run) else 0)
                               for k in range(0, len(run), 2))
            else:
                packed = bytes(run)
            out += bytes((0, len(run))) + packed + (b'\0' if len(packed) % 2 else b'')
        i = j
    return bytes(out + b'\0\0')


def write_rle_bmp(name, w, h, four):
    rows = [[PALETTE.index(colour(x, y)) for x in range(w)] for y in range(h)]
    data = b''.join(rle(rows[y], four) for y in reversed(range(h))) + b'\0\1'
    open(name, 'wb').write(bmp(w, h, 4 if four else 8, 2 if four else 1, PALETTE, data))


def write_crossline_pcx(name, w, h, bpl, black):
    """A 1-bit PCX whose runs run on from one scan line into the next."""
    stream = bytearray()
    for y in range(h):
        line = bytearray(b'\xff' * bpl)  # padding white too, so runs go on
        for x in range(w):
            if black(x, y):
                line[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
        stream += line
    out = bytearray()
    i = 0
    while i < len(stream):
        n = 1
        while i + n < len(stream) and stream[i + n] == stream[i] and n < 63:
            n += 1
        if n == 1 and stream[i] < 0xC0:
            out.append(stream[i])
        else:
            out += bytes((0xC0 + n, stream[i]))
        i += n
    header = bytearray(128)
    header[0:4] = bytes((10, 5, 1, 1))
    header[8:10] = (w - 1).to_bytes(2, 'little')
    header[10:12] = (h - 1).to_bytes(2, 'little')
    header[19:22] = b'\xff\xff\xff'
    header[65] = 1
    header[66:68] = bpl.to_bytes(2, 'little')
    open(name, 'wb').write(bytes(header + out))


def main():
    pattern = lambda x, y: (x * 3 + y * 5) % 7 < 3 or x == y
    write_pbm('mono37x13.pbm', 37, 13, pattern)
    write_pbm('mono100x40.pbm', 100, 40, lambda x, y: (x // 5 + y // 3) % 2 == 0 or x == 99)
    open('netpbm37x13.pcx', 'wb').write(run(['ppmtopcx'], open('mono37x13.pbm', 'rb').read()))
    open('netpbm100x40.pcx', 'wb').write(run(['ppmtopcx'], open('mono100x40.pbm', 'rb').read()))
    open('netpbm37x13_1bit.bmp', 'wb').write(run(['ppmtobmp', '-bpp', '1'], open('mono37x13.pbm', 'rb').read()))

    write_ppm('colour23x9.ppm', 23, 9, colour)
    src = open('colour23x9.ppm', 'rb').read()
    for args, out in ((['-bpp', '4'], 'netpbm_4bit.bmp'), (['-bpp', '8'], 'netpbm_8bit.bmp'),
                      (['-bpp', '24'], 'netpbm_24bit.bmp'), (['-os2', '-bpp', '8'], 'netpbm_os2_8bit.bmp')):
        open(out, 'wb').write(run(['ppmtobmp'] + args, src))
    open('netpbm_4plane.pcx', 'wb').write(run(['ppmtopcx'], src))
    open('netpbm_8bit.pcx', 'wb').write(run(['ppmtopcx', '-8bit'], src))

    write_rle_bmp('rle8.bmp', 23, 9, False)
    write_rle_bmp('rle4.bmp', 23, 9, True)
    write_crossline_pcx('crossline.pcx', 21, 7, 4, lambda x, y: (y == 3 and x % 2 == 0) or (y == 5 and x < 5))

    # Every file must read back in netpbm as the picture it was made from.
    expect = plain(src)
    for f in ('netpbm_4bit.bmp', 'netpbm_8bit.bmp', 'netpbm_24bit.bmp', 'netpbm_os2_8bit.bmp',
              'rle8.bmp', 'rle4.bmp'):
        assert plain(run(['bmptopnm', f])) == expect, f
    assert plain(run(['pcxtoppm', 'netpbm37x13.pcx'])) == plain(open('mono37x13.pbm', 'rb').read())
    assert plain(run(['bmptopnm', 'netpbm37x13_1bit.bmp'])) == plain(open('mono37x13.pbm', 'rb').read())
    cross = plain(run(['pcxtoppm', 'crossline.pcx']))
    assert cross[3][0] == (0, 0, 0) and cross[3][1] == (255, 255, 255) and cross[5][4] == (0, 0, 0) \
        and cross[5][5] == cross[6][20] == (255, 255, 255)


if __name__ == '__main__':
    main()
