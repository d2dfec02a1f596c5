/*
 * Loads the text file as a list of lines, skips the preamble, and lets one reused definition parse
 * block after block from a shared position. Each valid block is copied into an entry of its own.
 */
#include "app/document/sheetdefinitions/SheetDefinitionFile.h"

#include "app/document/sheetdefinitions/TextBuffFile.h"

namespace {

constexpr int kLinesPerBlock = 1000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "ID" followed, somewhere after its first digit, by a character that is
// not a digit.
bool EndsPreamble(const CString& line) {
  if (line.Find("ID") != 0) return false;
  int i = 0;
  while (i < line.GetLength() && !IsDigit(line[i])) ++i;
  // Starts behind the first digit: "ID12" does not end the preamble, "ID12A" does, and an "ID"
  // line without digits does not.
  for (++i; i < line.GetLength(); ++i) {
    if (!IsDigit(line[i])) return true;
  }
  return false;
}

}  // namespace

BOOL ReadSheetDefinitionFile(LPCSTR path, FormList& forms, CFileException* openError) {
  CTextBuffFile file(kLinesPerBlock);
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, openError)) return FALSE;
  file.ReadAll();

  POSITION pos = file.lines.GetHeadPosition();
  bool started = false;
  while (pos != nullptr && !started) {
    CString line = file.lines.GetNext(pos);
    line.TrimLeft(" \t");
    started = EndsPreamble(line);
  }
  if (started) {
    CSheetDefinition block;
    BOOL valid = FALSE;
    while (block.ReadBlock(file.lines, pos, &valid)) {
      // An invalid block is passed over and reading goes on, as the position already stands behind
      // it.
      if (!valid) continue;
      auto entry = std::make_unique<FORMDATA>();
      entry->definition.CopyFrom(block);
      entry->orientation = block.orientation;
      entry->formFlag = 0;
      forms.push_back(std::move(entry));
    }
  }
  file.Close();
  return TRUE;
}
