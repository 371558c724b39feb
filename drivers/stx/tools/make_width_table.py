#!/usr/bin/env python3
"""Writes scalable_widths.inc: the advance widths, in dots at 203 dots per
inch, of the printer's scalable fonts at the ten point sizes 6 to 48, for
the 179 characters the printer measures.

The printer documentation gives a few entries ("telling entries") of three
rows: 6, 12 and 48 points. Every other entry follows the advance widths of
Nimbus Sans (Debian fonts-urw-base35, its AFM file), a face with the same
proportions, fitted to those entries:

- A row's scale: the Nimbus advance at the row's size (points / 72 * 203
  dots to the em) times a correction, the least-squares fit of the telling
  entries of the row; rows without telling entries take the correction
  interpolated by point size between their neighbours.
- A character whose Nimbus advance equals that of a telling character takes
  that character's value (so every digit matches "0"); in a row between two
  rows that both tell it, the value interpolated by point size.
- The telling entries themselves hold exactly; no entry is smaller than the
  same character's entry of a smaller size.

Characters 0x80 and above are code page 850, the printer's character set.

    make_width_table.py [AFM file] > scalable_widths.inc
"""
import sys
import unicodedata

AFM = '/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm'
POINTS = [6, 8, 10, 12, 14, 18, 24, 30, 36, 48]
DPI = 203

# The measured characters: 0x20-0x7E, then these codes of code page 850.
CODES = (list(range(0x20, 0x7F)) + list(range(0x80, 0xAA)) +
         [0xAB, 0xAC, 0xAD, 0xB5, 0xB6, 0xB7, 0xB8, 0xBD, 0xBE, 0xC6, 0xC7] +
         list(range(0xD0, 0xD9)) + [0xDE] + list(range(0xE0, 0xEE)) +
         [0xF1, 0xF3, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA])

# Telling entries by row (point size): character -> width in dots.
TELLING = {
    6: {' ': 5, '!': 5, '"': 8, '#': 9, '$': 9, '%': 17, '&': 11, "'": 5, '(': 5, ')': 5,
        '0': 9, 'A': 11, 'M': 14, 'W': 16, 'a': 9, 'i': 4, 'm': 14},
    12: {' ': 10, '0': 19, 'A': 22, 'M': 29, 'W': 32, 'a': 19, 'i': 8, '%': 34},
    48: {' ': 40, '%': 135, '0': 75, 'A': 90, 'M': 115, 'W': 127, 'a': 75, 'i': 32, 'm': 115},
}

# Glyph names of the ASCII punctuation and of the signs of code page 850.
NAMES = {
    ' ': 'space', '!': 'exclam', '"': 'quotedbl', '#': 'numbersign', '$': 'dollar',
    '%': 'percent', '&': 'ampersand', "'": 'quotesingle', '(': 'parenleft',
    ')': 'parenright', '*': 'asterisk', '+': 'plus', ',': 'comma', '-': 'hyphen',
    '.': 'period', '/': 'slash', ':': 'colon', ';': 'semicolon', '<': 'less',
    '=': 'equal', '>': 'greater', '?': 'question', '@': 'at', '[': 'bracketleft',
    '\\': 'backslash', ']': 'bracketright', '^': 'asciicircum', '_': 'underscore',
    '`': 'grave', '{': 'braceleft', '|': 'bar', '}': 'braceright', '~': 'asciitilde',
    '0': 'zero', '1': 'one', '2': 'two', '3': 'three', '4': 'four', '5': 'five',
    '6': 'six', '7': 'seven', '8': 'eight', '9': 'nine',
    'æ': 'ae', 'Æ': 'AE', '£': 'sterling', '×': 'multiply', 'ƒ': 'florin',
    'ª': 'ordfeminine', 'º': 'ordmasculine', '¿': 'questiondown', '®': 'registered',
    '½': 'onehalf', '¼': 'onequarter', '¡': 'exclamdown', '©': 'copyright', '¢': 'cent',
    '¥': 'yen', 'ð': 'eth', 'Ð': 'Eth', 'ı': 'dotlessi', 'ß': 'germandbls', 'µ': 'mu',
    'þ': 'thorn', 'Þ': 'Thorn', '±': 'plusminus', '¾': 'threequarters', '÷': 'divide',
    '¸': 'cedilla', '°': 'degree', '¨': 'dieresis', '·': 'periodcentered',
}
ACCENTS = {'ACUTE': 'acute', 'GRAVE': 'grave', 'CIRCUMFLEX': 'circumflex',
           'DIAERESIS': 'dieresis', 'TILDE': 'tilde', 'RING ABOVE': 'ring',
           'CEDILLA': 'cedilla', 'STROKE': 'slash'}


def glyph_name(ch):
    if ch in NAMES:
        return NAMES[ch]
    if ch.isascii():
        return ch
    words = unicodedata.name(ch).split(' WITH ')
    base = words[0].split()
    letter = base[-1] if base[1] == 'CAPITAL' else base[-1].lower()
    return letter + ACCENTS[words[1]]


def advances(path):
    widths = {}
    with open(path, encoding='latin-1') as afm:
        for line in afm:
            if not line.startswith('C '):
                continue
            fields = dict(part.strip().split(' ', 1) for part in line.split(';') if part.strip())
            widths[fields['N']] = int(fields['WX'])
    return widths


def main():
    afm = advances(sys.argv[1] if len(sys.argv) > 1 else AFM)
    chars = [bytes([c]).decode('cp850') for c in CODES]
    adv = {ch: afm[glyph_name(ch)] for ch in chars}

    def em(points):
        return points * DPI / 72

    # Per telling row: the correction, and the values by Nimbus advance.
    correction, by_advance = {}, {}
    for p, entries in TELLING.items():
        base = {ch: adv[ch] * em(p) / 1000 for ch in entries}
        correction[p] = (sum(entries[ch] * base[ch] for ch in entries) /
                         sum(base[ch] ** 2 for ch in entries))
        by_advance[p] = {adv[ch]: v for ch, v in entries.items()}
    told = sorted(TELLING)

    def neighbours(p):
        lower = max(t for t in told if t <= p)
        upper = min(t for t in told if t >= p)
        return lower, upper

    def between(p, lower, upper, a, b):
        return a if upper == lower else a + (b - a) * (p - lower) / (upper - lower)

    rows = []
    for p in POINTS:
        lower, upper = neighbours(p)
        k = between(p, lower, upper, correction[lower], correction[upper])
        row = []
        for ch in chars:
            a = adv[ch]
            if p in TELLING and ch in TELLING[p]:
                value = TELLING[p][ch]
            elif a in by_advance[lower] and a in by_advance[upper]:
                value = int(between(p, lower, upper, by_advance[lower][a], by_advance[upper][a]) + 0.5)
            else:
                value = int(a * em(p) / 1000 * k + 0.5)
            if rows:
                value = max(value, rows[-1][len(row)])
            row.append(value)
        rows.append(row)

    for p, entries in TELLING.items():
        for ch, v in entries.items():
            assert rows[POINTS.index(p)][chars.index(ch)] == v, (p, ch)

    out = ['// Generated by tools/make_width_table.py from the metrics of Nimbus Sans',
           '// (fonts-urw-base35); do not edit by hand.', '', '// clang-format off',
           '// The 179 measured characters, in the order of the width rows.',
           'inline constexpr unsigned char kScalableChars[%d] = {' % (len(CODES) + 1)]
    for i in range(0, len(CODES), 12):
        out.append('    ' + ' '.join('0x%02X,' % c for c in CODES[i:i + 12]))
    out.append('    0x00,')
    out.append('};')
    out.append('')
    out.append('// Advance widths in dots at 203 dots per inch, one row per point size')
    out.append('// (%s).' % ', '.join(str(p) for p in POINTS))
    out.append('inline constexpr std::uint8_t kScalableWidths[%d][%d] = {' % (len(POINTS), len(CODES)))
    for p, row in zip(POINTS, rows):
        out.append('    // %d points' % p)
        out.append('    {')
        for i in range(0, len(row), 20):
            out.append('        ' + ' '.join('%d,' % v for v in row[i:i + 20]))
        out.append('    },')
    out.append('};')
    out.append('// clang-format on')
    sys.stdout.write('\n'.join(out) + '\n')


main()
