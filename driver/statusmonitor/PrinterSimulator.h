#pragma once
// The printer simulator: what our file-port printer answers to a status
// request. A printer whose port is a file keeps its state in a small INI
// text file beside it (the port file's name with ".state" added), which a
// test or a user edits by hand:
//
//   [Printer]
//   State=ready          ready, busy, printing, cleaning or error
//   Error=tray-not-set   with State=error: paper-out, paper-jam, ink-out,
//                        cover-open, tray-not-set or service
//   Reply=binary         binary ("@BDC ST2"), text ("@BDC ST") or damaged
//                        (a binary reply that holds no record, as a
//                        printer answering garbage sends)
//   Serial=DJ1-000123    optional
//   LowInk=10            inks at or below this level are reported low
//   LastUtility=2        the last maintenance operation asked of it
//   [Ink]                the inks in the printer's order
//   BK=75                a level 0 to 100, or NA, RE, WE or CI
//
// Ink keys are the colour keys of the driver's ink information (BK, CY,
// MA, YE, LC, LM, DY, PK, MK, LK, RD, BL, CL, LLK); the reply's ink code
// is 0x0100 plus the key's place in that list, so black has a low byte of
// 0. A low ink is reported as warning 0x10 + its position - 1.

#include <string>
#include <vector>

struct SimulatedInk {
  std::string key;
  int code = 0;      // the reply's ink code
  int level = 0;     // 0 to 100 when word is empty
  std::string word;  // NA, RE, WE or CI
};

struct SimulatedPrinter {
  int statusCode = 4;
  int errorCode = -1;  // -1: none
  bool textReply = false;
  bool damagedReply = false;
  std::string serial;
  int lowInk = 10;
  int lastUtility = 0;
  std::vector<SimulatedInk> inks;
};

// The state file of a port file.
std::string SimulatorStatePath(const std::string& portFile);

// Reads a state file; false with the reason ("x.state: unknown state
// 'sleepy'") when it cannot be read or holds a value it does not know.
bool LoadSimulatedPrinter(const std::string& path, SimulatedPrinter* printer, std::string* error);

// The status reply the printer gives, header line included.
std::string BuildStatusReply(const SimulatedPrinter& printer);

// Writes a state file for a ready printer with these inks and levels
// (written whole to a temporary file, then renamed).
bool WriteSimulatorState(const std::string& path, const std::vector<std::pair<std::string, int>>& inks,
                         std::string* error);

// The names of states and errors, for the monitor's report.
const char* StatusCodeName(int statusCode);
const char* ErrorCodeName(int errorCode);
