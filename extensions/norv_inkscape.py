# Shared by the Norv extensions: finds the norv program, passes Inkscape's
# selection on as --select and turns norv's exit into what Inkscape shows.
import os
import shutil
import subprocess

import inkex
from inkex import command

# How long Inkscape may take to turn a drawing's text into paths.
CONVERT_SECONDS = 300

HERE = os.path.dirname(os.path.abspath(__file__))


def norv_program():
    """NORV_PROGRAM, else the norv of the installation these files belong to, else PATH."""
    given = os.environ.get("NORV_PROGRAM")
    if given:
        return given
    # An installation puts these files into PREFIX/share/inkscape/extensions/norv.
    installed = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", "bin", "norv"))
    if os.access(installed, os.X_OK):
        return installed
    found = shutil.which("norv")
    if found:
        return found
    raise inkex.AbortExtension(
        "The norv program was not found: install the norv package or set NORV_PROGRAM.")


def with_windows():
    """The dialogs are real windows unless NORV_UI_BACKEND=headless asks otherwise."""
    if os.environ.get("NORV_UI_BACKEND", "") == "headless":
        return False
    return bool(os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"))


def window_options():
    return ["--gui"] if with_windows() else []


def selection_options(ids):
    """Every selected object by its id; nothing selected means the whole drawing."""
    # Quoted, so that an id holding a comma stays one id.
    quoted = ['"' + i.replace('"', '""') + '"' for i in ids]
    return ["--select", ",".join(quoted)] if ids else []


def run_norv(args, env=None):
    """Runs norv to its end; its output is returned, never shown on the way,
    except what reading the drawing left out, which Inkscape shows when the
    extension ends."""
    try:
        proc = subprocess.run([norv_program()] + args, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, env=env, check=False)
    except OSError as error:
        raise inkex.AbortExtension(f"norv could not be started: {error}") from error
    report_left_out(proc.stderr)
    return proc


def report_left_out(stderr):
    """The lines of norv's report of what it left out of the drawing."""
    lines = stderr.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("norv: ") and "of the artwork left out" in line:
            block = [line[len("norv: "):]]
            for more in lines[i + 1:]:
                if not more.startswith("  "):
                    break
                block.append(more.strip())
            inkex.errormsg("\n".join(block))
            return


def fail(proc):
    """Stops the extension with what norv said."""
    text = (proc.stderr.strip() or proc.stdout.strip() or
            f"norv ended with status {proc.returncode}")
    raise inkex.AbortExtension(text)


def add_text_option(arg_parser):
    """The dialog's "Convert text to paths", ticked unless the user unticks it."""
    arg_parser.add_argument("--text_to_paths", type=inkex.Boolean, default=True)


def has_text(svg_file):
    with open(svg_file, "rb") as stream:
        data = stream.read()
    return b"<text" in data or b"flowRoot" in data or b":text" in data


def drawing_for_norv(svg_file, folder, convert):
    """The file norv reads: with `convert`, a copy in `folder` whose text and
    flowed text Inkscape's own object-to-path has turned into paths, so that
    typed lettering is cut as it looks; the document itself keeps its text."""
    if not convert or not has_text(svg_file):
        return svg_file
    copy = os.path.join(folder, "text-as-paths.svg")
    program = shutil.which(command.INKSCAPE_EXECUTABLE_NAME) or command.INKSCAPE_EXECUTABLE_NAME
    actions = ("select-by-selector:text,flowRoot;object-to-path;"
               f"export-filename:{copy};export-do")
    try:
        proc = subprocess.run([program, "--actions=" + actions, svg_file],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=CONVERT_SECONDS, check=False)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise inkex.AbortExtension(f"The text could not be converted to paths: {error}") from error
    if proc.returncode != 0 or not os.path.isfile(copy):
        raise inkex.AbortExtension("The text could not be converted to paths: " +
                                   (proc.stderr.strip() or f"inkscape ended with {proc.returncode}"))
    return copy


def show_messages(proc):
    """What norv said on the way (warnings such as text it could only see as a
    box, a job larger than the media) goes to Inkscape's message window; what
    libraries print on their own does not."""
    lines = [line for line in proc.stderr.splitlines()
             if line.startswith("Norv: ") or line.startswith("norv: ")]
    if lines:
        inkex.errormsg("\n".join(lines))
