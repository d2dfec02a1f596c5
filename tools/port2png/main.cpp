/*
 * Passes the arguments, without the program's name, to RunPort2Png.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/port2png/Port2Png.h"

int main(int argc, char** argv) {
  return RunPort2Png(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
