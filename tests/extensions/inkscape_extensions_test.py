#!/usr/bin/env python3
"""Runs the Norv extensions inside the real Inkscape, from its command line.

  plot    Plot and Time and price on a selection (no windows), then the
          document saved: the PLT file equals what `norv plot` writes for the
          same selection and the drawing is unchanged; and Save as "Norv cut"
          equals `norv plot` on the whole drawing.
  weed    Weeding lines on a selection with Apply result: the saved document
          is the drawing unchanged plus the new layer "Weeding lines" at the
          end of the root.

Exits 77 (skipped) only when Inkscape is not installed.
"""
import argparse
import os
import shutil
import subprocess
import time
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIPPED = 77
INKSCAPE_SECONDS = 120
SVG = "{http://www.w3.org/2000/svg}"
INKSCAPE = "{http://www.inkscape.org/namespaces/inkscape}"
SODIPODI = "{http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd}"
SELECTION = ["letterO", "bar"]


class Failure(Exception):
    pass


def run(command, env, seconds=INKSCAPE_SECONDS):
    try:
        proc = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=seconds, check=False)
    except subprocess.TimeoutExpired as expired:
        raise Failure(f"{command[0]} did not finish in {seconds} s (an extension's message "
                      f"may be waiting in a window): {' '.join(command)}") from expired
    if proc.returncode != 0:
        raise Failure(f"{' '.join(command)} exited with {proc.returncode}\n{proc.stdout}"
                      f"{proc.stderr}")
    return proc


def inkscape_gui(env, fixture, actions):
    """Inkscape 1.2 offers an extension's action only with its GUI loaded."""
    return run(["xvfb-run", "-a", "inkscape", "--with-gui", "--batch-process",
                "--actions=" + ";".join(actions), fixture], env)


def inkex_python_path(path):
    """PATH with the folder of the first python3 on it that can run inkex in front."""
    for folder in path.split(os.pathsep):
        python = os.path.join(folder, "python3")
        if not os.access(python, os.X_OK):
            continue
        probe = subprocess.run([python, "-c", "import lxml, cssselect"],
                               stdin=subprocess.DEVNULL, capture_output=True, check=False)
        if probe.returncode == 0:
            return folder + os.pathsep + path
    return path


def read(path):
    if not os.path.isfile(path):
        raise Failure(f"{path} was not written")
    with open(path, "rb") as stream:
        return stream.read()


def same_bytes(label, got_path, want_path):
    got, want = read(got_path), read(want_path)
    if got != want:
        raise Failure(f"{label}: {got_path} ({len(got)} bytes) differs from {want_path} "
                      f"({len(want)} bytes)")


def norv_plot(norv, env, home, fixture, select):
    env = dict(env, NORV_HOME=home)
    command = [norv, "plot", fixture] + (["--select", ",".join(select)] if select else [])
    run(command, env, 120)
    return os.path.join(home, "temp", "temp.plt")


def shape(element):
    """An element as a comparable value: tag, attributes, text and children."""
    return (element.tag, sorted(element.attrib.items()), (element.text or "").strip(),
            [shape(child) for child in element])


def drawing(root):
    """The root's children without the view settings Inkscape keeps per window."""
    return [child for child in root if child.tag != SODIPODI + "namedview"]


def same_drawing(label, got_root, want_root):
    got, want = [shape(e) for e in drawing(got_root)], [shape(e) for e in drawing(want_root)]
    if got != want:
        for index, (g, w) in enumerate(zip(got, want)):
            if g != w:
                raise Failure(f"{label}: child {index} of the root changed:\n  {g}\n  was {w}")
        raise Failure(f"{label}: the root has {len(got)} children, the drawing {len(want)}")
    if sorted(got_root.attrib.items()) != sorted(want_root.attrib.items()):
        raise Failure(f"{label}: the root's attributes changed: {got_root.attrib}")


def case_plot(args, env, work):
    plotted = os.path.join(work, "plotted.svg")
    inkscape_gui(dict(env, NORV_HOME=os.path.join(work, "ink")), args.fixture,
                 ["select-by-id:" + ",".join(SELECTION), "org.norv.plot.noprefs",
                  "org.norv.time.noprefs", "export-filename:" + plotted, "export-do"])
    want = norv_plot(args.norv, env, os.path.join(work, "direct"), args.fixture, SELECTION)
    same_bytes("Plot on the selection", os.path.join(work, "ink", "temp", "temp.plt"), want)
    same_drawing("after Plot and Time", ET.parse(plotted).getroot(),
                 ET.parse(args.fixture).getroot())

    saved = os.path.join(work, "saved.plt")
    run(["inkscape", "--export-filename=" + saved, "--export-extension=org.norv.output",
         args.fixture], dict(env, NORV_HOME=os.path.join(work, "save")))
    want_all = norv_plot(args.norv, env, os.path.join(work, "direct-all"), args.fixture, [])
    same_bytes("Save as Norv cut", saved, want_all)

    # Saving never cuts: not even when the FILE entry hands its jobs to the
    # sender program, whose device would take them.
    home = os.path.join(work, "save-sender")
    os.makedirs(os.path.join(home, "ini", "AI", "Plot"))
    device = os.path.join(home, "device.bin")
    with open(device, "w") as out:
        out.write("untouched")
    with open(os.path.join(home, "Tarn.ini"), "w") as out:
        out.write(f"[Sender]\nChannel=File\n[File]\nPath={device}\n")
    with open(os.path.join(home, "ini", "AI", "Plot", "qPLOTR4.ini"), "w") as out:
        out.write("[FILE]\nUseTARN=1\n")
    saved_again = os.path.join(work, "saved-again.plt")
    run(["inkscape", "--export-filename=" + saved_again, "--export-extension=org.norv.output",
         args.fixture], dict(env, NORV_HOME=home))
    if not read(saved_again).startswith(b"IN"):
        raise Failure("Save as Norv cut with the sender: no job was saved")
    time.sleep(0.5)
    if read(device) != b"untouched" or os.path.exists(os.path.join(home, "Tarn.log")):
        raise Failure("Save as Norv cut sent the job to the sender program")


def case_weed(args, env, work):
    weeded = os.path.join(work, "weeded.svg")
    inkscape_gui(dict(env, NORV_HOME=os.path.join(work, "ink"),
                      NORV_UI_SCRIPT="click WLA_Apply; click Button1"), args.fixture,
                 ["select-by-id:" + ",".join(SELECTION), "org.norv.weed.noprefs",
                  "export-filename:" + weeded, "export-do"])
    root = ET.parse(weeded).getroot()
    children = list(root)
    layer = children[-1] if children else None
    if (layer is None or layer.tag != SVG + "g" or
            layer.get(INKSCAPE + "groupmode") != "layer" or
            layer.get(INKSCAPE + "label") != "Weeding lines"):
        raise Failure(f"the last child of the root is not the layer \"Weeding lines\": "
                      f"{None if layer is None else (layer.tag, layer.attrib)}")
    if not layer.findall(".//" + SVG + "path"):
        raise Failure("the layer \"Weeding lines\" holds no path")
    root.remove(layer)
    same_drawing("after Weeding lines", root, ET.parse(args.fixture).getroot())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["plot", "weed"])
    parser.add_argument("--norv", required=True)
    parser.add_argument("--extensions", required=True)
    parser.add_argument("--fixture", required=True)
    args = parser.parse_args()
    if shutil.which("inkscape") is None or shutil.which("xvfb-run") is None:
        print("inkscape or xvfb-run is not installed (scripts/setup installs both)")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="norv-inkscape-") as work:
        profile = os.path.join(work, "profile")
        os.makedirs(os.path.join(profile, "extensions"))
        os.symlink(os.path.abspath(args.extensions),
                   os.path.join(profile, "extensions", "norv"))
        env = dict(os.environ, INKSCAPE_PROFILE_DIR=profile, NORV_PROGRAM=args.norv,
                   NORV_UI_BACKEND="headless", NORV_SPOOLER="recording",
                   NORV_RECORDING_PRINTERS="Cutter",
                   # Inkscape runs the scripts with the python3 it finds first;
                   # inkex needs one with lxml and cssselect.
                   PATH=inkex_python_path(os.environ.get("PATH", "")))
        env.pop("NORV_UI_SCRIPT", None)
        env.pop("DISPLAY", None)
        try:
            (case_plot if args.case == "plot" else case_weed)(args, env, work)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
