#!/usr/bin/env python3
# Extensions > Norv > Plot...: the plot tool on the selection; the document
# stays as it is.
import tempfile

import inkex

from norv_inkscape import (add_text_option, drawing_for_norv, fail, run_norv, selection_options,
                           show_messages, window_options, with_windows)

# norv plot's exit for a run that sent only plotter commands (roll down, origin).
ONLY_COMMANDS = 3


class NorvPlot(inkex.EffectExtension):
    def add_arguments(self, pars):
        add_text_option(pars)

    def effect(self):
        with tempfile.TemporaryDirectory(prefix="norv-plot-") as folder:
            drawing = drawing_for_norv(self.options.input_file, folder,
                                       self.options.text_to_paths)
            proc = run_norv(["plot", drawing] + selection_options(self.options.ids) +
                            window_options())
        if proc.returncode not in (0, ONLY_COMMANDS):
            # Closing the window without cutting is the user's choice, not a failure.
            if not (with_windows() and "nothing was cut" in proc.stderr):
                fail(proc)
            return False
        show_messages(proc)
        return False


if __name__ == "__main__":
    NorvPlot().run()
