#!/usr/bin/env python3
"""Runs the Norv extensions inside the real Inkscape, from its command line.

  plot    Plot and Time and price on a selection (no windows), then the
          document saved: the PLT file equals what `norv plot` writes for the
          same selection and the drawing is unchanged; and Save as "Norv cut"
          equals `norv plot` on the whole drawing.
  weed    Weeding lines on a selection with Apply result: the saved document
          is the drawing unchanged plus the new layer "Weeding lines" at the
          end of the root.
  text    A typed word (and flowed text) in a font the distribution ships:
          Plot, Time and Weeding lines with "Convert text to paths" cut, time
          and weed it as norv does the same drawing converted by hand with
          Inkscape's object-to-path; the document keeps its text as text.

Exits 77 (skipped) only when Inkscape is not installed.
"""
import argparse
import os
import shlex
import signal
import shutil
import subprocess
import time
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SKIPPED = 77
INKSCAPE_SECONDS = 120
SVG = "{http://www.w3.org/2000/svg}"
INKSCAPE = "{http://www.inkscape.org/namespaces/inkscape}"
SODIPODI = "{http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd}"
SELECTION = ["letterO", "bar"]
# The extensions under test answer to ids of their own, so that an installed
# norv package (whose extensions are org.norv.*) is never run in their place.
INSTALLED_ID = "org.norv."
TEST_ID = "org.norvtest."


class Failure(Exception):
    pass


def run(command, env, seconds=INKSCAPE_SECONDS):
    # A session of its own: on a timeout everything the command started
    # (xvfb-run's Xvfb, Inkscape, the extension's python3 and norv) is ended.
    with subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, start_new_session=True) as proc:
        try:
            out, err = proc.communicate(timeout=seconds)
        except subprocess.TimeoutExpired as expired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.communicate()
            raise Failure(f"{command[0]} did not finish in {seconds} s (an extension's message "
                          f"may be waiting in a window): {' '.join(command)}") from expired
        finally:
            # Whatever is left of the session once the command ended.
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    proc = subprocess.CompletedProcess(command, proc.returncode, out, err)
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


def shape_without_ids(element):
    """The same, without the ids Inkscape gives new elements when it saves."""
    return (element.tag, sorted((k, v) for k, v in element.attrib.items() if k != "id"),
            (element.text or "").strip(), [shape_without_ids(child) for child in element])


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
                 ["select-by-id:" + ",".join(SELECTION), TEST_ID + "plot.noprefs",
                  TEST_ID + "time.noprefs", "export-filename:" + plotted, "export-do"])
    want = norv_plot(args.norv, env, os.path.join(work, "direct"), args.fixture, SELECTION)
    same_bytes("Plot on the selection", os.path.join(work, "ink", "temp", "temp.plt"), want)
    same_drawing("after Plot and Time", ET.parse(plotted).getroot(),
                 ET.parse(args.fixture).getroot())

    saved = os.path.join(work, "saved.plt")
    run(["inkscape", "--export-filename=" + saved, "--export-extension=" + TEST_ID + "output",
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
                 ["select-by-id:" + ",".join(SELECTION), TEST_ID + "weed.noprefs",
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


def norv_logging(norv, work):
    """A stand-in for norv that runs it and keeps what it printed, so that the
    test sees the output the extension does not show."""
    log = os.path.join(work, "norv-output.log")
    wrapper = os.path.join(work, "norv-logging")
    with open(wrapper, "w", encoding="utf-8") as stream:
        stream.write("#!/bin/sh\n"
                     f"{shlex.quote(norv)} \"$@\" >\"$0.out\" 2>\"$0.err\"\n"
                     "status=$?\n"
                     f"cat \"$0.out\" >>{shlex.quote(log)}\n"
                     f"cat \"$0.err\" >>{shlex.quote(log)}\n"
                     "cat \"$0.out\"; cat \"$0.err\" >&2\n"
                     "exit $status\n")
    os.chmod(wrapper, 0o755)
    return wrapper, log


def case_text(args, env, work):
    word = os.path.join(os.path.dirname(args.fixture), "typed-word.svg")
    # By hand: Path > Object to Path on the text, as a user would do it.
    hand = os.path.join(work, "by-hand.svg")
    run(["inkscape", "--actions=select-by-selector:text,flowRoot;object-to-path;"
         f"export-filename:{hand};export-do", word], env)
    if b"<text" in read(hand) or b"flowRoot" in read(hand):
        raise Failure("object-to-path left text in the drawing")

    wrapper, log = norv_logging(args.norv, work)
    ink_env = dict(env, NORV_PROGRAM=wrapper, NORV_HOME=os.path.join(work, "ink"))
    timed = os.path.join(work, "timed.svg")
    inkscape_gui(ink_env, word, [TEST_ID + "plot.noprefs", TEST_ID + "time.noprefs",
                                 "export-filename:" + timed, "export-do"])
    want = norv_plot(args.norv, env, os.path.join(work, "direct"), hand, [])
    same_bytes("Plot on the typed word", os.path.join(work, "ink", "temp", "temp.plt"), want)
    said = read(log).decode("utf-8")
    direct_time = run([args.norv, "time", hand], dict(env, NORV_HOME=os.path.join(work, "t")))
    if direct_time.stdout not in said:
        raise Failure(f"Time on the typed word said\n{said}\nnot\n{direct_time.stdout}")
    if "Lost object" in said:
        raise Failure(f"norv still saw text it could not cut:\n{said}")
    same_drawing("after Plot and Time", ET.parse(timed).getroot(), ET.parse(word).getroot())

    weeded = os.path.join(work, "weeded.svg")
    inkscape_gui(dict(ink_env, NORV_UI_SCRIPT="click WLA_Apply; click Button1"), word,
                 [TEST_ID + "weed.noprefs", "export-filename:" + weeded, "export-do"])
    root = ET.parse(weeded).getroot()
    layer = list(root)[-1]
    by_hand = os.path.join(work, "by-hand-weeded.svg")
    run([args.norv, "weed", hand, "-o", by_hand, "--ui", "click WLA_Apply; click Button1"],
        dict(env, NORV_HOME=os.path.join(work, "w")))
    want_layer = list(ET.parse(by_hand).getroot())[-1]
    if (layer.get(INKSCAPE + "label") != "Weeding lines" or
            shape_without_ids(layer) != shape_without_ids(want_layer)):
        raise Failure("the weeding layer differs from the one of the word converted by hand:\n"
                      f"  {shape_without_ids(layer)}\n  not {shape_without_ids(want_layer)}")
    root.remove(layer)
    same_drawing("after Weeding lines (text kept as text)", root, ET.parse(word).getroot())


def check_timeout_ends_everything(work):
    """A command that outlives its time leaves nothing running: here a shell
    whose child would write a file a second later."""
    late = os.path.join(work, "late")
    try:
        run(["sh", "-c", f"(sleep 2; touch {shlex.quote(late)}) & sleep 30"], os.environ, 1)
    except Failure:
        pass
    else:
        raise Failure("a command that ran too long was not stopped")
    time.sleep(2.5)
    if os.path.exists(late):
        raise Failure("a child of a stopped command kept running")


def copy_extensions(source, target):
    """The extensions of the build tree, under the test's own ids."""
    os.makedirs(target)
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if name.endswith(".inx"):
            with open(path, encoding="utf-8") as stream:
                text = stream.read()
            with open(os.path.join(target, name), "w", encoding="utf-8") as stream:
                stream.write(text.replace("<id>" + INSTALLED_ID, "<id>" + TEST_ID))
        elif name.endswith(".py"):
            shutil.copy2(path, target)


def data_folder_with_installed_norv(work, extensions):
    """Inkscape's own data folder as it is on a machine with the norv package
    installed (its extensions in the system's extension folder, ids org.norv.*),
    whether or not this machine has it; links only, nothing is copied."""
    system = subprocess.run(["inkscape", "--system-data-directory"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=INKSCAPE_SECONDS,
                            check=True).stdout.strip()
    share = os.path.join(work, "share")
    data = os.path.join(share, "inkscape")
    os.makedirs(os.path.join(data, "extensions"))
    for name in os.listdir(system):
        if name != "extensions":
            os.symlink(os.path.join(system, name), os.path.join(data, name))
    for name in os.listdir(os.path.join(system, "extensions")):
        os.symlink(os.path.join(system, "extensions", name),
                   os.path.join(data, "extensions", name))
    installed = os.path.join(data, "extensions", "norv")
    if not os.path.lexists(installed):
        os.symlink(os.path.abspath(extensions), installed)
    return share


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["plot", "weed", "text"])
    parser.add_argument("--norv", required=True)
    parser.add_argument("--extensions", required=True)
    parser.add_argument("--fixture", required=True)
    args = parser.parse_args()
    if shutil.which("inkscape") is None or shutil.which("xvfb-run") is None:
        print("inkscape or xvfb-run is not installed (scripts/setup installs both)")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="norv-inkscape-") as work:
        profile = os.path.join(work, "profile")
        copy_extensions(args.extensions, os.path.join(profile, "extensions", "norv-under-test"))
        env = dict(os.environ, INKSCAPE_PROFILE_DIR=profile, NORV_PROGRAM=args.norv,
                   INKSCAPE_DATADIR=data_folder_with_installed_norv(work, args.extensions),
                   NORV_UI_BACKEND="headless", NORV_SPOOLER="recording",
                   NORV_RECORDING_PRINTERS="Cutter",
                   # Inkscape runs the scripts with the python3 it finds first;
                   # inkex needs one with lxml and cssselect.
                   PATH=inkex_python_path(os.environ.get("PATH", "")))
        env.pop("NORV_UI_SCRIPT", None)
        env.pop("DISPLAY", None)
        try:
            check_timeout_ends_everything(work)
            {"plot": case_plot, "weed": case_weed, "text": case_text}[args.case](args, env, work)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
