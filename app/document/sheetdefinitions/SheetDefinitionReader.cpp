/*
 * Turns the key lines of one block into a definition. ReadBlock takes lines from the shared
 * position and hands each content line to ReadBlockLine, which fills the header and size. Once
 * those are complete, other lines go to the parser of the current layout kind, which appends a
 * record or extends the last one, so the order of lines matters. BlockState remembers what has
 * been seen, and the validity flag follows the record lines until the lengths are checked at the
 * end.
 */
#include <cmath>

#include "app/document/sheetdefinitions/FieldSplitter.h"
#include "app/document/sheetdefinitions/LeadingNumber.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "platform/framework/collections/StringList.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

CString WithoutLeadingBlanks(const CString& line) {
  int i = 0;
  while (i < line.GetLength() && IsBlank(line[i])) ++i;
  return line.Mid(i);
}

double NumberOf(const CString& text) { return LeadingDouble(text); }
LONG IntegerOf(const CString& text) { return LeadingInteger(text); }

// The value of a key line: the text after its first '=' without leading
// blanks; a line without '=' is its own value.
CString ValueOf(const CString& line) {
  // Only the first '=' separates, so a value may contain further ones: "KEY= a=b" gives "a=b".
  const int equals = line.Find('=');
  return equals < 0 ? line : WithoutLeadingBlanks(line.Mid(equals + 1));
}

// The comma-separated values of a key line.
std::vector<CString> ValuesOf(const CString& line) {
  CStringList fields;
  SplitFields(&fields, ValueOf(line), ",");
  std::vector<CString> values;
  for (POSITION pos = fields.GetHeadPosition(); pos != nullptr;) values.push_back(fields.GetNext(pos));
  return values;
}

// Matches a prefix, so a key that begins another key must be tested after the longer one. The
// first argument has to be in upper case already.
bool StartsWith(const CString& upper, LPCSTR key) { return upper.Find(key) == 0; }

// Margins in the file are in the unit; the records keep hundredths of it.
// A negative margin is taken as none.
DWORD MarginFromFile(const CString& text) {
  // Digits beyond hundredths are cut: 0.255 becomes 25. The limit below keeps the conversion to
  // DWORD within range.
  const double hundredths = std::trunc(NumberOf(text) * 100.0);
  if (hundredths <= 0.0) return 0;
  return hundredths >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(hundredths);
}

// Needs at least five values and leaves the output untouched when there are fewer; further values
// are ignored.
bool ReadDecoration(const std::vector<CString>& values, FORMDATA_DECO* out) {
  if (values.size() < 5) return false;
  *out = FORMDATA_DECO{IntegerOf(values[0]), NumberOf(values[1]), NumberOf(values[2]),
                       NumberOf(values[3]), NumberOf(values[4])};
  return true;
}

}  // namespace

// What a block has gathered so far: the five header items (group, company,
// product, surfaces, sheet type), the size, and whether any content line
// was read.
struct CSheetDefinition::BlockState {
  bool header[5] = {};
  bool size = false;
  bool content = false;
  // The sheet use is not among the required items. Until this holds, record lines are skipped
  // without an error.
  bool Complete() const { return header[0] && header[1] && header[2] && header[3] && header[4] && size; }
};

BOOL CSheetDefinition::ReadBlock(const CStringList& lines, POSITION& pos, BOOL* valid) {
  // Comes before the test for the end of the list, so the definition is empty even when no block
  // was left.
  Reset();
  *valid = FALSE;
  if (pos == nullptr) return FALSE;
  BlockState state;
  // Shared by both regular ends of a block, an empty line and the end of the list, so neither
  // skips the check of the lengths.
  const auto blockRead = [&] {
    if (*valid && !HasSheetLengths()) *valid = FALSE;
    return TRUE;
  };
  while (pos != nullptr) {
    const CString line = WithoutLeadingBlanks(lines.GetNext(pos));
    if (line.IsEmpty()) {
      // Empty lines before the first content line are skipped; later ones end the block. Comment
      // lines neither start nor end one.
      if (state.content) return blockRead();
      continue;
    }
    if (line[0] == ';') continue;
    state.content = true;
    // An END line leaves without the final check, and the file reader drops the block in progress;
    // the last block therefore needs an empty line before END.
    if (!ReadBlockLine(line, state, valid)) return FALSE;
  }
  return blockRead();
}

BOOL CSheetDefinition::ReadBlockLine(const CString& line, BlockState& state, BOOL* valid) {
  // Keys are compared in upper case, so their case does not matter, while values are taken from
  // the original line and keep theirs.
  CString upper = line;
  upper.MakeUpper();
  if (StartsWith(upper, "END")) return FALSE;
  if (StartsWith(upper, "GROUPNAME")) {
    groupName = ValueOf(line);
    state.header[0] = true;
  } else if (StartsWith(upper, "COMPANYNAME")) {
    companyName = ValueOf(line);
    state.header[1] = true;
  } else if (StartsWith(upper, "PRODUCTNAME")) {
    productName = ValueOf(line);
    state.header[2] = true;
  } else if (StartsWith(upper, "SHEETUSE")) {
    sheetUse = ValueOf(line);
  } else if (StartsWith(upper, "SHEETSURFACES")) {
    sheetSurfaces = ValueOf(line);
    state.header[3] = true;
  } else if (StartsWith(upper, "SHEETTYPE")) {
    const std::vector<CString> values = ValuesOf(line);
    // A line with fewer than four values changes nothing and does not count as the sheet type, so
    // the header stays incomplete without another one.
    if (values.size() >= 4) {
      const LONG kind = IntegerOf(values[1]);
      // Records never outlive a change of the kind they belong to.
      if (kind != layoutKind) RemoveAllRecords();
      unit = IntegerOf(values[0]);
      layoutKind = kind;
      typeParam = IntegerOf(values[2]);
      orientation = IntegerOf(values[3]);
      state.header[4] = true;
      // Such a sheet is itself the label and needs no record lines, so its type line is enough to
      // set the flag.
      if (layoutKind == sheet_layout::kDecorationOnly) *valid = TRUE;
    }
  } else if (StartsWith(upper, "SHEETSIZE")) {
    const std::vector<CString> values = ValuesOf(line);
    if (values.size() >= 2) {
      width = NumberOf(values[0]);
      height = NumberOf(values[1]);
    }
    // Judged anew on every size line, so a later line with a zero size takes completeness away
    // again.
    state.size = width > 0.0 && height > 0.0;
  } else if (state.Complete()) {
    // Each record line overwrites the flag, so the last one read decides.
    switch (layoutKind) {
      case sheet_layout::kFixed: *valid = ParseFixedLine(line); break;
      case sheet_layout::kFree: *valid = ParseFreeLine(line); break;
      default: *valid = ParseDecoLine(line); break;
    }
  }
  return TRUE;
}

BOOL CSheetDefinition::ParseFixedLine(const CString& line) {
  CString upper = line;
  upper.MakeUpper();
  const std::vector<CString> values = ValuesOf(line);
  // Position and decoration lines belong to the latest FIXED line and fail when there has been
  // none.
  FORMDATA_FIXED* last = fixedRecords.empty() ? nullptr : &fixedRecords.back();
  if (StartsWith(upper, "FIXEDHORZPOS") || StartsWith(upper, "FIXEDVERTPOS")) {
    if (last == nullptr || values.empty()) return FALSE;
    std::vector<double>& positions =
        StartsWith(upper, "FIXEDHORZPOS") ? last->horizontalPositions : last->verticalPositions;
    // Positions accumulate over lines: "10,80" followed by "150" gives three columns or rows.
    for (const CString& v : values) positions.push_back(NumberOf(v));
    return TRUE;
  }
  if (StartsWith(upper, "FIXEDDECO")) {
    FORMDATA_DECO deco;
    if (last == nullptr || !ReadDecoration(values, &deco)) return FALSE;
    last->decorations.push_back(deco);
    return TRUE;
  }
  // Tested last because FIXED also begins the position and decoration keys above.
  if (StartsWith(upper, "FIXED")) {
    if (values.size() < 4) return FALSE;
    FORMDATA_FIXED record;
    record.shape = IntegerOf(values[0]);
    record.width = NumberOf(values[1]);
    record.height = NumberOf(values[2]);
    record.margin = MarginFromFile(values[3]);
    fixedRecords.push_back(std::move(record));
    return TRUE;
  }
  return FALSE;
}

// Works like ParseFixedLine, with each FREE line starting one label that the following lines
// complete.
BOOL CSheetDefinition::ParseFreeLine(const CString& line) {
  CString upper = line;
  upper.MakeUpper();
  const std::vector<CString> values = ValuesOf(line);
  FORMDATA_FREE* last = freeRecords.empty() ? nullptr : &freeRecords.back();
  if (StartsWith(upper, "FREEPOS")) {
    if (last == nullptr || values.size() < 2) return FALSE;
    // Assigned rather than appended: a second position line replaces the first, and a label
    // without one stays at 0, 0.
    last->x = NumberOf(values[0]);
    last->y = NumberOf(values[1]);
    return TRUE;
  }
  if (StartsWith(upper, "FREEDECO")) {
    FORMDATA_DECO deco;
    if (last == nullptr || !ReadDecoration(values, &deco)) return FALSE;
    last->decorations.push_back(deco);
    return TRUE;
  }
  // Has to follow the two longer keys, which begin with the same letters.
  if (StartsWith(upper, "FREE")) {
    if (values.size() < 4) return FALSE;
    FORMDATA_FREE record;
    record.shape = IntegerOf(values[0]);
    record.width = NumberOf(values[1]);
    record.height = NumberOf(values[2]);
    record.margin = MarginFromFile(values[3]);
    freeRecords.push_back(std::move(record));
    return TRUE;
  }
  return FALSE;
}

// Every line is a record of its own here, so nothing depends on an earlier line. A line with
// another key or too few values answers FALSE and adds nothing.
BOOL CSheetDefinition::ParseDecoLine(const CString& line) {
  CString upper = line;
  upper.MakeUpper();
  FORMDATA_DECO deco;
  if (!StartsWith(upper, "SHEETDECO") || !ReadDecoration(ValuesOf(line), &deco)) return FALSE;
  decoRecords.push_back(deco);
  return TRUE;
}
