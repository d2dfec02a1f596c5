#pragma once
// The file of the picture code: a CFile whose operations never let a file
// exception escape (each reports through its result and GetError), with a
// 128 KB buffer for reading or writing one byte at a time.
//
// Byte-wise work is one bracket: BeginBuffer, ReadByte (mode 0) or WriteByte
// (any other mode) any number of times, FlushBuffer when direct reads or
// writes are to follow, then EndBuffer. Only one buffer exists at a time.
// The destructor drops pending written bytes: a writer calls EndBuffer or
// FlushBuffer first.

#include "platform/framework/files/File.h"

class CFileException;

class CVwFile : public CFile {
  DECLARE_DYNAMIC(CVwFile)
 public:
  static constexpr UINT kBufferSize = 0x20000;

  CVwFile() = default;
  ~CVwFile() override;

  // Keeps the exception's cause as the error; TRUE when that cause is none.
  virtual BOOL OnFileException(const CFileException* e);
  virtual int GetError() const { return m_nError; }
  // A failure keeps its cause as the error (and in *pError when given).
  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // The bytes read; 0 at the end of the file or on a failure.
  virtual UINT SafeRead(void* lpBuf, UINT nCount);
  virtual BOOL SafeWrite(const void* lpBuf, UINT nCount);
  virtual BOOL BeginBuffer(int nMode);
  // The next byte (0..255), or -1 at the end of the file, on a failure
  // (the error tells which) or when no read buffer is active.
  virtual int ReadByte();
  virtual BOOL WriteByte(BYTE byte);
  // Writing: sends the pending bytes. Reading: moves the file back to just
  // behind the last byte handed out.
  virtual BOOL FlushBuffer();
  virtual BOOL EndBuffer();

 private:
  void FreeBuffer();

  int m_nError = 0;
  int m_nMode = 0;
  HGLOBAL m_hBuffer = nullptr;
  BYTE* m_pBuffer = nullptr;
  UINT m_nCount = 0;
  UINT m_nPosition = 0;
};

// A new empty file "~Vw<hex>.tmp" in the temporary folder, created by the
// system so that no other caller gets the same name; its path goes to
// `name`. FALSE (and `name` unchanged) when either step fails. The caller
// deletes the file.
BOOL MakeTempFileName(CString& name);
