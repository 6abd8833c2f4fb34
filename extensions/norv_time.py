#!/usr/bin/env python3
# Extensions > Norv > Time and price...: the cutting time and price of the
# selection; the document stays as it is.
import tempfile

import inkex

from norv_inkscape import (add_text_option, drawing_for_norv, fail, run_norv, selection_options,
                           show_messages, window_options)


class NorvTime(inkex.EffectExtension):
    def add_arguments(self, pars):
        add_text_option(pars)

    def effect(self):
        with tempfile.TemporaryDirectory(prefix="norv-time-") as folder:
            drawing = drawing_for_norv(self.options.input_file, folder,
                                       self.options.text_to_paths)
            proc = run_norv(["time", drawing] + selection_options(self.options.ids) +
                            window_options())
        if proc.returncode != 0:
            fail(proc)
        show_messages(proc)
        return False


if __name__ == "__main__":
    NorvTime().run()
