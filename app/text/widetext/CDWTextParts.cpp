// The wide-character disc-label text part: its text, edit data, copies,
// conversion from the narrow part, attributes, stored record and drawing.

#include "app/text/widetext/CDWTextParts.h"

#include <algorithm>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/SimpleExceptions.h"

// Keeps the text as a bounded array of 16-bit units with CR as line end, beside an optional block
// of edit data that the part owns and frees. Layout reads this array, not the base class's text,
// which the converting constructor empties. Serialize stores both behind the base record, each
// after its size, and must read them in the same order. Draw first settles placement and size,
// then runs the two passes with colours adjusted for the printer.
IMPLEMENT_SERIAL(CCDWTextParts, CRodurevTextParts, VERSIONABLE_SCHEMA)

namespace {

constexpr WCHAR kCR = 13;
constexpr WCHAR kLF = 10;

// Reads and drops bytes of a record that the part does not keep.
void SkipBytes(CArchive& ar, ULONGLONG count) {
  BYTE chunk[512];
  while (count > 0) {
    // A count of 1200 is read as 512, 512 and 176 bytes.
    const UINT n = static_cast<UINT>(std::min<ULONGLONG>(count, sizeof chunk));
    ar.ReadExact(chunk, n);
    count -= n;
  }
}

}  // namespace

CCDWTextParts::CCDWTextParts() = default;

CCDWTextParts::CCDWTextParts(const CRodurevTextParts& narrow, int convertedPlacement, int leadingPlacement)
    : CRodurevTextParts(narrow, 0),
      m_bConvertedPlacement(convertedPlacement != 0),
      m_bLeadingPlacement(leadingPlacement != 0) {
  const CString& source = narrow.GetText();
  const WString wide = AnsiToWide(std::string_view(static_cast<LPCSTR>(source), source.GetLength()));
  // Lines end with CR; the LF of a CR LF pair goes. A line feed on its own
  // (no CR before it) still ends its line, as CR.
  int n = 0;
  WCHAR previous = 0;
  for (WCHAR unit : wide) {
    if (n == kMaxUnits || unit == 0) break;
    // A zero here means that the unit is dropped: a CR LF b LF c becomes a CR b CR c.
    const WCHAR kept = unit == kLF ? (previous == kCR ? 0 : kCR) : unit;
    // Remembers the source unit, not the kept one. Otherwise the second of two line feeds would
    // look like the LF of a pair, and an empty line would be lost.
    previous = unit;
    if (kept != 0) m_text[n++] = kept;
  }
  SetText("");
  SetInitialised(TRUE);
}

CCDWTextParts::CCDWTextParts(const CCDWTextParts& src)
    : CRodurevTextParts(src, 0),
      m_bConvertedPlacement(src.m_bConvertedPlacement),
      m_bLeadingPlacement(src.m_bLeadingPlacement) {
  std::memcpy(m_text, src.m_text, sizeof m_text);
  // The copy gets a block of its own, since both destructors free theirs. If the copying fails,
  // the new part simply has no edit data.
  m_hEditData = src.CopyEditData(nullptr);
}

CCDWTextParts::~CCDWTextParts() { FreeEditData(); }

CVwParts* CCDWTextParts::Clone(int) { return new CCDWTextParts(*this); }

// The search stops at kMaxUnits, so a full array needs no closing zero.
int CCDWTextParts::GetWideLength() const {
  return static_cast<int>(std::find(m_text, m_text + kMaxUnits, WCHAR{0}) - m_text);
}

void CCDWTextParts::SetWideText(WStringView text) {
  const std::size_t n = std::min<std::size_t>(text.size(), kMaxUnits);
  // Clearing the whole array first keeps the tail of a longer old text from following the new one.
  std::fill(std::begin(m_text), std::end(m_text), WCHAR{0});
  std::copy_n(text.data(), n, m_text);
}

void CCDWTextParts::FreeEditData() {
  if (m_hEditData != nullptr) GlobalFree(m_hEditData);
  m_hEditData = nullptr;
}

void CCDWTextParts::SetEditData(HGLOBAL block) {
  // Setting the block already held must not free it. Any other block passes into the part's
  // ownership.
  if (block == m_hEditData) return;
  FreeEditData();
  m_hEditData = block;
}

// Null stands for the part's own block. The result belongs to the caller, and is null when there
// is nothing to copy or memory runs out.
HGLOBAL CCDWTextParts::CopyEditData(HGLOBAL block) const {
  if (block == nullptr) block = m_hEditData;
  if (block == nullptr) return nullptr;
  const SIZE_T size = GlobalSize(block);
  const void* from = GlobalLock(block);
  if (from == nullptr) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  void* to = copy != nullptr ? GlobalLock(copy) : nullptr;
  if (to == nullptr) {
    GlobalUnlock(block);
    if (copy != nullptr) GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(to, from, size);
  GlobalUnlock(copy);
  GlobalUnlock(block);
  return copy;
}

int CCDWTextParts::CheckMultiLine() {
  CRodurevTextParts::CheckMultiLine();
  return 0;
}

int CCDWTextParts::SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) {
  const int result = CRodurevTextParts::SetAttributeDC(dc, id, value, extra);
  // Bold and italic change the text's width: an auto-sized frame follows
  // (the mask bits of bold and italic, as the setter takes them).
  constexpr int kBoldOrItalic = 1 | 2;
  if (result != 0 && id == TextAttributeId::kDecoration && Format().autoSize == 1 &&
      Layout().mode != TEXTLAYOUT::kArc && dc != nullptr && (extra & kBoldOrItalic) != 0)
    AutoSizeFrame(dc);
  return result;
}

void CCDWTextParts::Serialize(CArchive& ar) {
  CRodurevTextParts::Serialize(ar);
  if (ar.IsStoring()) {
    const DWORD n = static_cast<DWORD>(GetWideLength());
    ar << n;
    for (DWORD i = 0; i < n; ++i) ar << m_text[i];
    const SIZE_T size = m_hEditData != nullptr ? GlobalSize(m_hEditData) : 0;
    const void* bytes = size != 0 ? GlobalLock(m_hEditData) : nullptr;
    // No edit data, or a block that cannot be locked, is stored as size 0, which loading takes as
    // no block.
    if (bytes == nullptr) {
      ar << DWORD{0};
      return;
    }
    ar << static_cast<DWORD>(size);
    ar.Write(bytes, static_cast<UINT>(size));
    GlobalUnlock(m_hEditData);
    return;
  }

  DWORD n = 0;
  ar >> n;
  ar.CheckCount(n, 2);
  std::fill(std::begin(m_text), std::end(m_text), WCHAR{0});
  const DWORD kept = std::min<DWORD>(n, kMaxUnits);
  for (DWORD i = 0; i < kept; ++i) ar >> m_text[i];
  // Units beyond the array's room are still read past, two bytes each, so that the size of the
  // edit data is found at its place.
  SkipBytes(ar, 2ULL * (n - kept));

  // Loading into a part that already has edit data must release the old block first.
  FreeEditData();
  DWORD size = 0;
  ar >> size;
  if (size != 0) {
    ar.CheckCount(size, 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (block == nullptr) AfxThrowMemoryException();
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
      GlobalFree(block);
      AfxThrowMemoryException();
    }
    // The part holds the block before it is filled, so that a record that
    // ends early frees it with the part.
    m_hEditData = block;
    ar.ReadExact(bytes, size);
    GlobalUnlock(block);
  }
  SetInitialised(TRUE);
  CheckMultiLine();
  if (CLbxApp::GetCurrent()->m_nDocVersion <= CLbxApp::kVersion1024) m_bLeadingPlacement = TRUE;
}

void CCDWTextParts::Draw(CDC* dc, CVwEventDefine* sink) {
  if (GetPointCount() != 2) return;
  const int saved = dc->SaveDC();
  if (m_bConvertedPlacement) AdjustConvertedPlacement(dc, sink);
  if (m_bLeadingPlacement) AdjustLeadingPlacement(dc, sink);
  const bool printer = IsPrinterContext(dc);
  // On a printer the fit is not done and stays pending for the next drawing on a display.
  if (NeedsFit() && !printer) {
    AutoSizeFrame(dc);
    SetNeedsFit(FALSE);
  }
  // The passes read their colours from the style itself, so the adjusted ones are put there and
  // the originals restored afterwards. Without that, each printing would adjust them again.
  TEXTSTYLE& style = StyleInPlace();
  COLORREF* colours[5] = {&style.fill.faceColor, &style.fill.backColor, &style.shadowFill.faceColor,
                          &style.shadowFill.backColor, &style.outlineColor};
  COLORREF kept[5];
  for (int i = 0; i < 5; ++i) {
    kept[i] = *colours[i];
    if (printer) *colours[i] = ApplyPrintGamma(*colours[i]);
  }
  SetDrawFlags(sink != nullptr ? static_cast<DWORD>(sink->m_nState) : 0);
  // The shadow goes first so that the main text covers it.
  DrawPass(dc, 1);
  DrawPass(dc, 0);
  for (int i = 0; i < 5; ++i) *colours[i] = kept[i];
  SetDrawFlags(0);
  dc->RestoreDC(saved);
}
