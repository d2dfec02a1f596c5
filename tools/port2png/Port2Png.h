#pragma once
// port2png: the sheets of a port file's printer data (or of a capture of
// it) written as PNG pictures, one a sheet: PREFIX-1.png, PREFIX-2.png...
//   port2png [--square] [-o PREFIX] PORTFILE
// Without -o the pictures are named after the port file. Each picture is
// written to a temporary file and renamed when it is complete, with the
// sheet's two resolutions in it; --square first scales a sheet whose two
// resolutions differ (1440 x 720 dpi) to square pixels.

#include <ostream>
#include <string>
#include <vector>

#include "driver/output/PortDecoder.h"

// Runs the tool; answers its exit code (0 success, 1 failure, 2 usage).
int RunPort2Png(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The sheet at the smaller of its two resolutions both ways, the denser
// axis averaged down; a sheet whose resolutions agree is answered as it is.
PortSheet SquarePixels(const PortSheet& sheet);
