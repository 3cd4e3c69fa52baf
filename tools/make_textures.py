#!/usr/bin/env python3
"""Makes the surface textures of content/textures/ (the dogs' furs and hair colours), no outside art.

Each is a small tileable picture: a base colour with soft stripes of fur, drawn from a fixed pattern,
so the files are the same on every run. Run from anywhere: python3 tools/make_textures.py; with
--check it only says whether the committed files match what it would write.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")
SIZE = 32

# name: base colour (0..255) of the fur or hair.
TEXTURES = {
    "RexFur0": (150, 96, 52), "RexFur1": (70, 52, 40), "RexFur2": (214, 190, 150),
    "BellaFur0": (226, 200, 160), "BellaFur1": (190, 120, 70), "BellaFur2": (120, 120, 124),
    "MaxFur0": (40, 36, 34), "MaxFur1": (236, 232, 224), "MaxFur2": (160, 110, 60),
    "HubFur0": (150, 96, 52), "HubFur1": (226, 200, 160), "HubFur2": (40, 36, 34),
    "HairBlack": (30, 28, 28), "HairBrown": (110, 70, 40), "HairGolden": (220, 170, 80),
    "HairWhite": (240, 238, 232),
}


def png_bytes(w, h, px):
    raw = b"".join(b"\0" + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def fur(base):
    px = []
    for y in range(SIZE):
        for x in range(SIZE):
            # Stripes that repeat across the tile's edges, so the fur tiles without seams.
            t = 2 * math.pi / SIZE
            shade = 0.88 + 0.08 * math.sin(t * (3 * x + y)) + 0.04 * math.sin(t * (5 * y - 2 * x))
            px += [max(0, min(255, round(c * shade))) for c in base] + [255]
    return png_bytes(SIZE, SIZE, px)


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, base in TEXTURES.items():
        path = os.path.join(OUT, name + ".png")
        data = fur(base)
        if check:
            if not os.path.exists(path) or open(path, "rb").read() != data:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("textures differ from their generator: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
