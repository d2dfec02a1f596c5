#pragma once
// The TrueType font families the application offers: enumerated once from
// the screen, offered in the face-name boxes, looked up by face name by
// everybody who makes a font, and stored at the head of every label
// document so that a document remembers the faces of the machine it was
// saved on. Records of an enumerated list are what the enumeration reports
// (an ENUMLOGFONTA, 156 bytes); records read from a document hold only the
// face name, every other byte 0.
//
// Archive form: DWORD count, then each face name as a framework string
// (length prefix, bytes, no terminator), in list order.

#include "platform/framework/collections/PtrList.h"
#include "platform/gdi/text/fonts/TextMetric.h"

class CArchive;
class CDC;

class CVwFontList {
 public:
  CVwFontList() = default;
  ~CVwFontList();
  CVwFontList(const CVwFontList&) = delete;
  CVwFontList& operator=(const CVwFontList&) = delete;

  void Clear();
  // Refills the list with the TrueType families of the context's device,
  // leaving out the vertical ("@") faces, in the order of the enumeration.
  // A null context enumerates nothing. Non-zero when the list is not empty.
  BOOL Enumerate(CDC* dc);
  // CB_RESETCONTENT, then every face name in list order. Non-zero when the
  // list is not empty.
  BOOL FillComboBox(HWND comboBox) const;
  // The first record with exactly this face name (case-sensitive): its
  // position or -1, the record or null.
  int FindIndex(LPCSTR face) const;
  const ENUMLOGFONTA* Find(LPCSTR face) const;
  // Null outside the list.
  const ENUMLOGFONTA* GetAt(int index) const;
  // This list's position of the face that other holds at index, or -1.
  int MapIndex(int index, const CVwFontList& other) const;
  int GetCount() const { return static_cast<int>(m_records.GetCount()); }
  // Loading appends after the records already here; a name longer than 31
  // bytes is cut there. Records appended before an archive error stay.
  void Serialize(CArchive& ar);

  // Appends a copy of the record.
  void Add(const ENUMLOGFONTA& record);

 private:
  CPtrList m_records{10};
};

// The point sizes offered for text, in order.
inline constexpr int kFontSizeCount = 21;
inline constexpr int kFontSizes[kFontSizeCount] = {4,  6,  8,  9,  10, 11, 12, 14, 16, 18, 20,
                                                   22, 24, 26, 28, 30, 36, 42, 48, 60, 72};

// CB_RESETCONTENT, then the 21 sizes as text; answers 1.
BOOL FillFontSizeComboBox(HWND comboBox);
