#!/usr/bin/env python3
# Save as > Norv cut (*.plt): the PLT file of the whole drawing, made by the
# plot tool with its stored settings and no dialog.
import os
import tempfile

import inkex

from norv_inkscape import fail, run_norv


class NorvCut(inkex.OutputExtension):
    def save(self, stream):
        # No window, and the job written to a file of this save only: saving
        # never cuts, whatever the printer's settings (norv plot --save-plt
        # sends nothing on), and another run's job never lands here.
        env = dict(os.environ, NORV_UI_BACKEND="headless")
        env.pop("NORV_UI_SCRIPT", None)
        with tempfile.TemporaryDirectory(prefix="norv-save-") as folder:
            job = os.path.join(folder, "job.plt")
            proc = run_norv(["plot", self.options.input_file, "--save-plt", job], env=env)
            if proc.returncode != 0 or not os.path.isfile(job):
                fail(proc)
            with open(job, "rb") as plt:
                stream.write(plt.read())


if __name__ == "__main__":
    NorvCut().run()
