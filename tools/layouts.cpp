// Writes COUNT small movies, OUTDIR/layout-SEED.swf for seeds SEED to
// SEED+COUNT-1, each one frame script laid out as compilers lay out switches,
// loops, if/else chains, registers and functions (tools/script_layouts.h).
// --without NAME,... leaves layouts out (the names are in script_layouts.h).
// --crossings writes instead the movies of the crossings SEED to
// SEED+COUNT-1 of a value used later than it is computed, each alone (there
// are LayoutWriter::kCrossings).
// tools/layout_oracle.sh runs them through the probe and the meaning oracle.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "runtime/hooks.h"
#include "script_layouts.h"

int main(int argc, char** argv) {
  std::set<std::string> without;
  bool crossings = false;
  if (argc == 5 && std::string(argv[4]) == "--crossings") {
    crossings = true;
  } else if (argc == 6 && std::string(argv[4]) == "--without") {
    std::stringstream names(argv[5]);
    for (std::string name; std::getline(names, name, ',');) without.insert(name);
  } else if (argc != 4) {
    std::fprintf(stderr, "usage: quintra-layouts SEED COUNT OUTDIR [--without NAME,... | --crossings]\n");
    return 2;
  }
  const unsigned long seed = std::strtoul(argv[1], nullptr, 10);
  const unsigned long count = std::strtoul(argv[2], nullptr, 10);
  const std::filesystem::path dir = argv[3];
  std::filesystem::create_directories(dir);
  quintra::HeadlessHooks hooks;
  quintra::SetHooks(&hooks);
  for (unsigned long k = 0; k < count; ++k) {
    const uint32_t s = static_cast<uint32_t>(seed + k);
    if (crossings && s >= quintra::layouts::LayoutWriter::kCrossings) break;
    const std::vector<uint8_t> movie =
        crossings ? quintra::layouts::CrossingMovie(s) : quintra::layouts::LayoutMovie(s, without);
    const std::filesystem::path file = dir / ("layout-" + std::to_string(s) + ".swf");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
