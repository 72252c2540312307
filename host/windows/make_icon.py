#!/usr/bin/python3
"""Makes host/windows/quillet.ico from the program's logo.

Seven images of 16, 24, 32, 48, 64, 128 and 256 pixels, 32 bits each: the small ones as
uncompressed bitmaps with alpha (every Windows reads those), the 256 one as PNG (the form
Windows expects at that size). Run it again whenever the logo changes.
"""
import io
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
LOGO = os.path.join(HERE, "..", "..", "assets", "branding", "windows", "quillet_win_1024.png")
OUT = os.path.join(HERE, "quillet.ico")
SIZES = [16, 24, 32, 48, 64, 128, 256]


def bitmap_entry(img):
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    px = img.load()
    for y in range(h - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(w):
            r, g, b, a = px[x, y]
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytes(mask_stride * h)  # all visible: the alpha channel decides
    return header + b"".join(rows) + mask


def png_entry(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG")
    return buf.getvalue()


def main():
    logo = Image.open(LOGO).convert("RGBA")
    images = []
    for s in SIZES:
        img = logo.resize((s, s), Image.LANCZOS)
        images.append((s, png_entry(img) if s >= 256 else bitmap_entry(img)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, data in images:
        dim = 0 if s >= 256 else s
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(OUT, "wb") as f:
        f.write(out)
    print(OUT)


if __name__ == "__main__":
    main()
