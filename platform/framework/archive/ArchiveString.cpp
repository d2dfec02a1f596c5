// The archive form of strings (described in Archive.h).

#include <limits>
#include <string>

#include "platform/base/strings/CodePage.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"

void AfxWriteStringLength(CArchive& ar, ULONGLONG nLength, BOOL bUnicode) {
  if (bUnicode) ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  if (nLength < 0xFF) {
    ar << static_cast<BYTE>(nLength);
    return;
  }
  ar << static_cast<BYTE>(0xFF);
  // The bound is 0xFFFE because that WORD is the UTF-16 marker: length 300 goes out as FF 2C 01,
  // but 0xFFFE itself already takes the DWORD form.
  if (nLength < 0xFFFE) {
    ar << static_cast<WORD>(nLength);
    return;
  }
  ar << static_cast<WORD>(0xFFFF);
  if (nLength < 0xFFFFFFFFu) {
    ar << static_cast<DWORD>(nLength);
    return;
  }
  // A DWORD of all ones announces an eight-byte length, so 0xFFFFFFFF itself also needs this form.
  ar << static_cast<DWORD>(0xFFFFFFFFu) << nLength;
}

ULONGLONG AfxReadStringLength(CArchive& ar, BOOL* pbUnicode) {
  *pbUnicode = FALSE;
  BYTE bLength = 0;
  ar >> bLength;
  if (bLength < 0xFF) return bLength;
  WORD wLength = 0;
  ar >> wLength;
  // The marker counts only once: after it the length form starts again from its BYTE, and a second
  // 0xFFFE would be taken as a plain length.
  if (wLength == 0xFFFE) {
    *pbUnicode = TRUE;
    ar >> bLength;
    if (bLength < 0xFF) return bLength;
    ar >> wLength;
  }
  if (wLength < 0xFFFF) return wLength;
  DWORD dwLength = 0;
  ar >> dwLength;
  if (dwLength < 0xFFFFFFFFu) return dwLength;
  ULONGLONG qwLength = 0;
  ar >> qwLength;
  return qwLength;
}

// The length counts bytes, and the UTF-16 marker is never written here, only understood on
// reading.
CArchive& operator<<(CArchive& ar, const CString& str) {
  AfxWriteStringLength(ar, static_cast<ULONGLONG>(str.GetLength()), FALSE);
  ar.Write(str.GetString(), static_cast<UINT>(str.GetLength()));
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  BOOL bUnicode = FALSE;
  const ULONGLONG nLength = AfxReadStringLength(ar, &bUnicode);
  const ULONGLONG charSize = bUnicode ? 2 : 1;
  // A length the rest of the stream cannot hold is a damaged archive, found
  // before anything is allocated for it.
  ar.CheckCount(nLength, charSize);
  // Keeps the byte count within an int, since the casts below would otherwise cut it: 0x100000005
  // would become 5 as a UINT. For UTF-16 the limit is 1073741823 characters.
  if (nLength > static_cast<ULONGLONG>(std::numeric_limits<int>::max()) / charSize) {
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetFile() ? ar.GetFile()->GetFilePath().GetString() : nullptr);
  }
  if (!bUnicode) {
    std::string text(static_cast<std::size_t>(nLength), '\0');
    // A short stream raises here, before str is assigned, so the caller's string keeps its old
    // value.
    ar.ReadExact(text.data(), static_cast<UINT>(nLength));
    str = CString(std::string_view(text));
    return ar;
  }
  WString text(static_cast<std::size_t>(nLength), u'\0');
  // Read one by one through the archive's operator, so each character follows its little-endian
  // form.
  for (char16_t& c : text) ar >> c;
  str = CString(std::string_view(WideToAnsi(text)));
  return ar;
}
