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
ALPHA_DRAWN = 96  # of 255: a pixel at least this covered counts as drawn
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


def png_alpha_mask(data):
    """Rows of drawn pixels as integers (bit x set when pixel x is drawn)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, width, height, idat = 8, 0, 0, b""
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            if body[8] != 8 or body[9] != 6 or body[12] != 0:
                raise ValueError("expected 8-bit RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    prev = bytearray(stride)
    rows = []
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        bits = 0
        for x in range(width):
            if line[x * 4 + 3] >= ALPHA_DRAWN:
                bits |= 1 << x
        rows.append(bits)
        prev = line
    return width, height, rows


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
    missing = beyond(ref_rows, dilate(our_rows, width, TOLERANCE_PX))
    extra = beyond(our_rows, dilate(ref_rows, width, TOLERANCE_PX))
    if missing <= STRAY_PIXELS and extra <= STRAY_PIXELS:
        return True, ""
    return False, "differs: %d px missing, %d px extra" % (missing, extra)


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
            passed = counted = skipped = 0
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
                    else:
                        failures.append((os.path.relpath(path, args.suite), cause))
                per_folder.append((folder, f_pass, f_count))
            totals.append((group, passed, counted, skipped, per_folder))
    for group, passed, counted, skipped, per_folder in totals:
        rate = 100.0 * passed / counted if counted else 0.0
        print("%-10s %4d / %4d  %5.1f %%  (%d not judged)" % (group, passed, counted, rate, skipped))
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
