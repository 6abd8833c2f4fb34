#!/usr/bin/env python3
# Extensions > Norv > Time and price...: the cutting time and price of the
# selection; the document stays as it is.
import inkex

from norv_inkscape import fail, run_norv, selection_options, window_options


class NorvTime(inkex.EffectExtension):
    def effect(self):
        proc = run_norv(["time", self.options.input_file] + selection_options(self.options.ids) +
                        window_options())
        if proc.returncode != 0:
            fail(proc)
        return False


if __name__ == "__main__":
    NorvTime().run()
