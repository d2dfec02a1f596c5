#pragma once
// A text file read whole into a list of lines, block by block. The
// sheet-definition file is read through it at start-up.

#include "platform/framework/files/StdioFile.h"
#include "platform/framework/collections/StringList.h"

class CTextBuffFile : public CStdioFile {
 public:
  // linesPerBlock is the count one ReadLines call of ReadAll asks for
  // (at least 1).
  explicit CTextBuffFile(int linesPerBlock);

  // Empties the line list and opens the file in text mode.
  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // The next line without its end (LF or CR LF); FALSE when the file ended
  // before any character of a line. Lines of any length are read whole.
  BOOL ReadLine(CString& line);
  // Appends up to n lines to the list; answers how many were appended.
  int ReadLines(int n);
  // Reads to the end of the file; answers the count of the last block read.
  int ReadAll();

  int linesPerBlock;
  CStringList lines;
};
