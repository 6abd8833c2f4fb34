#!/usr/bin/env python3
# Extensions > Norv > Weeding lines...: the weeding dialog on the selection;
# what "Apply result" creates comes back as a new layer of the document.
import os
import tempfile

import inkex

from norv_inkscape import (add_text_option, drawing_for_norv, fail, run_norv, selection_options,
                           show_messages, window_options)

INKSCAPE_NS = "http://www.inkscape.org/namespaces/inkscape"
LAYER_LABEL = "Weeding lines"


def weeding_layer(root):
    """The layer norv weed added: the last child of the root."""
    children = list(root)
    layer = children[-1] if children else None
    if (layer is None or layer.get(f"{{{INKSCAPE_NS}}}groupmode") != "layer" or
            layer.get(f"{{{INKSCAPE_NS}}}label") != LAYER_LABEL):
        raise inkex.AbortExtension(f"norv wrote no layer \"{LAYER_LABEL}\"")
    return layer


class NorvWeed(inkex.EffectExtension):
    def add_arguments(self, pars):
        add_text_option(pars)

    def effect(self):
        with tempfile.TemporaryDirectory(prefix="norv-weed-") as folder:
            drawing = drawing_for_norv(self.options.input_file, folder,
                                       self.options.text_to_paths)
            result = os.path.join(folder, "weeded.svg")
            proc = run_norv(["weed", drawing] + selection_options(self.options.ids) +
                            ["-o", result] + window_options())
            if proc.returncode != 0:
                # The dialog closed without "Apply result": nothing to bring back.
                if "created no paths" in proc.stderr:
                    return False
                fail(proc)
            with open(result, "rb") as stream:
                weeded = inkex.load_svg(stream)
        # Only the new layer joins the document, whose text stays text; the
        # change is one step for Edit > Undo.
        self.document.getroot().append(weeding_layer(weeded.getroot()))
        show_messages(proc)
        return True


if __name__ == "__main__":
    NorvWeed().run()
