#!/usr/bin/env bash
# Writes the example data files: SHIP.TXT (delimited ASCII, CR LF) and
# STOCK.DBF (dBase III, by python3-dbf). Needs: apt-get install python3-dbf.
# The examples and tests read the committed files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3  # Debian's, which has python3-dbf
"$py" - "$here/data" <<'PY'
import sys, dbf
out = sys.argv[1]
ship = [
    ("Ada Lovelace", "London", "ORD-10001", "20500"),
    ("Grace Hopper", "Arlington", "ORD-10002", "22201"),
    ("Katherine Johnson", "Hampton", "ORD-10003", "23666"),
    ("Alan Turing", "Wilmslow", "ORD-10004", "10001"),
]
with open(out + "/SHIP.TXT", "w", newline="") as f:
    for row in ship:
        f.write(",".join('"%s"' % v for v in row) + "\r\n")
stock = [
    ("Hex bolt M8", "400638133393"),
    ("Washer 8 mm", "501234567890"),
    ("Lock nut M8", "871234567890"),
]
t = dbf.Table(out + "/STOCK.DBF", "ITEM C(20); EAN C(12)", dbf_type="db3")
t.open(mode=dbf.READ_WRITE)
for row in stock:
    t.append(row)
t.close()
PY
