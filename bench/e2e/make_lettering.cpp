// Writes generated lettering as SVG to standard output:
//   make_lettering LETTERS [PER_ROW [SEED]]
//   make_lettering --one-path BYTES
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "bench/e2e/lettering_svg.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--one-path") == 0) {
    std::cout << norv::bench::OnePathSvg(std::atoll(argv[2]));
    return 0;
  }
  if (argc < 2) {
    std::cerr << "usage: make_lettering LETTERS [PER_ROW [SEED]] | --one-path BYTES\n";
    return 2;
  }
  norv::bench::LetteringOptions options;
  options.letters = std::atoll(argv[1]);
  if (argc >= 3) options.per_row = std::atoi(argv[2]);
  if (argc >= 4) options.seed = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  // Layout counts the letters of a row up from 1 and tests for equality, so a PER_ROW below 1
  // would not end a row. atoi gives 0 for text that is no number, so a mistyped PER_ROW is refused
  // here too, while 0 letters gives an empty document.
  if (options.letters < 0 || options.per_row < 1) {
    std::cerr << "make_lettering: LETTERS must be ≥ 0 and PER_ROW ≥ 1\n";
    return 2;
  }
  std::cout << norv::bench::LetteringSvg(options);
  return 0;
}
