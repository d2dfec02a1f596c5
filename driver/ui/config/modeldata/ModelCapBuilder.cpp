/*
 * Compiles a line-oriented text description of a printer model into one binary file image. Build
 * walks the source a line at a time: the first word picks an entry of the RecordTypes table, and
 * SetField writes each following name=value pair into that record's zero-filled byte buffer. The
 * finished rows are collected in lists by kind. Only after the last line are the row counts stored
 * and the blocks joined in a fixed order, with their offsets patched into the file header. The
 * first error ends the build with an empty result and a message naming the line.
 */
#include "driver/ui/config/modeldata/ModelCapBuilder.h"

#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// How a field is stored: little-endian integers of 1, 2 or 4 bytes, signed or unsigned, or a run
// of single bytes whose length comes from the value given.
enum class Kind { I8, U8, I16, U16, I32, U32, Bytes };

struct Field {
  Kind kind;
  std::size_t offset;
};

// A readable name for a place in a record. The name is a bare pointer, so its text must outlive
// the table of record types.
struct Alias {
  const char* name;
  Kind kind;
  std::size_t offset;
};

// One kind of source line. The size is the exact number of bytes that a row takes in the output,
// so changing it shifts everything written after that row.
struct RecordType {
  const char* name;
  std::size_t size;
  std::vector<Alias> aliases;
};

// A print-mode row: its head, then the same fields in each of its three
// colour-mode blocks, which start at 56 (colour), 120 (monochrome) and 184
// (the third colour mode) and are named with the prefixes c_, m_ and t_.
std::vector<Alias> Mode240Aliases() {
  std::vector<Alias> aliases = {
      {"quality", Kind::I16, 0},        {"quality_row", Kind::I16, 4},  {"code2", Kind::I16, 6},
      {"media", Kind::I32, 12},         {"sources", Kind::U32, 16},     {"flags20", Kind::U32, 20},
      {"flags", Kind::U32, 24},         {"res_x", Kind::U16, 32},       {"res_y", Kind::U16, 34},
      {"colours", Kind::U16, 40},       {"quality_colour", Kind::I16, 42}, {"quality_mono", Kind::I16, 44},
      {"quality_third", Kind::I16, 46}};
  struct BlockField {
    const char* name;
    Kind kind;
    std::size_t offset;
  };
  static const BlockField kBlock[] = {
      {"option", Kind::I16, 0},       {"pair0", Kind::I16, 2},        {"pair1", Kind::I16, 4},
      {"flag8", Kind::I16, 6},        {"word8", Kind::I16, 8},        {"choices", Kind::U16, 10},
      {"adjust_flags", Kind::U16, 14}, {"adjust", Kind::I16, 16},     {"value0", Kind::U16, 22},
      {"value2", Kind::U16, 24},      {"value1", Kind::U16, 26},      {"value3", Kind::U16, 28},
      {"value6", Kind::U16, 30},      {"value7", Kind::U16, 32},      {"choice_word", Kind::U16, 40}};
  static const std::pair<const char*, std::size_t> kBlocks[] = {{"c_", 56}, {"m_", 120}, {"t_", 184}};
  // The list has to be complete before c_str() is taken: a push_back that reallocates could move
  // short strings and leave earlier pointers dangling.
  static std::vector<std::string> names;  // the aliases point into it for the program's life
  if (names.empty()) {
    for (const auto& [prefix, start] : kBlocks)
      for (const BlockField& f : kBlock) names.push_back(std::string(prefix) + f.name);
  }
  std::size_t n = 0;
  // This walks the blocks and fields in the same order as the loop that made the names, because n
  // pairs them by position alone. For instance, m_adjust gets offset 120 + 16 = 136.
  for (const auto& [prefix, start] : kBlocks)
    for (const BlockField& f : kBlock) aliases.push_back({names[n++].c_str(), f.kind, start + f.offset});
  return aliases;
}

// Named fields of each record. Fields that no reader gives a meaning stay
// reachable through their type and offset.
const std::vector<RecordType>& RecordTypes() {
  // Built on first use and constant from then on, so pointers to its elements, such as those
  // FindType hands out, stay valid. The mode entry has no alias for group because SetField takes
  // that name before it looks here.
  static const std::vector<RecordType> types = {
      {"model", modelcap::kModelBlockSize,
       {{"version", Kind::U16, 2},       {"value12", Kind::U32, 12},     {"flags20", Kind::U32, 20},
        {"flags24", Kind::U32, 24},      {"flags28", Kind::U32, 28},     {"flags32", Kind::U32, 32},
        {"ink_word", Kind::U32, 36},     {"flags40", Kind::U32, 40},     {"value62", Kind::U16, 62},
        {"value64", Kind::I16, 64},      {"value66", Kind::I16, 66},     {"flags72", Kind::U32, 72},
        {"byte76", Kind::U8, 76},        {"byte77", Kind::U8, 77},       {"byte78", Kind::U8, 78},
        {"model_bytes", Kind::Bytes, 80}, {"colour_index", Kind::Bytes, 96}, {"value112", Kind::U16, 112},
        {"default_inkset", Kind::U16, 114}, {"ink_mask", Kind::U32, 116}, {"byte121", Kind::U8, 121},
        {"flags122", Kind::U16, 122},    {"job_main", Kind::U16, 4},     {"job_media", Kind::U16, 6},
        {"job_block", Kind::U16, 8},     {"job_adjust", Kind::U16, 10},  {"adjust_mode", Kind::U32, 16},
        {"job_inkset", Kind::U16, 68},   {"job_extra", Kind::U16, 70},   {"job_ht", Kind::U16, 90},
        {"job_colour", Kind::U16, 92},   {"job_brs", Kind::U32, 124}}},
      {"count", modelcap::kCountRecordSize, {{"version", Kind::U16, 0}, {"k4", Kind::U16, 8}, {"k5", Kind::U16, 10}}},
      {"inkset", modelcap::kInkSetRowSize, {{"codes", Kind::Bytes, modelcap::kInkSetCodes}}},
      {"mode", modelcap::kModeRowSize,
       {{"code", Kind::I16, 0},          {"preset", Kind::I16, 2},       {"quality", Kind::I16, 6},
        {"media", Kind::I32, 8},         {"colour", Kind::I16, 12},      {"adjustment", Kind::U16, 16},
        {"value18", Kind::U16, 18},      {"value22", Kind::U16, 22},     {"sources", Kind::U32, 96},
        {"flags100", Kind::U32, 100},    {"flags108", Kind::U32, 108},   {"kind", Kind::I16, 124}}},
      {"paper", 56,
       {{"size", Kind::I16, 0},          {"text", Kind::I16, 2},         {"measure", Kind::U16, 4},
        {"class", Kind::U16, 6},
        {"width", Kind::I32, 8},         {"height", Kind::I32, 12},      {"sources", Kind::U32, 16},
        {"flags20", Kind::U32, 20},      {"flags24", Kind::U32, 24},     {"frame", Kind::I16, 28},
        {"frame2", Kind::I16, 30},       {"job_frame", Kind::I16, 32},   {"job_frame1", Kind::I16, 34},
        {"job_frame2", Kind::I16, 36},   {"job_frame3", Kind::I16, 38},  {"job_frame4", Kind::I16, 40},
        {"word48", Kind::U16, 48}}},
      {"frame", 16, {{"left", Kind::I32, 0}, {"top", Kind::I32, 4}, {"right", Kind::I32, 8}, {"bottom", Kind::I32, 12}}},
      {"source", 64,
       {{"number", Kind::I16, 0},        {"code", Kind::I16, 2},         {"flags", Kind::U32, 8},
        {"flags2", Kind::U32, 12},       {"max_width", Kind::I32, 32},   {"max_length", Kind::I32, 36},
        {"min_width", Kind::I32, 40},    {"min_length", Kind::I32, 44},  {"print_width", Kind::I32, 48},
        {"area_width", Kind::I32, 56},   {"area_length", Kind::I32, 60}}},
      {"table4", 16, {{"word0", Kind::I16, 0}, {"word2", Kind::I16, 2}, {"flags4", Kind::U32, 4}}},
      {"quality", 8, {{"code", Kind::I16, 0}}},
      {"media", 48,
       {{"id", Kind::I32, 0},            {"sources", Kind::U32, 4},      {"flags", Kind::U32, 8},
        {"flags12", Kind::U32, 12},      {"code", Kind::I16, 16}}},
      {"table7", 8, {{"word0", Kind::I16, 0}, {"word2", Kind::I16, 2}, {"word4", Kind::I16, 4}}},
      {"mode240", 240, Mode240Aliases()},
      {"lfp", modelcap::kLfpHeaderSize, {{"word2", Kind::U16, 2}, {"value", Kind::U32, 4}}},
      {"lfprow", modelcap::kLfpRowSize, {{"word0", Kind::U16, 0}, {"word2", Kind::U16, 2}, {"length", Kind::I32, 4}}},
  };
  return types;
}

// Bytes has no fixed width and yields 0; SetField deals with that kind before it asks for a width.
std::size_t Width(Kind k) {
  switch (k) {
    case Kind::I8:
    case Kind::U8: return 1;
    case Kind::I16:
    case Kind::U16: return 2;
    case Kind::I32:
    case Kind::U32: return 4;
    case Kind::Bytes: return 0;
  }
  return 0;
}

// Reads the part before the '@' in a raw field name. The match is exact and case-sensitive, and *k
// is left alone when it fails.
bool ParseKind(std::string_view s, Kind* k) {
  static const std::map<std::string_view, Kind> kinds = {{"i8", Kind::I8},   {"u8", Kind::U8},   {"i16", Kind::I16},
                                                         {"u16", Kind::U16}, {"i32", Kind::I32}, {"u32", Kind::U32},
                                                         {"bytes", Kind::Bytes}};
  auto it = kinds.find(s);
  if (it == kinds.end()) return false;
  *k = it->second;
  return true;
}

// Accepts decimal or 0x hexadecimal with an optional leading minus, so "-0x10" gives -16. A
// leading zero does not mean octal: "010" is ten. *out is written only on success.
bool ParseNumber(std::string_view s, long long* out) {
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  int base = 10;
  // Longer than two characters means that a bare "0x" stays decimal, where parsing stops at the
  // 'x' and the word is refused.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The whole word must be used up, so "12k" fails instead of reading as 12. A number too big for
  // 64 bits is caught through ec.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return false;
  *out = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return true;
}

// Tests the value against the field's own signedness, so that the narrowing casts in SetField lose
// nothing. All bits set is written as 0xFFFF in a u16 but as -1 in an i16; the other spelling is
// refused in each case.
bool InRange(Kind k, long long v) {
  switch (k) {
    case Kind::I8: return v >= -128 && v <= 127;
    case Kind::U8: return v >= 0 && v <= 0xFF;
    case Kind::I16: return v >= -32768 && v <= 32767;
    case Kind::U16: return v >= 0 && v <= 0xFFFF;
    case Kind::I32: return v >= INT32_MIN && v <= INT32_MAX;
    case Kind::U32: return v >= 0 && v <= UINT32_MAX;
    case Kind::Bytes: return false;
  }
  return false;
}

// Every row count of the file is 16 bits wide.
constexpr std::size_t kMostRows = 0xFFFF;

// The next blank-separated word of a line from `*at`; empty at its end.
std::string_view NextWord(std::string_view line, std::size_t* at) {
  // Counting '\r' as a blank lets sources with CRLF line ends parse like those with plain LF.
  constexpr std::string_view kBlanks = " \t\r\v\f";
  // Both searches give npos when nothing is found. Clamping to the line's size turns that into an
  // empty word at the end, which is how callers know to stop.
  const std::size_t start = std::min(line.find_first_not_of(kBlanks, *at), line.size());
  const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
  *at = end;
  return line.substr(start, end - start);
}

// A word of the source as a message quotes it: its start when it is long,
// so that a message stays one short line whatever the source holds.
std::string Quoted(std::string_view word) {
  constexpr std::size_t kShown = 40;
  return word.size() <= kShown ? std::string(word) : std::string(word.substr(0, kShown)) + "...";
}

// A record being filled. Its bytes are already in output form, sized by the type and zeroed
// beforehand, so a field that the source leaves out is written as zero.
struct Record {
  const RecordType* type;
  std::vector<std::uint8_t> bytes;
  // Stays 0 until a group field is read, which lets Build detect a mode row that lacks one.
  int group = 0;  // mode rows only
};

// Parses "name=value" into the record; returns an error text or "".
std::string SetField(Record& rec, std::string_view name, std::string_view value) {
  // The group is not part of the row's bytes. It only chooses which of the three mode lists the
  // row joins.
  if (rec.type->name == std::string_view("mode") && name == "group") {
    long long g = 0;
    if (!ParseNumber(value, &g) || g < 1 || g > 3) return "group must be 1, 2 or 3";
    rec.group = static_cast<int>(g);
    return "";
  }
  Field f{};
  // A name with '@' addresses the record directly as kind@offset: "u16@0x12=5" stores 5 in bytes
  // 18 and 19. It works for every record type and needs no alias.
  const auto at = name.find('@');
  bool found = false;
  if (at != std::string_view::npos) {
    long long off = 0;
    if (!ParseKind(name.substr(0, at), &f.kind) || !ParseNumber(name.substr(at + 1), &off) || off < 0)
      return "bad field '" + Quoted(name) + "'";
    f.offset = static_cast<std::size_t>(off);
    found = true;
  } else {
    for (const Alias& a : rec.type->aliases) {
      if (name == a.name) {
        f = {a.kind, a.offset};
        found = true;
      }
    }
  }
  if (!found) return "unknown field '" + Quoted(name) + "'";
  // The value is a comma-separated list of hexadecimal bytes without 0x, laid down from the
  // field's offset: "1,a,ff" stores 01 0A FF. The only upper limit is the end of the record, not
  // the start of the next named field.
  if (f.kind == Kind::Bytes) {
    std::size_t i = f.offset;
    for (std::size_t next = 0; next < value.size();) {
      const std::size_t end = std::min(value.find(',', next), value.size());
      const std::string_view item = value.substr(next, end - next);
      // Stepping over the comma takes next past the size after the last item, which ends the loop.
      // A trailing comma is therefore accepted, while an empty item between two commas fails as a
      // bad byte.
      next = end + 1;
      unsigned v = 0;
      auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v, 16);
      if (ec != std::errc() || p != item.data() + item.size() || v > 0xFF) return "bad byte '" + Quoted(item) + "'";
      if (i >= rec.bytes.size()) return "bytes run past the record";
      rec.bytes[i++] = static_cast<std::uint8_t>(v);
    }
    return "";
  }
  long long v = 0;
  if (!ParseNumber(value, &v)) return "bad number '" + Quoted(value) + "'";
  if (!InRange(f.kind, v)) return "value out of range for '" + Quoted(name) + "'";
  // Raw offsets come straight from the source, so the field's last byte must be checked before the
  // pointer is formed. In a 16-byte record a u32 fits at offset 12 but not at 13.
  if (f.offset + Width(f.kind) > rec.bytes.size()) return "field '" + Quoted(name) + "' lies past the record";
  std::uint8_t* p = rec.bytes.data() + f.offset;
  // The casts keep the two's complement bits, so -2 in an i16 field becomes the bytes FE FF.
  switch (Width(f.kind)) {
    case 1: *p = static_cast<std::uint8_t>(v); break;
    case 2: StoreLE16(p, static_cast<std::uint16_t>(v)); break;
    case 4: StoreLE32(p, static_cast<std::uint32_t>(v)); break;
  }
  return "";
}

// Names the source may use as a line's first word are exactly those in RecordTypes; anything else
// gives null, which Build reports as an unknown record.
const RecordType* FindType(std::string_view name) {
  for (const RecordType& t : RecordTypes())
    if (name == t.name) return &t;
  return nullptr;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<Record>& rows) {
  for (const Record& r : rows) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
}

// The records a printer's model is not whole without: its model and count
// records and a row of every list its settings choose from. A printer may
// go without the rest (table4, table7, the roll paper's lfp records).
constexpr std::string_view kWholeModelKinds[] = {"model", "count",   "inkset",  "source", "paper",
                                                 "frame", "quality", "media",   "mode240", "mode"};

// "a, b or c".
std::string Listed(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name is tested for first, so a single name gets no joiner, and two names read "a
    // or b" without a comma.
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
  }
  return text;
}

// Does the work of both public functions; whole adds the check that every kind in kWholeModelKinds
// occurred. A successful result holds at least the header, model and count blocks, so an empty
// vector always means failure. The error pointer may be null.
std::vector<std::uint8_t> Build(std::string_view source, std::string* error, bool whole) {
  // These three exist once per file. Repeated lines of their kind add to the same record, and a
  // later value for a field replaces the earlier one.
  Record model{FindType("model"), std::vector<std::uint8_t>(modelcap::kModelBlockSize, 0)};
  Record count{FindType("count"), std::vector<std::uint8_t>(modelcap::kCountRecordSize, 0)};
  Record lfp{FindType("lfp"), std::vector<std::uint8_t>(modelcap::kLfpHeaderSize, 0)};
  // The versions are set before parsing, so they act as defaults that a version field in the
  // source can override.
  StoreLE16(model.bytes.data() + modelcap::kModelVersion, modelcap::kVersion);
  StoreLE16(count.bytes.data(), modelcap::kVersion);
  bool haveLfp = false;
  std::vector<Record> inkSets, modes[3], lfpRows;
  std::map<std::string, std::vector<Record>> tables;
  // The order here is part of the file format: it fixes both the slot of each table's count in the
  // model block and the order in which the rows are written.
  static const char* const kTableNames[modelcap::kTableCount] = {"paper", "frame", "source", "table4",
                                                                  "quality", "media", "table7", "mode240"};

  // The source is walked in place, line by line and word by word, so that
  // a long source takes no more memory than it holds.
  std::size_t lineNo = 0;
  bool anyRecord = false;
  // Holds views of the names in the static type table, not of the source text.
  std::set<std::string_view> kinds;
  auto fail = [&](const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return std::vector<std::uint8_t>{};
  };
  for (std::size_t next = 0; next < source.size();) {
    const std::size_t end = std::min(source.find('\n', next), source.size());
    // Every line of a text ends with a line end: a source without one
    // after its last line was cut short in that line.
    const bool cut = end == source.size();
    std::string_view line = source.substr(next, end - next);
    next = end + 1;
    ++lineNo;
    // A '#' starts a comment wherever it stands, even inside a value. Without one, find gives npos
    // and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::size_t at = 0;
    const std::string_view kind = NextWord(line, &at);
    // Blank and comment-only lines are skipped before the cut check below, so a last line of that
    // sort needs no line end.
    if (kind.empty()) continue;
    anyRecord = true;
    const RecordType* type = FindType(kind);
    if (!type) return fail("unknown record '" + Quoted(kind) + "'");
    kinds.insert(type->name);
    // Model, count and lfp lines leave this row unused, since rec is pointed at the shared record
    // instead.
    Record fresh{type, std::vector<std::uint8_t>(type->size, 0)};
    Record* rec = &fresh;
    if (kind == "model") rec = &model;
    if (kind == "count") rec = &count;
    if (kind == "lfp") {
      rec = &lfp;
      haveLfp = true;
    }
    for (std::string_view pair = NextWord(line, &at); !pair.empty(); pair = NextWord(line, &at)) {
      const auto eq = pair.find('=');
      if (eq == std::string_view::npos) return fail("expected name=value, got '" + Quoted(pair) + "'");
      if (std::string e = SetField(*rec, pair.substr(0, eq), pair.substr(eq + 1)); !e.empty()) return fail(e);
    }
    // What the cut took away cannot be told: a field, a value's last
    // digits.
    if (cut) return fail("the record is cut short: the source ends before its line does");
    // Remains null for the shared records, which are never added to a list.
    std::vector<Record>* rows = nullptr;
    if (kind == "inkset") rows = &inkSets;
    else if (kind == "mode") {
      if (fresh.group == 0) return fail("mode row without group");
      rows = &modes[fresh.group - 1];
    } else if (kind == "lfprow") rows = &lfpRows;
    else if (rec == &fresh) rows = &tables[std::string(kind)];
    // Row 65535 is still taken and the next is refused; its count would wrap to 0 in 16 bits. The
    // limit holds for each list by itself, so each mode group has its own.
    if (rows && rows->size() == kMostRows) {
      return fail("more than " + std::to_string(kMostRows) + " " + std::string(kind) +
                  " rows, the most the file's counts hold");
    }
    if (rows) rows->push_back(std::move(fresh));
  }
  if (!anyRecord) {
    if (error) *error = "no model in it: it holds no record, only comments and blank lines";
    return {};
  }
  // A source cut at the end of a line reads as a shorter source: what it
  // lacks tells it.
  if (whole) {
    std::vector<std::string_view> missing;
    for (const std::string_view kind : kWholeModelKinds) {
      if (!kinds.contains(kind)) missing.push_back(kind);
    }
    if (!missing.empty()) {
      // lineNo still holds the last line read, so the message points to the end of the source.
      return fail("the source ends before the model is whole: it has no " + Listed(missing) + " records");
    }
  }

  // Counts that the file's readers take as the truth.
  StoreLE16(model.bytes.data() + modelcap::kModelInkSetCount, static_cast<std::uint16_t>(inkSets.size()));
  // Written after parsing, so the real row counts replace whatever the source put at these
  // offsets. Each slot is two bytes: paper at +0, frame at +2, mode240 at +14. A table with no
  // rows gets 0.
  for (std::size_t t = 0; t < modelcap::kTableCount; ++t)
    StoreLE16(model.bytes.data() + modelcap::kModelTableCounts + 2 * t, static_cast<std::uint16_t>(tables[kTableNames[t]].size()));
  // The three mode counts lie at offsets 2, 4 and 6 of the count record, between its version at 0
  // and k4 at 8.
  for (int g = 0; g < 3; ++g) StoreLE16(count.bytes.data() + 2 + 2 * g, static_cast<std::uint16_t>(modes[g].size()));

  std::vector<std::uint8_t> out(modelcap::kFileHeaderSize, 0);
  // Each header offset is the size of the output so far, so it must be stored just before its
  // block is appended.
  StoreLE32(out.data() + modelcap::kHeaderModelOffset, static_cast<std::uint32_t>(out.size()));
  out.insert(out.end(), model.bytes.begin(), model.bytes.end());
  Append(out, inkSets);
  // No offsets are stored for the ink sets or the tables. They follow the model block without
  // gaps, so their positions follow from the counts and the row sizes.
  for (const char* name : kTableNames) Append(out, tables[name]);
  StoreLE32(out.data() + modelcap::kHeaderCountOffset, static_cast<std::uint32_t>(out.size()));
  out.insert(out.end(), count.bytes.begin(), count.bytes.end());
  for (const auto& group : modes) Append(out, group);
  // Without an lfp line the header's offset for this block stays 0. The block's own size and its
  // row count at byte 8 are filled in here, over anything the source set there.
  if (haveLfp) {
    StoreLE32(out.data() + modelcap::kHeaderLfpOffset, static_cast<std::uint32_t>(out.size()));
    StoreLE16(lfp.bytes.data(), static_cast<std::uint16_t>(modelcap::kLfpHeaderSize));
    StoreLE16(lfp.bytes.data() + 8, static_cast<std::uint16_t>(lfpRows.size()));
    out.insert(out.end(), lfp.bytes.begin(), lfp.bytes.end());
    Append(out, lfpRows);
  }
  return out;
}

}  // namespace

// Accepts a partial model: one valid record of any kind is enough, and the missing lists come out
// with a count of 0. On success *error is not touched.
std::vector<std::uint8_t> BuildModelCapFile(std::string_view source, std::string* error) {
  return Build(source, error, false);
}

// Also refuses a source that lacks one of the required kinds, which catches text cut off neatly at
// a line end, where each remaining line still looks complete.
std::vector<std::uint8_t> BuildWholeModelCapFile(std::string_view source, std::string* error) {
  return Build(source, error, true);
}
