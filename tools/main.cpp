// grainfall-author: authoring commands, validation and the solver for the
// game's boards and level lists.
#include <iostream>
#include <string>
#include <vector>

#include "platform/storage/StandardOutput.h"
#include "tools/AuthorTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return gf::StandardOutput::Finish("grainfall-author", gf::AuthorTool::Run(args, std::cout, std::cerr));
}
