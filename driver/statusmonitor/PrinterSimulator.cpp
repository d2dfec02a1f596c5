/*
 * Plays a printer from a small text file and builds the bytes it would answer.
 * LoadSimulatedPrinter parses and checks the file into a SimulatedPrinter, and BuildStatusReply
 * encodes that as a binary, text or damaged reply. WriteSimulatorState produces a starting file
 * that the loader can read back. The tables of inks, words, states and errors are shared by
 * parsing, encoding and the name lookups, so a change to one shows in all of these.
 */
#include "driver/statusmonitor/PrinterSimulator.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/system/files/AtomicFile.h"

namespace {

// The place in this list becomes the low byte of the ink code, so reordering changes the replies.
// The search in LoadSimulatedPrinter counts to 14 and must follow the list's length.
constexpr const char* kInkKeys[] = {"BK", "CY", "MA", "YE", "LC", "LM", "DY", "PK", "MK", "LK", "RD", "BL", "CL", "LLK"};
constexpr const char* kWords[] = {"NA", "RE", "WE", "CI"};
// Runs parallel to kWords: the word at index i is sent as the mark at index i. The letters have
// codes above 100, so in a reply they cannot be taken for a level.
constexpr char kWordMarks[] = {'n', 'r', 'w', 'i'};

struct Named {
  const char* name;
  int code;
};
// Names are stored in lower case because FindNamed lowers only the text it looks for.
constexpr Named kStates[] = {{"error", 0x00}, {"busy", 0x02}, {"printing", 0x03}, {"ready", 0x04}, {"cleaning", 0x07}};
constexpr Named kErrors[] = {{"service", 0x01},   {"cover-open", 0x02}, {"paper-jam", 0x04},
                             {"ink-out", 0x05},   {"paper-out", 0x06},  {"tray-not-set", 0x1A}};

std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gives -1 for a name not in the table; no code is negative, so callers test for less than 0.
template <std::size_t N>
int FindNamed(const Named (&table)[N], const std::string& name) {
  for (const Named& n : table)
    if (Lower(name) == n.name) return n.code;
  return -1;
}

template <std::size_t N>
const char* NameOf(const Named (&table)[N], int code) {
  for (const Named& n : table)
    if (n.code == code) return n.name;
  return "unknown";
}

// Accepts digits only, so signs and blanks are refused. The limit of three characters is checked
// before std::stoi, which therefore cannot overflow: "007" gives 7, while "0075" is refused.
bool ParseInt(const std::string& text, int low, int high, int* value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 3) return false;
  *value = std::stoi(text);
  return *value >= low && *value <= high;
}

// Keeps the low byte only, so 0x0102 gives "02"; a two-byte ink code needs two calls.
std::string Hex2(int v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

// A record is a type byte, a length byte and the data, so data must stay within 255 bytes. For a
// loaded printer the limits on inks and serial ensure that.
void AddRecord(std::string* body, int type, const std::string& data) {
  *body += static_cast<char>(type);
  *body += static_cast<char>(data.size());
  *body += data;
}

// The positions of inks at or below the low mark, as warning codes.
std::vector<int> LowInkWarnings(const SimulatedPrinter& p) {
  std::vector<int> warnings;
  // Inks with a word have no level and are passed over, but still take up a position. With
  // LowInk=10 and the levels 75 and 10, the second ink gives 0x11. Stopping at 16 inks keeps the
  // codes within 0x10 to 0x1F.
  for (std::size_t i = 0; i < p.inks.size() && i < 16; ++i)
    if (p.inks[i].word.empty() && p.inks[i].level <= p.lowInk) warnings.push_back(0x10 + static_cast<int>(i));
  return warnings;
}

// The whole text of a state file; false with the system's reason when it
// cannot be opened or read (a folder, a read that fails), which the stream
// would otherwise take for its end. An empty file is a printer of the
// defaults, as an INI file without values is one.
bool ReadStateText(const std::string& path, std::string* text, std::string* reason) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *reason = std::strerror(errno);
    return false;
  }
  // Only a real read error throws. Reaching the end sets other flags and simply ends the loop.
  in.exceptions(std::ios::badbit);
  try {
    char block[4096];
    do {
      in.read(block, sizeof block);
      // Appended before the stream is tested, because the last, short read already fails it: 5000
      // bytes arrive as 4096 and then 904.
      text->append(block, static_cast<std::size_t>(in.gcount()));
    } while (in);
  } catch (const std::ios_base::failure& e) {
    *reason = e.code().message();
    return false;
  }
  return true;
}

}  // namespace

std::string SimulatorStatePath(const std::string& portFile) { return portFile + ".state"; }

bool LoadSimulatedPrinter(const std::string& path, SimulatedPrinter* printer, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::string text;
  std::string reason;
  if (!ReadStateText(path, &text, &reason)) return fail(reason);
  std::istringstream in(text);
  // Values are gathered in a local printer and copied out at the end, so a file that is refused
  // leaves the caller's printer as it was.
  SimulatedPrinter p;
  std::string section, line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // A semicolon starts a comment anywhere in a line, so no value can contain one; '#' does so
    // only at the start.
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Lower(line.substr(1, line.size() - 2));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return fail("line " + std::to_string(lineNumber) + " is not KEY=VALUE");
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    if (section == "printer") {
      const std::string k = Lower(key);
      if (k == "state") {
        if ((p.statusCode = FindNamed(kStates, value)) < 0) return fail("unknown state '" + value + "'");
      } else if (k == "error") {
        if (Lower(value) == "none") {
          p.errorCode = -1;
        } else if ((p.errorCode = FindNamed(kErrors, value)) < 0) {
          return fail("unknown error '" + value + "'");
        }
      } else if (k == "reply") {
        const std::string form = Lower(value);
        if (form != "binary" && form != "text" && form != "damaged") return fail("unknown reply form '" + value + "'");
        // Both flags are set each time, so a later Reply line fully replaces an earlier one.
        p.textReply = form == "text";
        p.damagedReply = form == "damaged";
      } else if (k == "serial") {
        if (value.size() > 40) return fail("serial number longer than 40 characters");
        p.serial = value;
      } else if (k == "lastutility") {
        if (!ParseInt(value, 0, 99, &p.lastUtility)) return fail("LastUtility '" + value + "' is not a utility number");
      } else if (k == "lowink") {
        if (!ParseInt(value, 0, 100, &p.lowInk)) return fail("LowInk '" + value + "' is not 0 to 100");
      } else {
        return fail("unknown key '" + key + "' in [Printer]");
      }
    } else if (section == "ink") {
      SimulatedInk ink;
      ink.key = key;
      int place = -1;
      for (int i = 0; i < 14; ++i)
        if (Lower(key) == Lower(kInkKeys[i])) place = i;
      if (place < 0) return fail("unknown ink '" + key + "'");
      // BK is at place 0 and gets 0x0100, MA at place 2 gets 0x0102.
      ink.code = 0x0100 + place;
      bool word = false;
      // Words are matched in capitals only, unlike ink keys and state names; "na" goes on to
      // ParseInt and is refused.
      for (const char* w : kWords)
        if (value == w) word = true;
      if (word)
        ink.word = value;
      else if (!ParseInt(value, 0, 100, &ink.level))
        return fail("ink " + key + " '" + value + "' is not 0 to 100, NA, RE, WE or CI");
      // With at most 32 inks the ink record takes 1 + 32 * 3 = 97 bytes, which fits its length
      // byte.
      if (p.inks.size() == 32) return fail("more than 32 inks");
      p.inks.push_back(ink);
    } else {
      return fail("line " + std::to_string(lineNumber) + " is outside [Printer] and [Ink]");
    }
  }
  // Checked after the whole file is read, so State and Error may come in either order. An Error
  // beside any other state is accepted but dropped, so it never reaches the reply.
  if (p.statusCode == 0 && p.errorCode < 0) return fail("State=error needs an Error");
  if (p.statusCode != 0) p.errorCode = -1;
  *printer = p;
  return true;
}

// Order matters little to the caller but the form does: damagedReply is tested first, then
// textReply, and binary is what remains.
std::string BuildStatusReply(const SimulatedPrinter& p) {
  if (p.damagedReply) return std::string("@BDC ST2\r\n") + std::string(2, '\0');
  const std::vector<int> warnings = LowInkWarnings(p);
  if (p.textReply) {
    std::string text = "@BDC ST\r\nST:" + Hex2(p.statusCode) + ";";
    if (p.errorCode >= 0) text += "ER:" + Hex2(p.errorCode) + ";";
    if (!warnings.empty()) {
      text += "WR:";
      for (std::size_t i = 0; i < warnings.size(); ++i) text += (i ? "," : "") + Hex2(warnings[i]);
      text += ";";
    }
    if (!p.inks.empty()) {
      text += "IQ:";
      // Each ink takes two characters with no separator, either the level in hex (75 is "4B") or
      // the word itself. The codes under INK follow in the same order.
      for (const SimulatedInk& ink : p.inks) text += ink.word.empty() ? Hex2(ink.level) : ink.word;
      text += ";INK:";
      for (const SimulatedInk& ink : p.inks) text += Hex2(ink.code >> 8) + Hex2(ink.code) + ",";
      text += ";";
    }
    return text + "\f";
  }
  std::string body;
  AddRecord(&body, 1, std::string(1, static_cast<char>(p.statusCode)));
  if (p.errorCode >= 0) AddRecord(&body, 2, std::string(1, static_cast<char>(p.errorCode)));
  if (!warnings.empty()) {
    std::string codes;
    for (int w : warnings) codes += static_cast<char>(w);
    AddRecord(&body, 4, codes);
  }
  if (!p.inks.empty()) {
    std::string entries(1, '\3');
    for (const SimulatedInk& ink : p.inks) {
      char mark = static_cast<char>(ink.level);
      for (int i = 0; i < 4; ++i)
        if (ink.word == kWords[i]) mark = kWordMarks[i];
      entries += static_cast<char>(ink.code >> 8);
      entries += static_cast<char>(ink.code & 0xFF);
      entries += mark;
    }
    AddRecord(&body, 15, entries);
  }
  if (!p.serial.empty()) AddRecord(&body, 31, p.serial);
  // The length counts its own two bytes and is sent low byte first. A ready printer with only
  // BK=75 has a state record of 3 bytes and an ink record of 6, so the total is 11, sent as 0B 00.
  const std::size_t total = body.size() + 2;
  std::string reply = "@BDC ST2\r\n";
  reply += static_cast<char>(total & 0xFF);
  reply += static_cast<char>(total >> 8);
  return reply + body;
}

// Keys and levels are written as given; a wrong one is noticed only when LoadSimulatedPrinter
// reads the file. [Ink] comes last so that the lines added by the loop fall into it.
bool WriteSimulatorState(const std::string& path, const std::vector<std::pair<std::string, int>>& inks,
                         std::string* error) {
  std::ostringstream text;
  text << "; The simulated printer of this port: edit the values to change what\n"
          "; it answers to a status request.\n"
          "[Printer]\n"
          "State=ready\n"
          "Error=none\n"
          "Reply=binary\n"
          "LowInk=10\n"
          "[Ink]\n";
  for (const auto& [key, level] : inks) text << key << "=" << level << "\n";
  const DWORD result = ReplaceFileContents(path, text.str());
  if (result != 0 && error) *error = path + ": cannot be written (error " + std::to_string(result) + ")";
  return result == 0;
}

// A code that is not in the table gives "unknown", never null, and the text needs no freeing.
const char* StatusCodeName(int statusCode) { return NameOf(kStates, statusCode); }
const char* ErrorCodeName(int errorCode) { return NameOf(kErrors, errorCode); }
