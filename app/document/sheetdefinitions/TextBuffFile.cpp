/*
 * Fills the line list of a text file: ReadAll asks ReadLines for block after block, and ReadLines
 * takes its lines from ReadLine until a block is full or the file ends.
 */
#include "app/document/sheetdefinitions/TextBuffFile.h"

#include <cstring>

CTextBuffFile::CTextBuffFile(int linesPerBlock) : linesPerBlock(linesPerBlock) {}

BOOL CTextBuffFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  lines.RemoveAll();
  return CStdioFile::Open(lpszFileName, (nOpenFlags & ~typeBinary) | typeText, pError);
}

BOOL CTextBuffFile::ReadLine(CString& line) {
  line.Empty();
  char portion[256];
  bool any = false;
  // A line that outgrows the buffer arrives in several portions, joined until one ends in a line
  // feed.
  while (ReadString(portion, sizeof portion) != nullptr) {
    any = true;
    const std::size_t length = std::strlen(portion);
    line.Append(portion, static_cast<int>(length));
    if (length > 0 && portion[length - 1] == '\n') break;
  }
  if (!any) return FALSE;
  const int feed = line.Find('\n');
  if (feed >= 0) line = line.Left(feed);
  return TRUE;
}

int CTextBuffFile::ReadLines(int n) {
  int count = 0;
  CString line;
  while (count < n && ReadLine(line)) {
    lines.AddTail(line);
    ++count;
  }
  return count;
}

int CTextBuffFile::ReadAll() {
  int count;
  do {
    // With 100 lines per block, 250 lines give 100, 100 and 50; 200 lines need a third, empty
    // block and answer 0.
    count = ReadLines(linesPerBlock);
  } while (count >= linesPerBlock);
  return count;
}
