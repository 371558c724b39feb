#!/usr/bin/env bash
# Makes installation media of a build: two disk folders, OUT/disk1 and
# OUT/disk2, from the build's bin/ folder (vtxprint, its shared library, the
# drivers in DRIVERS/ but those of the tests alone, and the installation
# programs install, qfinst and tidy), with the readme README.md as read.me.
#
#   install/make-media.sh BIN OUT
#
# Disk 1 holds INSTALL (the bootstrap, as it is), QFINST.EX_ and TIDY.EX_,
# the list INSTALL.DAT and the first files; every product file is
# compressed with mscompress (Debian package mscompress) and named as the
# setup program looks for it (vtxprint becomes vtxprint._, caret2lbl.so
# caret2lbl.so_). vtxprint is shipped in two parts, one on each disk, and
# joined by the setup program. Install by running disk1/INSTALL.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BIN OUT" >&2; exit 2; }
bin=$(cd "$1" && pwd)
out=$2
top=$(cd "$(dirname "$0")/.." && pwd)
command -v mscompress >/dev/null || { echo "$0: needs mscompress (Debian package mscompress)" >&2; exit 1; }
for f in vtxprint libvtxshared.so install qfinst tidy; do
  [ -f "$bin/$f" ] || { echo "$0: $bin/$f is missing" >&2; exit 1; }
done

rm -rf "$out/disk1" "$out/disk2"
mkdir -p "$out/disk1" "$out/disk2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The name on the disk: from the first ".", a third character after it
# becomes "_"; with fewer after it "_" is appended; with no "." at all "._".
compressed_name() {
  local name=$1 stem ext
  case $name in
    *.*) stem=${name%%.*} ext=${name#*.}
         if [ ${#ext} -ge 3 ]; then echo "$stem.${ext:0:2}_${ext:3}"; else echo "$name"_; fi ;;
    *) echo "$name._" ;;
  esac
}

# compress FILE DISK NAME: FILE compressed onto DISK as NAME. mscompress
# writes files under 16 bytes wrongly; such a file goes as it is, which the
# setup program copies unchanged.
compress() {
  local file=$1 disk=$2 name=$3
  if [ "$(stat -c %s "$file")" -lt 16 ]; then
    cp "$file" "$out/$disk/$name"
    return
  fi
  cp "$file" "$work/x"
  mscompress "$work/x"
  mv "$work/x_" "$out/$disk/$name"
  rm -f "$work/x"
}

list="$out/disk1/INSTALL.DAT"
{
  echo "Veltrascribe installation list"
  echo "disk, name (with its folder below the install directory), size in bytes"
} >"$list"

# ship DISK FILE LISTED: a product file, listed under its name below the
# install directory (DOS separators).
ship() {
  local disk=$1 file=$2 listed=$3
  local base=${listed##*\\}
  compress "$file" "disk$disk" "$(compressed_name "$base")"
  echo "-$disk $listed $(stat -c %s "$file")" >>"$list"
}

cp "$bin/install" "$out/disk1/INSTALL"
chmod 0755 "$out/disk1/INSTALL"
compress "$bin/qfinst" disk1 QFINST.EX_
compress "$bin/tidy" disk1 TIDY.EX_

ship 1 "$bin/libvtxshared.so" libvtxshared.so
ship 1 "$top/README.md" read.me
# vtxprint in two parts, one on each disk.
size=$(stat -c %s "$bin/vtxprint")
head -c $((size / 2)) "$bin/vtxprint" >"$work/vtxprint.1"
tail -c +$((size / 2 + 1)) "$bin/vtxprint" >"$work/vtxprint.2"
ship 1 "$work/vtxprint.1" vtxprint.1
ship 2 "$work/vtxprint.2" vtxprint.2
echo "-J vtxprint.1 + vtxprint.2 = vtxprint" >>"$list"
# The drivers of the tests alone stay out of the product.
for driver in "$bin"/DRIVERS/*.so; do
  if [ -f "$bin/test-drivers.txt" ] && grep -qxF "$(basename "$driver")" "$bin/test-drivers.txt"; then continue; fi
  ship 2 "$driver" "DRIVERS\\$(basename "$driver")"
done
echo "media in $out/disk1 and $out/disk2" >&2
