#!/usr/bin/env python3
# Extensions > Norv > Plot...: the plot tool on the selection; the document
# stays as it is.
import inkex

from norv_inkscape import fail, run_norv, selection_options, window_options, with_windows

# norv plot's exit for a run that sent only plotter commands (roll down, origin).
ONLY_COMMANDS = 3


class NorvPlot(inkex.EffectExtension):
    def effect(self):
        proc = run_norv(["plot", self.options.input_file] + selection_options(self.options.ids) +
                        window_options())
        if proc.returncode not in (0, ONLY_COMMANDS):
            # Closing the window without cutting is the user's choice, not a failure.
            if not (with_windows() and "nothing was cut" in proc.stderr):
                fail(proc)
        return False


if __name__ == "__main__":
    NorvPlot().run()
