#!/usr/bin/env python3
"""Writes width_tables.inc: the character widths of the proportional fonts,
in thousandths of an inch, at the nine design sizes 6, 8, 10, 12, 14, 18,
24, 30 and 36 points, 252 entries a size, and the 256-byte index from a
character code to its entry.

The printer's documentation gives eight characters of every size (the
"telling" rows below). Every other entry follows the advances of Nimbus
Sans (Debian fonts-urw-base35, its AFM file), a face of the same cut:

- Each size's row is the straight-line fit of the telling widths on the
  Nimbus advances at that size (advance / 1000 em * points / 72 inch), by
  least squares, so narrow and wide characters keep the printer's own
  proportions; the telling entries themselves hold exactly.
- The ten digits share one width, as they do in the face: that of "0".
- No entry is narrower than the same character at a smaller size.

The characters: codes 1-31 are the graphic characters of code page 437,
codes 33-254 those of code page 850 (the printer's character set); entry
251 is the space, which codes 0, 32 and 255 also take.

    make_width_tables.py [AFM file] > width_tables.inc
"""
import sys

AFM = '/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm'
SIZES = [6, 8, 10, 12, 14, 18, 24, 30, 36]

# Telling widths by size: space, "0", "A", "M", "W", "a", "e", "i".
TELLING_CHARS = ' 0AMWaei'
TELLING = {
    6: [29, 49, 59, 68, 78, 44, 49, 24],
    8: [39, 63, 78, 93, 108, 63, 63, 29],
    10: [49, 83, 103, 118, 137, 78, 83, 39],
    12: [54, 93, 118, 137, 157, 88, 93, 44],
    14: [63, 113, 137, 162, 187, 108, 113, 54],
    18: [83, 142, 177, 201, 236, 137, 142, 68],
    24: [108, 187, 236, 270, 314, 182, 187, 88],
    30: [137, 236, 295, 339, 393, 226, 236, 113],
    36: [167, 285, 359, 418, 482, 275, 285, 137],
}

# Glyph names of codes 1-31 (code page 437's graphic characters).
LOW = ('smileface invsmileface heart diamond club spade bullet invbullet '
       'circle invcircle male female musicalnote musicalnotedbl sun triagrt '
       'triaglf arrowupdn exclamdbl paragraph section filledrect arrowupdnbse '
       'arrowup arrowdown arrowright arrowleft orthogonal arrowboth triagup '
       'triagdn').split()

# Glyph names of codes 32-126.
ASCII = ('space exclam quotedbl numbersign dollar percent ampersand quotesingle '
         'parenleft parenright asterisk plus comma hyphen period slash zero one '
         'two three four five six seven eight nine colon semicolon less equal '
         'greater question at A B C D E F G H I J K L M N O P Q R S T U V W X '
         'Y Z bracketleft backslash bracketright asciicircum underscore grave '
         'a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft bar '
         'braceright asciitilde').split()

# Glyph names of codes 127-255 (code page 850).
HIGH = ('house '
        'Ccedilla udieresis eacute acircumflex adieresis agrave aring ccedilla '
        'ecircumflex edieresis egrave idieresis icircumflex igrave Adieresis Aring '
        'Eacute ae AE ocircumflex odieresis ograve ucircumflex ugrave '
        'ydieresis Odieresis Udieresis oslash sterling Oslash multiply florin '
        'aacute iacute oacute uacute ntilde Ntilde ordfeminine ordmasculine '
        'questiondown registered logicalnot onehalf onequarter exclamdown '
        'guillemotleft guillemotright '
        'ltshade shade dkshade SF110000 SF090000 Aacute Acircumflex Agrave '
        'copyright SF230000 SF240000 SF250000 SF260000 cent yen SF030000 '
        'SF020000 SF070000 SF060000 SF080000 SF100000 SF050000 atilde Atilde '
        'SF380000 SF390000 SF400000 SF410000 SF420000 SF430000 SF440000 currency '
        'eth Eth Ecircumflex Edieresis Egrave dotlessi Iacute Icircumflex '
        'Idieresis SF040000 SF010000 block dnblock brokenbar Igrave upblock '
        'Oacute germandbls Ocircumflex Ograve otilde Otilde mu thorn '
        'Thorn Uacute Ucircumflex Ugrave yacute Yacute macron acute '
        'uni00AD plusminus underscoredbl threequarters paragraph section divide '
        'cedilla degree dieresis periodcentered onesuperior threesuperior '
        'twosuperior filledbox uni00A0').split()

GLYPHS = [None] + LOW + ASCII + HIGH
assert len(GLYPHS) == 256


def entry_of(code):
    """The entry of a character code in a width row."""
    if code in (0x00, 0x20):
        return 251
    if code <= 0x1F:
        return code - 1
    if code <= 0xF3:
        return code - 2
    if code in (0xF4, 0xF5):
        return code - 0xF4 + 19
    return code - 4


def advances(path):
    """Advance widths by glyph name, thousandths of an em."""
    out = {}
    with open(path, encoding='latin-1') as f:
        for line in f:
            if not line.startswith('C '):
                continue
            fields = [p.split() for p in line.split(';')]
            wx = next(int(p[1]) for p in fields if p and p[0] == 'WX')
            name = next(p[1] for p in fields if p and p[0] == 'N')
            out[name] = wx
    return out


def fit(points, adv):
    """The line w = k * b + c through the telling widths of one size."""
    xs = [adv[ASCII[ord(c) - 32]] * points / 72 for c in TELLING_CHARS]
    ys = TELLING[points]
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    k = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return k, my - k * mx


def rows(adv):
    # The code behind each entry: the first code that maps there.
    codes = {}
    for code in range(256):
        codes.setdefault(entry_of(code), code)
    assert sorted(codes) == list(range(252))
    telling = {entry_of(ord(c)): i for i, c in enumerate(TELLING_CHARS)}
    digits = [entry_of(ord(d)) for d in '123456789']
    out = []
    for points in SIZES:
        k, c = fit(points, adv)
        row = []
        for e in range(252):
            if e in telling:
                w = TELLING[points][telling[e]]
            elif e in digits:
                w = TELLING[points][1]
            else:
                w = int(k * adv[GLYPHS[codes[e]]] * points / 72 + c + 0.5)
            if out:
                w = max(w, out[-1][e])
            row.append(w)
        out.append(row)
    return out


def main():
    adv = advances(sys.argv[1] if len(sys.argv) > 1 else AFM)
    table = rows(adv)
    print('// Generated by tools/make_width_tables.py from the metrics of Nimbus Sans')
    print('// (fonts-urw-base35); do not edit by hand.')
    print()
    print('// clang-format off')
    print('// The entry of each character code in a width row.')
    print('inline constexpr std::uint8_t kCharWidthIndex[256] = {')
    index = [entry_of(c) for c in range(256)]
    for i in range(0, 256, 16):
        print('    ' + ', '.join('%3d' % v for v in index[i:i + 16]) + ',')
    print('};')
    print()
    print('// Widths in thousandths of an inch, one row per design size')
    print('// (%s points).' % ', '.join(str(s) for s in SIZES))
    print('inline constexpr std::uint16_t kCharWidthTables[9][252] = {')
    for points, row in zip(SIZES, table):
        print('    // %d points' % points)
        print('    {')
        for i in range(0, 252, 14):
            print('        ' + ', '.join('%3d' % v for v in row[i:i + 14]) + ',')
        print('    },')
    print('};')
    print('// clang-format on')


if __name__ == '__main__':
    main()
