#!/usr/bin/env python3
# Extensions > Norv > Weeding lines...: the weeding dialog on the selection;
# what "Apply result" creates comes back as a new layer of the document.
import os
import tempfile

import inkex

from norv_inkscape import fail, run_norv, selection_options, window_options


class NorvWeed(inkex.EffectExtension):
    def effect(self):
        with tempfile.TemporaryDirectory(prefix="norv-weed-") as folder:
            result = os.path.join(folder, "weeded.svg")
            proc = run_norv(["weed", self.options.input_file] +
                            selection_options(self.options.ids) + ["-o", result] +
                            window_options())
            if proc.returncode != 0:
                # The dialog closed without "Apply result": nothing to bring back.
                if "created no paths" in proc.stderr:
                    return False
                fail(proc)
            # The whole document comes back, so Inkscape records one undo step.
            with open(result, "rb") as stream:
                self.document = inkex.load_svg(stream)
        return True


if __name__ == "__main__":
    NorvWeed().run()
