#pragma once
// What a printer's status reply says, in the words the monitor shows: its
// state, its error and each ink's level. The terminal report and the
// monitor's window are both made from it.

#include <string>
#include <vector>

struct InkReport {
  std::string key;     // the ink's key in the reply ("BK", "CY"...)
  int level = -1;      // percent, or -1 when the printer gives none
  std::string absent;  // "not installed", "not recognised" or "unknown" when there is no level
  bool low = false;
};

struct StatusReport {
  bool readable = false;  // false: the reply cannot be read, nothing else is set
  std::string state;      // "ready", "printing", "error"...
  std::string error;      // empty when the printer reports none
  std::vector<InkReport> inks;
};

StatusReport ReadStatusReport(const std::string& reply);

// The long name of an ink key ("BK" is "Black"); the key itself when it is
// not known.
std::string InkName(const std::string& key);
