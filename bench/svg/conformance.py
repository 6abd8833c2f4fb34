#!/usr/bin/env python3
"""Compares what the host reads of SVG files with what a renderer draws.

usage: conformance.py SUITE_TESTS_DIR [--outlines PATH] [--groups a,b] [--failures]

SUITE_TESTS_DIR is a folder of a renderer conformance suite laid out by
topic (shapes/, structure/, masking/, painting/...). For every SVG file the
reference renderer (rsvg-convert) draws the file with every shape as a thin
unfilled stroke; the outline tool (bench/svg/svg_outlines, built with
-DNORV_BENCH=ON) writes what the host read, and the same renderer draws that
the same way. Both drawings are compared as pixel masks.

Tolerance: a drawn pixel of either side must lie within TOLERANCE_PX of a
drawn pixel of the other; up to STRAY_PIXELS pixels may not. On the suite's
200 px canvas 2 px is 1 %: it absorbs anti-aliasing (a one-pixel stroke
spreads over two or three pixels, and its centre moves by up to a pixel
when the two sides flatten curves differently: our arcs are cubics within
0.03 % of the radius) while a missing or extra shape, a wrong transform or a
misplaced corner of 2 px or more shows. A few stray pixels come from the
ends of the strokes, which the two sides cap at slightly different places.

Not run by the tests; nothing of the suite is kept in the project.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import zlib

TOLERANCE_PX = 2
STRAY_PIXELS = 6
ALPHA_DRAWN = 32  # of 255: a pixel at least this covered counts as drawn (a stroke scaled down stays faint)
EDGE_STEP = 40  # of 255: a colour step between neighbours this large is an edge
TIMEOUT_S = 30

GROUPS = {
    "shapes": ["shapes"],
    "structure": ["structure"],
    "masking": ["masking/clip", "masking/clip-rule", "masking/clipPath", "masking/mask"],
    "painting": ["painting/display", "painting/visibility"],
}

OUTLINE_CSS = (
    "* { fill: none !important; stroke: black !important; stroke-width: 1px !important;"
    " stroke-dasharray: none !important; stroke-opacity: 1 !important; opacity: 1 !important;"
    " fill-opacity: 1 !important; marker: none !important; filter: none !important;"
    " vector-effect: non-scaling-stroke !important; }"
)
STYLE = '<style xmlns="http://www.w3.org/2000/svg">' + OUTLINE_CSS + "</style>"


def outlined(svg_text):
    """The document with the outline style as the root's first child."""
    start = 0
    doctype = re.search(r"<!DOCTYPE[^\[>]*(\[.*?\])?\s*>", svg_text, re.S)
    if doctype:
        start = doctype.end()
    root = re.compile(r"<([A-Za-z_][\w.-]*:)?svg\b[^>]*?(/?)>", re.S).search(svg_text, start)
    if not root:
        return None
    if root.group(2) == "/":  # an empty root
        return svg_text[: root.end() - 2] + ">" + STYLE + "</" + (root.group(1) or "") + "svg>"
    return svg_text[: root.end()] + STYLE + svg_text[root.end():]


def png_pixels(data):
    """Width, height and rows of (r, g, b, a) tuples of an 8-bit or palette PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, width, height, depth, kind, idat = 8, 0, 0, 8, 6, b""
    palette, alpha = [], b""
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        chunk = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if chunk == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, kind = body[8], body[9]
            if body[12] != 0 or (kind != 3 and depth != 8):
                raise ValueError("interlaced or 16-bit PNG")
        elif chunk == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif chunk == b"tRNS":
            alpha = body
        elif chunk == b"IDAT":
            idat += body
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(idat)
    prev = bytearray(stride)
    rows = []
    at = 0
    for _ in range(height):
        filt = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if filt == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif filt == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif filt == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif filt == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        prev = line
        if kind == 6:
            row = [tuple(line[x * 4:x * 4 + 4]) for x in range(width)]
        elif kind == 2:
            row = [tuple(line[x * 3:x * 3 + 3]) + (255,) for x in range(width)]
        elif kind == 4:
            row = [(line[x * 2],) * 3 + (line[x * 2 + 1],) for x in range(width)]
        elif kind == 0:
            row = [(line[x],) * 3 + (255,) for x in range(width)]
        else:
            per_byte = 8 // depth
            row = []
            for x in range(width):
                byte = line[x // per_byte]
                index = (byte >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
                a = alpha[index] if index < len(alpha) else 255
                row.append(palette[index] + (a,))
        rows.append(row)
    return width, height, rows


def png_alpha_mask(data):
    """Rows of drawn pixels as integers (bit x set when pixel x is drawn)."""
    width, height, rows = png_pixels(data)
    masks = []
    for row in rows:
        bits = 0
        for x, px in enumerate(row):
            if px[3] >= ALPHA_DRAWN:
                bits |= 1 << x
        masks.append(bits)
    return width, height, masks


def png_edge_mask(data):
    """Rows of pixels where the drawing, over white, changes colour."""
    width, height, rows = png_pixels(data)
    flat = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            line.append(tuple((c * a + 255 * (255 - a)) // 255 for c in (r, g, b)))
        flat.append(line)
    masks = []
    for y in range(height):
        bits = 0
        for x in range(width):
            here = flat[y][x]
            for nx, ny in ((x + 1, y), (x, y + 1)):
                if nx < width and ny < height:
                    other = flat[ny][nx]
                    if max(abs(here[i] - other[i]) for i in range(3)) > EDGE_STEP:
                        bits |= 1 << x
                        break
        masks.append(bits)
    return width, height, masks


def dilate(rows, width, r):
    full = (1 << width) - 1
    wide = []
    for bits in rows:
        out = bits
        for k in range(1, r + 1):
            out |= (bits << k) | (bits >> k)
        wide.append(out & full)
    result = []
    for y in range(len(rows)):
        out = 0
        for k in range(-r, r + 1):
            if 0 <= y + k < len(rows):
                out |= wide[y + k]
        result.append(out)
    return result


def beyond(a, b_wide):
    return sum(bin(x & ~y).count("1") for x, y in zip(a, b_wide))


def render(svg_text, folder, name, size=None):
    src = os.path.join(folder, name + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    cmd = ["rsvg-convert", "--format=png"]
    if size:
        cmd += ["-w", str(size[0]), "-h", str(size[1])]
    cmd.append(src)
    done = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT_S, cwd=folder)
    if done.returncode != 0:
        return None
    return png_alpha_mask(done.stdout)


def judge(path, outlines, work):
    """(passed, cause) for one suite file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    styled = outlined(text)
    if styled is None:
        return None, "no root element the script can style"
    # The reference is drawn in the file's own folder, so references to
    # images and other files resolve.
    reference = render(styled, os.path.dirname(path), ".conformance-ref")
    try:
        os.remove(os.path.join(os.path.dirname(path), ".conformance-ref.svg"))
    except OSError:
        pass
    if reference is None:
        return None, "the reference renderer refuses it"
    width, height, ref_rows = reference
    try:
        read = subprocess.run([outlines, path], capture_output=True, timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return False, "timeout"
    if read.returncode != 0:
        message = read.stderr.decode("utf-8", "replace").strip().splitlines()
        message = message[-1] if message else "exit %d" % read.returncode
        message = message.replace(path, os.path.basename(path))
        return False, "refused: " + message
    ours = render(outlined(read.stdout.decode("utf-8", "replace")), work, "ours", (width, height))
    if ours is None:
        return False, "our outlines do not render"
    _, _, our_rows = ours
    missing, extra = compare(ref_rows, our_rows, width, TOLERANCE_PX, STRAY_PIXELS)
    if missing is None:
        return True, ""
    cause = "differs: %d px missing, %d px extra" % (missing, extra)
    # Second opinion: the suite's own picture of the file, its edges against
    # the edges of what we read, drawn with its paint.
    expected = path[:-4] + ".png"
    if not os.path.exists(expected):
        return False, cause
    with open(expected, "rb") as f:
        suite_png = f.read()
    s_width, s_height, suite_edges = png_edge_mask(suite_png)
    drawn = os.path.join(work, "ours-painted.svg")
    with open(drawn, "w", encoding="utf-8") as f:
        f.write(read.stdout.decode("utf-8", "replace"))
    done = subprocess.run(["rsvg-convert", "--format=png", "-w", str(s_width), "-h", str(s_height),
                           drawn], capture_output=True, timeout=TIMEOUT_S)
    if done.returncode != 0:
        return False, cause
    _, _, our_edges = png_edge_mask(done.stdout)
    scale = s_width / width
    missing, extra = compare(suite_edges, our_edges, s_width, round(TOLERANCE_PX * scale),
                             round(STRAY_PIXELS * scale * scale))
    if missing is None:
        return True, "suite"
    return False, cause + "; against the suite's picture: %d px missing, %d px extra" % (
        missing, extra)


def compare(a_rows, b_rows, width, tolerance, stray):
    """(None, None) when the masks match within the tolerance, else the counts."""
    missing = beyond(a_rows, dilate(b_rows, width, tolerance))
    extra = beyond(b_rows, dilate(a_rows, width, tolerance))
    if missing <= stray and extra <= stray:
        return None, None
    return missing, extra


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("suite", help="the suite's tests folder (with shapes/, structure/, ...)")
    here = os.path.dirname(os.path.abspath(__file__))
    default_tool = os.path.join(here, "..", "..", "build", "release", "bench", "svg", "svg_outlines")
    parser.add_argument("--outlines", default=default_tool, help="the svg_outlines program")
    parser.add_argument("--groups", default=",".join(GROUPS), help="groups to run")
    parser.add_argument("--failures", action="store_true", help="list every failing file")
    args = parser.parse_args()

    totals = []
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for group in args.groups.split(","):
            passed = counted = skipped = by_suite = 0
            per_folder = []
            for folder in GROUPS[group]:
                base = os.path.join(args.suite, folder)
                files = []
                for dirpath, _, names in os.walk(base):
                    files += [os.path.join(dirpath, n) for n in names if n.endswith(".svg")]
                f_pass = f_count = 0
                for path in sorted(files):
                    ok, cause = judge(path, args.outlines, work)
                    if ok is None:
                        skipped += 1
                        continue
                    counted += 1
                    f_count += 1
                    if ok:
                        passed += 1
                        f_pass += 1
                        if cause == "suite":
                            by_suite += 1
                    else:
                        failures.append((os.path.relpath(path, args.suite), cause))
                per_folder.append((folder, f_pass, f_count))
            totals.append((group, passed, counted, skipped, by_suite, per_folder))
    for group, passed, counted, skipped, by_suite, per_folder in totals:
        rate = 100.0 * passed / counted if counted else 0.0
        print("%-10s %4d / %4d  %5.1f %%  (%d of them only against the suite's picture; %d not judged)"
              % (group, passed, counted, rate, by_suite, skipped))
        if len(per_folder) > 1:
            for folder, p, c in per_folder:
                print("    %-24s %4d / %4d" % (folder, p, c))
    if args.failures:
        for name, cause in failures:
            print("FAIL %s: %s" % (name, cause))
    refused = sum(1 for _, cause in failures if cause.startswith("refused"))
    print("refused: %d" % refused)
    return 0


if __name__ == "__main__":
    sys.exit(main())
