#!/usr/bin/python3
"""Draws banner.jpg and banner@2x.jpg, the picture beside the converter's controls.

An airliner climbing out over a runway into a clear sky, towards a low sun. Everything is
drawn here from shapes, so the picture can be changed and regenerated at will.

The window stretches the 332 x 320 picture into a box of 258 x 211, narrower and much
flatter. So the scene is drawn in the box's own frame, where a circle is a circle, and only
then squeezed to the stored size: the window's stretch undoes the squeeze, and the sun comes
out round. Both pictures are made from the one drawing: banner.jpg at 332 x 320, and, named
as Qt names such pictures, banner@2x.jpg at 664 x 640 for screens of more than one device
pixel per pixel, where the window would otherwise enlarge the small one and blur it.

Needs only Debian's Python 3 and python3-pil (apt-get install python3-pil), and only when
the pictures are to be redrawn; the build uses the committed JPEGs. Run from anywhere:

    /usr/bin/python3 resources/make-banner.py

(/usr/bin/python3 rather than a python3 found first on PATH, which may lack PIL.)
"""

import math
import random
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter

BOX_W, BOX_H = 258, 211  # the window's box, in pixels at scale 1: the frame of the drawing
PICTURE_W, PICTURE_H = 332, 320  # the stored picture at scale 1
U = 6  # canvas pixels per box pixel: drawn large and reduced, which smooths every edge
W, H = BOX_W * U, BOX_H * U
HORIZON = round(H * 0.64)
VANISH_X = round(W * 0.56)
HERE = Path(__file__).resolve().parent
OUTPUTS = [(HERE / "banner.jpg", 1), (HERE / "banner@2x.jpg", 2)]

SUN_X, SUN_Y, SUN_RADIUS = 0.84 * BOX_W, 0.47 * BOX_H, 15  # in box pixels
SUN_COLOUR = (255, 222, 120)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def gradient(draw, top, bottom, stops):
    """Fills rows top..bottom with colours interpolated between (position, colour) stops."""
    for y in range(top, bottom):
        t = (y - top) / max(1, bottom - top - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                draw.line([(0, y), (W, y)], fill=lerp(c0, c1, (t - t0) / (t1 - t0)))
                break


def disc(draw, x, y, radius, fill):
    draw.ellipse([x - radius, y - radius, x + radius, y + radius], fill=fill)


def sky(img):
    gradient(ImageDraw.Draw(img), 0, HORIZON,
             [(0.0, (18, 58, 128)), (0.55, (76, 140, 214)), (0.9, (170, 208, 240)),
              (1.0, (226, 238, 246))])
    # A wide glow round the sun, blended in through a blurred mask.
    glow = Image.new("L", (W, H), 0)
    disc(ImageDraw.Draw(glow), SUN_X * U, SUN_Y * U, 70 * U, 150)
    img.paste((255, 238, 200), (0, 0), glow.filter(ImageFilter.GaussianBlur(36 * U)))
    halo = Image.new("L", (W, H), 0)
    disc(ImageDraw.Draw(halo), SUN_X * U, SUN_Y * U, (SUN_RADIUS + 5) * U, 170)
    img.paste((255, 246, 222), (0, 0), halo.filter(ImageFilter.GaussianBlur(5 * U)))
    disc(ImageDraw.Draw(img), SUN_X * U, SUN_Y * U, SUN_RADIUS * U, SUN_COLOUR)


def clouds(img, rng):
    mask = Image.new("L", (W, H), 0)
    draw = ImageDraw.Draw(mask)
    # Kept off the sun, so it shows whole.
    for cx, cy, size in [(0.20, 0.14, 1.0), (0.74, 0.17, 0.8), (0.42, 0.40, 0.6),
                         (0.10, 0.50, 0.5), (0.56, 0.55, 0.4)]:
        cx, cy, r = cx * W, cy * H, size * 25 * U
        for _ in range(9):
            dx = rng.uniform(-1.6, 1.6) * r
            dy = rng.uniform(-0.25, 0.25) * r
            rr = rng.uniform(0.45, 0.8) * r * (1 - abs(dx) / (2.4 * r))
            draw.ellipse([cx + dx - rr * 1.3, cy + dy - rr * 0.6,
                          cx + dx + rr * 1.3, cy + dy + rr * 0.6], fill=200)
    img.paste((250, 252, 255), (0, 0), mask.filter(ImageFilter.GaussianBlur(5 * U)))


def hills(draw, rng):
    """Two ranges of low hills along the horizon, the far one paler."""
    for colour, height, step in [((140, 166, 186), 18, 28), ((96, 128, 118), 10, 18)]:
        points = [(0, HORIZON)]
        x = 0
        while x < W:
            points.append((x, HORIZON - rng.uniform(0.3, 1.0) * height * U))
            x += step * U
        points += [(W, HORIZON - height * U * 0.5), (W, HORIZON)]
        draw.polygon(points, fill=colour)


def ground(img, rng):
    draw = ImageDraw.Draw(img)
    gradient(draw, HORIZON, H,
             [(0.0, (108, 140, 86)), (0.4, (84, 124, 62)), (1.0, (52, 92, 40))])
    # Fields: bands whose edges run towards the vanishing point, alternately shaded.
    for i in range(-9, 10):
        if i % 2:
            continue
        x0 = VANISH_X + i * 0.9 * W / 4
        x1 = VANISH_X + (i + 1) * 0.9 * W / 4
        shade = rng.choice([(120, 150, 78), (96, 132, 70), (132, 146, 84)])
        band = Image.new("L", (W, H), 0)
        ImageDraw.Draw(band).polygon(
            [(VANISH_X, HORIZON), (x0, H), (x1, H)], fill=70)
        img.paste(shade, (0, 0), band)
    for k in range(1, 8):
        y = HORIZON + (H - HORIZON) * (k / 8) ** 1.8
        draw.line([(0, y), (W, y)], fill=(70, 104, 52), width=max(1, round(U * k * 0.18)))


def runway(draw):
    def across(y, offset):
        """X on row y of the line from the vanishing point to `offset` from the axis at the bottom."""
        return VANISH_X + offset * (y - HORIZON) / (H - HORIZON)

    bottom_half = 0.34 * W
    top = HORIZON + 3 * U
    draw.polygon([(across(top, -bottom_half), top), (across(top, bottom_half), top),
                  (across(H, bottom_half), H), (across(H, -bottom_half), H)],
                 fill=(74, 78, 84))
    for side in (-1, 1):
        edge = side * bottom_half * 0.93
        draw.polygon([(across(top, edge), top), (across(top, edge * 1.02), top),
                      (across(H, edge * 1.02), H), (across(H, edge), H)],
                     fill=(236, 236, 230))
    # Centre-line dashes, shorter towards the horizon.
    d = 0.0
    while True:
        y0 = HORIZON + (H - HORIZON) * d ** 1.6
        y1 = HORIZON + (H - HORIZON) * (d + 0.045) ** 1.6
        if y1 >= H - 20 * U:
            break
        if y0 > top:
            w = 0.012 * W
            draw.polygon([(across(y0, -w), y0), (across(y0, w), y0),
                          (across(y1, w), y1), (across(y1, -w), y1)], fill=(240, 240, 232))
        d += 0.09
    # Threshold bars near the bottom edge.
    y0, y1 = H - 17 * U, H - 5 * U
    for i in range(-4, 4):
        a, b = (i + 0.15) * bottom_half / 4.6, (i + 0.75) * bottom_half / 4.6
        draw.polygon([(across(y0, a), y0), (across(y0, b), y0),
                      (across(y1, b), y1), (across(y1, a), y1)], fill=(240, 240, 232))


# An airliner seen from the side and a little below, nose to +x, y down, about 100 long.
FUSELAGE = [(50, 0), (46, -3.6), (38, -5.2), (-30, -5.2), (-44, -3.5), (-52, -2.2),
            (-52, 1.0), (-40, 3.0), (-26, 5.0), (36, 5.0), (45, 3.4)]
FIN = [(-34, -4.5), (-49, -21), (-55, -21), (-51, -2)]
TAILPLANE = [(-40, 0.5), (-58, -4), (-61, -3.2), (-50, 2)]
NEAR_WING = [(12, 2), (-4, 3.5), (-28, 26), (-20, 26.5)]
FAR_WING = [(8, -2), (-2, -2.5), (-18, -11), (-12, -11)]
ENGINE = [(8, 7), (-6, 7), (-8, 11), (-6, 13), (8, 13), (10, 10)]
WINDOWS = [(x, -1.6) for x in range(-24, 32, 4)]


def aircraft(img, x, y, length, climb_deg):
    """Places the airliner with its middle at box pixel (x, y), `length` box pixels long."""
    a = math.radians(-climb_deg)
    s = length / 100 * U

    def place(points):
        return [(x * U + (px * math.cos(a) - py * math.sin(a)) * s,
                 y * U + (px * math.sin(a) + py * math.cos(a)) * s) for px, py in points]

    # A faint trail of disturbed air behind the tail.
    trail = Image.new("L", (W, H), 0)
    tail_x, tail_y = place([(-55, 0)])[0]
    ImageDraw.Draw(trail).line(
        [(tail_x, tail_y),
         (tail_x - 140 * U * math.cos(a), tail_y - 140 * U * math.sin(a))],
        fill=90, width=2 * U)
    img.paste((255, 255, 255), (0, 0), trail.filter(ImageFilter.GaussianBlur(2 * U)))

    draw = ImageDraw.Draw(img)
    dark, body = (30, 44, 70), (44, 60, 92)
    draw.polygon(place(FAR_WING), fill=dark)
    draw.polygon(place(FIN), fill=body)
    draw.polygon(place(TAILPLANE), fill=dark)
    draw.polygon(place(FUSELAGE), fill=body)
    draw.polygon(place(ENGINE), fill=dark)
    draw.polygon(place(NEAR_WING), fill=dark)
    for wx, wy in place(WINDOWS):
        disc(draw, wx, wy, 0.9 * s, (150, 172, 204))


def grain(img, rng):
    """Adds a little noise, heavier on the grass: it reads as texture, and gradients do not band."""
    width, height = img.size
    values = bytes(max(0, min(255, round(rng.gauss(128, 40)))) for _ in range(width * height))
    noise = Image.frombytes("L", img.size, values).convert("RGB")
    weight = Image.new("L", img.size, 18)
    ImageDraw.Draw(weight).rectangle([0, HORIZON * height // H, width, height], fill=84)
    img.paste(Image.blend(img, noise, 0.5), (0, 0), weight)


def scene():
    rng = random.Random(1)  # fixed seed: the same picture every run
    img = Image.new("RGB", (W, H))
    sky(img)
    clouds(img, rng)
    hills(ImageDraw.Draw(img), rng)
    ground(img, rng)
    runway(ImageDraw.Draw(img))
    aircraft(img, 0.355 * BOX_W, 0.29 * BOX_H, 98, 15)
    return img


def main():
    drawing = scene()
    for path, ratio in OUTPUTS:
        picture = drawing.resize((PICTURE_W * ratio, PICTURE_H * ratio), Image.LANCZOS)
        grain(picture, random.Random(ratio))
        picture.save(path, quality=85, optimize=True)
        print(f"{path}: {picture.width} x {picture.height}, {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
