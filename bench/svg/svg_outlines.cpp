// Writes what the host reads of an SVG file as SVG again: every page item as
// an unpainted outline, clipping groups as clip paths, one user unit per
// point. The conformance script renders it beside a renderer's drawing of
// the same file. Exit status 1 when the file is refused, with the reason on
// standard error.

#include <iostream>

#include "hostapp/svg_reader.h"
#include "hostapp/svg_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: svg_outlines FILE.svg\n";
    return 2;
  }
  try {
    const auto document =
        norv::hostapp::ReadSvgFile(argv[1], norv::hostapp::kDefaultMaxSvgFileBytes, false);
    for (const std::string& line : document->left_out) std::cerr << line << "\n";
    std::cout << norv::hostapp::WriteSvg(*document);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
