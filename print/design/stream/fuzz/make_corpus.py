#!/usr/bin/env python3
"""Writes the seed corpus of stream_fuzz: small object trees of the test
classes, with and without a design header row."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def int16(v):
    return struct.pack("<i", v)


def text(s):
    return le32(len(s)) + s.encode()


def new(index, name):
    return b"\x01" + le32(index) + le32(len(name) + 1) + name.encode() + b"\x00"


def back(index):
    return b"\x00" + le32(index)


def header(t):
    b = t.encode() + b"\r\n\x1a"
    return b + b"\x00" * (50 - len(b))


leaf = new(1, "TestLeaf") + le32(5)
tree = (new(0, "TestNode") + int16(7) + text("root") + le32(2)
        + new(1, "TestNode") + int16(0) + text("c") + le32(0) + int16(1) + back(0)
        + new(2, "TestLeaf") + le32(5)
        + int16(1) + back(1))
claimed = (new(0, "TestNode") + int16(0) + text("") + le32(2)
           + new(1, "TestNode") + int16(0) + text("a") + le32(0) + int16(1)
           + new(2, "TestNode") + int16(0) + text("b") + le32(0) + int16(0)
           + back(2) + int16(0))
seeds = {
    "tree": tree,
    "tree-with-header": header("Quillforge Design File v3.00") + tree,
    "claimed": claimed,
    "leaf-list": new(0, "TestNode") + int16(0) + text("") + le32(1) + leaf + int16(0),
    "old-header": header("Quillforge Design File v1.01    ") + claimed,
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
