#!/usr/bin/python3
"""Draws Quillet's own mark: a navy rounded square with an amber quill-nib 'Q'.

Run it to regenerate assets/branding/windows/quillet_win_1024.png.
"""
import os
from PIL import Image, ImageDraw

NAVY = (17, 43, 117, 255)
AMBER = (217, 119, 6, 255)
WHITE = (255, 255, 255, 255)
S = 1024

img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
d = ImageDraw.Draw(img)
d.rounded_rectangle((48, 48, S - 48, S - 48), radius=220, fill=NAVY)
# The ring of the Q.
d.ellipse((212, 192, 812, 792), outline=WHITE, width=96)
# The tail of the Q, drawn as a nib in amber.
d.polygon([(600, 600), (700, 560), (880, 840), (820, 880)], fill=AMBER)
d.polygon([(820, 880), (880, 840), (900, 900)], fill=WHITE)
# A small ledger line inside the ring.
d.rounded_rectangle((372, 470, 652, 514), radius=22, fill=AMBER)

out = os.path.join(os.path.dirname(__file__), "..", "assets", "branding", "windows", "quillet_win_1024.png")
img.save(out)
print(out)
