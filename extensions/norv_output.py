#!/usr/bin/env python3
# Save as > Norv cut (*.plt): the PLT file of the whole drawing, made by the
# plot tool with its stored settings and no dialog.
import json
import os

import inkex

from norv_inkscape import fail, run_norv


class NorvCut(inkex.OutputExtension):
    def save(self, stream):
        # No window, and the job kept in memory: saving a file never cuts.
        env = dict(os.environ, NORV_UI_BACKEND="headless", NORV_SPOOLER="recording")
        env.pop("NORV_UI_SCRIPT", None)
        proc = run_norv(["plot", self.options.input_file, "--json"], env=env)
        lines = proc.stdout.strip().splitlines()
        try:
            outcome = json.loads(lines[-1]) if lines else {}
        except ValueError:
            outcome = {}
        if proc.returncode != 0 or not outcome.get("plt"):
            fail(proc)
        with open(outcome["plt"], "rb") as plt:
            stream.write(plt.read())


if __name__ == "__main__":
    NorvCut().run()
