#pragma once
// A file read and written as lines of text. Lines end with CR LF or with a
// bare LF; reading gives the line without its end in either case. In text
// mode (the default, or typeText) WriteString writes each LF as CR LF so
// that files stay readable by the Windows side; with typeBinary it writes
// the text as it is. Read and Write move bytes unchanged in both modes.

#include <vector>

#include "platform/framework/files/File.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // The next line without its end; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  // At most nMax - 1 bytes of the next line, with its end as a single LF
  // when it fits; nullptr at the end of the file.
  virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
  virtual void WriteString(LPCSTR lpsz);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void Close() override;
  void Abort() override;

 private:
  // Next byte of the file, or -1 at its end.
  int NextByte();
  int PeekByte();
  // Gives back the bytes read ahead, so that the file's own position is the
  // position the caller sees.
  void DropReadAhead();

  BOOL m_bText = TRUE;
  std::vector<char> m_readAhead;
  std::size_t m_readPos = 0;
};
