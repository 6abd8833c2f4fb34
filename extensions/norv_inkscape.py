# Shared by the Norv extensions: finds the norv program, passes Inkscape's
# selection on as --select and turns norv's exit into what Inkscape shows.
import os
import shutil
import subprocess

import inkex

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
    return ["--select", ",".join(ids)] if ids else []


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
