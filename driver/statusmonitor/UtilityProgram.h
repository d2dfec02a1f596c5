#pragma once
// pravutil: the maker's utility program of the driver (data-file key
// "UtilModuleIEXE"). The driver starts it with "/FU" and an option file:
//
//   /U "n" /P "printer" /M "model" /D "driver"     maintenance operation n
//                                                   (1, 2, 3, 7, 9, 10, 11, 15)
//   /U "14" /P "printer" /RN "key" /FN "file"      writes the values of the
//                                                   machine registry key to the
//                                                   file, one "name=value" line
//                                                   each
//
// A maintenance operation is handed to the printer: a printer that
// answers status requests through its simulator records it in its state
// file ([Printer] "LastUtility"). The option file is removed once read.
// Exit code 0 when done, 1 when the printer or the key is missing, 2 for
// bad options.

#include <ostream>
#include <string>
#include <vector>

int RunUtilityProgram(const std::vector<std::string>& arguments, std::ostream& out, std::string* error);
