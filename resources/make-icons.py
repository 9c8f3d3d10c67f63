#!/usr/bin/python3
"""Draws the program's icon: a small application window with a gauge in it.

Writes the scalable SVG and the 16, 32, 48 and 128 pixel PNGs under icons/hicolor/
from one set of proportions, so they stay alike. The small sizes snap every edge to
whole pixels, so the frame and title bar stay crisp at 16 pixels.

Needs only Debian's Python 3 and python3-pil (apt-get install python3-pil), and only
when the icon is to be redrawn; the build uses the committed files. Run from anywhere:

    /usr/bin/python3 resources/make-icons.py
"""

import math
from pathlib import Path

from PIL import Image, ImageDraw

APP_ID = "io.github.convertir.Convertir"
HERE = Path(__file__).resolve().parent
SIZES = (16, 32, 48, 128)
SUPERSAMPLE = 8

FRAME = (38, 52, 74)
TITLE_TOP, TITLE_BOTTOM = (34, 92, 178), (22, 64, 138)
CLIENT = (236, 236, 236)
FACE = (255, 255, 255)
RIM = (38, 52, 74)
NEEDLE = (200, 40, 32)
BUTTON = (226, 234, 246)
CLOSE = (220, 70, 60)
NEEDLE_ANGLE = math.radians(-40)  # from straight up, towards the left


def layout(size):
    """The icon's rectangles in pixels of an icon `size` wide, whole pixels throughout."""
    margin = round(size / 16)
    top = round(size * 1.5 / 16)
    border = max(1, round(size / 36))
    title = max(3, round(size * 0.19))
    left, right, bottom = margin, size - margin, size - top
    inner_left, inner_right = left + border, right - border
    title_bottom = top + border + title
    client = (inner_left, title_bottom, inner_right, bottom - border)
    cx = (client[0] + client[2]) / 2
    cy = (client[1] + client[3]) / 2
    radius = min(client[2] - client[0], client[3] - client[1]) * 0.36
    button = max(1, round(title * 0.5))
    gap = max(1, round(title * 0.25))
    button_top = top + border + (title - button) // 2
    buttons = [(inner_right - gap - (i + 1) * button - i * gap, button_top)
               for i in range(3 if size >= 32 else 1)]
    return {
        "outer": (left, top, right, bottom),
        "title": (inner_left, top + border, inner_right, title_bottom),
        "client": client,
        "gauge": (cx, cy, radius),
        "buttons": [(x, y, x + button, y + button) for x, y in buttons],
        "rim": max(1, round(size / 40)),
    }


def needle(cx, cy, radius):
    return (cx + math.sin(NEEDLE_ANGLE) * radius * 0.8, cy - math.cos(NEEDLE_ANGLE) * radius * 0.8)


def draw_png(size):
    s = SUPERSAMPLE
    box = layout(size)
    img = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)

    def scaled(rect):
        return [v * s for v in rect]

    draw.rectangle([v * s - (1 if i >= 2 else 0) for i, v in enumerate(box["outer"])], fill=FRAME)
    x0, y0, x1, y1 = scaled(box["title"])
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(TITLE_TOP, TITLE_BOTTOM))
        draw.line([(x0, y), (x1 - 1, y)], fill=colour)
    for i, rect in enumerate(box["buttons"]):
        x0, y0, x1, y1 = scaled(rect)
        draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=CLOSE if i == 0 else BUTTON)
    x0, y0, x1, y1 = scaled(box["client"])
    draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=CLIENT)

    cx, cy, r = (v * s for v in box["gauge"])
    rim = box["rim"] * s
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=RIM)
    draw.ellipse([cx - r + rim, cy - r + rim, cx + r - rim, cy + r - rim], fill=FACE)
    if size >= 32:
        for k in range(-4, 5):
            a = math.radians(k * 30)
            outer, inner = r - rim * 1.5, r - rim * 1.5 - r * 0.18
            draw.line([(cx + math.sin(a) * inner, cy - math.cos(a) * inner),
                       (cx + math.sin(a) * outer, cy - math.cos(a) * outer)],
                      fill=RIM, width=max(s, round(r * 0.06)))
    draw.line([(cx, cy), needle(cx, cy, r)], fill=NEEDLE, width=max(s, round(r * 0.14)))
    hub = r * 0.14
    draw.ellipse([cx - hub, cy - hub, cx + hub, cy + hub], fill=RIM)
    return img.resize((size, size), Image.BOX)


def svg():
    """The same window drawn on a 128 unit canvas."""
    box = layout(128)
    left, top, right, bottom = box["outer"]
    tl, tt, tr, tb = box["title"]
    cl, ct, cr, cb = box["client"]
    cx, cy, r = box["gauge"]
    rim = box["rim"]
    nx, ny = needle(cx, cy, r)
    hexa = "#{:02x}{:02x}{:02x}".format
    ticks = []
    for k in range(-4, 5):
        a = math.radians(k * 30)
        outer, inner = r - rim * 1.5, r - rim * 1.5 - r * 0.18
        ticks.append(f'    <line x1="{cx + math.sin(a) * inner:.2f}" '
                     f'y1="{cy - math.cos(a) * inner:.2f}" '
                     f'x2="{cx + math.sin(a) * outer:.2f}" '
                     f'y2="{cy - math.cos(a) * outer:.2f}"/>')
    buttons = [f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
               f'fill="{hexa(*(CLOSE if i == 0 else BUTTON))}"/>'
               for i, (x0, y0, x1, y1) in enumerate(box["buttons"])]
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <title>Convertir</title>
  <defs>
    <linearGradient id="title" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{hexa(*TITLE_TOP)}"/>
      <stop offset="1" stop-color="{hexa(*TITLE_BOTTOM)}"/>
    </linearGradient>
  </defs>
  <rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" fill="{hexa(*FRAME)}"/>
  <rect x="{tl}" y="{tt}" width="{tr - tl}" height="{tb - tt}" fill="url(#title)"/>
{chr(10).join(buttons)}
  <rect x="{cl}" y="{ct}" width="{cr - cl}" height="{cb - ct}" fill="{hexa(*CLIENT)}"/>
  <circle cx="{cx:g}" cy="{cy:g}" r="{r - rim / 2:.2f}" fill="{hexa(*FACE)}"
          stroke="{hexa(*RIM)}" stroke-width="{rim}"/>
  <g stroke="{hexa(*RIM)}" stroke-width="{r * 0.06:.2f}" stroke-linecap="round">
{chr(10).join(ticks)}
  </g>
  <line x1="{cx:g}" y1="{cy:g}" x2="{nx:.2f}" y2="{ny:.2f}"
        stroke="{hexa(*NEEDLE)}" stroke-width="{r * 0.14:.2f}" stroke-linecap="round"/>
  <circle cx="{cx:g}" cy="{cy:g}" r="{r * 0.14:.2f}" fill="{hexa(*RIM)}"/>
</svg>
"""


def main():
    base = HERE / "icons" / "hicolor"
    for size in SIZES:
        out = base / f"{size}x{size}" / "apps" / f"{APP_ID}.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        draw_png(size).save(out, optimize=True)
        print(f"{out}: {out.stat().st_size} bytes")
    out = base / "scalable" / "apps" / f"{APP_ID}.svg"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(svg(), encoding="utf-8")
    print(f"{out}: {out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
