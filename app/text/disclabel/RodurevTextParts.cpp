// The disc-label text part: its data, copies, pictures, attributes and
// stored record.

#include "app/text/disclabel/RodurevTextParts.h"

#include <algorithm>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/container/FontSubstitution.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextLoadConversion.h"
#include "app/text/arttext/VwArtTextParts.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringList.h"

// Serialize() picks the record's form by the document's version and does not consult the schema.
IMPLEMENT_SERIAL(CRodurevTextParts, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

// Whatever links the part converts it when it loads.
const bool kLoadConversionRegistered = CRodurevTextLoadConversion::RegisterOnce();

// Documents name the classes of their parts: whatever links the narrow text
// part loads the wide-character, art-text and text box parts by name too.
[[gnu::used]] const CRuntimeClass* const kTextPartClasses[] = {
    RUNTIME_CLASS(CCDWTextParts), RUNTIME_CLASS(CVwArtTextParts), RUNTIME_CLASS(CVwTextParts)};

// Switching a shadow on without offsets gives it this offset in both
// directions, in percent of the text height.
constexpr SHORT kDefaultShadowOffset = 7;

// Clearing the whole field first ends the name with a zero even when it is cut to kFaceBytes - 1
// bytes, and leaves no remains of a longer old name. The name must not point into face itself, as
// it would be wiped before the copy.
void CopyFace(CHAR* face, LPCSTR name) {
  std::memset(face, 0, TEXTSTYLE::kFaceBytes);
  std::strncpy(face, name, TEXTSTYLE::kFaceBytes - 1);
}


}  // namespace

CRodurevTextParts::CRodurevTextParts() = default;

CRodurevTextParts::CRodurevTextParts(const CRodurevTextParts& src, int share)
    : CVwRectParts(src),
      CVwContextAttributes(),
      m_dScale(src.m_dScale),
      m_strText(src.m_strText),
      m_wNewPart(src.m_wNewPart),
      m_style(src.m_style),
      m_layout(src.m_layout),
      m_format(src.m_format),
      m_bDiscCentred(src.m_bDiscCentred),
      m_bInitialised(src.m_bInitialised),
      m_bNeedsFit(src.m_bNeedsFit),
      m_bEmptyNewPart(src.m_bEmptyNewPart),
      m_bMultiLine(src.m_bMultiLine) {
  m_wReserved[0] = src.m_wReserved[0];
  m_wReserved[1] = src.m_wReserved[1];
  // The member copy brought over the source's image pointers uncounted. This call gives the part
  // its own count or clones, which the destructor later releases.
  AttachStyleImages(m_style, share);
}

CRodurevTextParts::~CRodurevTextParts() {
  ReleaseStyleImage(0);
  ReleaseStyleImage(1);
}

CVwParts* CRodurevTextParts::Clone(int share) { return new CRodurevTextParts(*this, share); }

// Expects a block just copied from another owner, whose pointers this part does not yet count.
// That is why a pointer under any other fill kind is simply set to null and not released. Running
// it twice on the same block would count a shared picture twice.
void CRodurevTextParts::AttachStyleImages(TEXTSTYLE& style, int share) {
  for (TEXTFILL* fill : {&style.fill, &style.shadowFill}) {
    CVwImageItem* item = fill->kind == TEXTFILL::kImage ? fill->image : nullptr;
    if (item != nullptr) {
      if (share) {
        ++item->m_nRefCount;
      } else {
        item = item->Clone();
        // The clone has this part as its one holder, whatever count it was made with.
        item->m_nRefCount = 1;
      }
    }
    fill->image = item;
  }
}

void CRodurevTextParts::ReleaseStyleImage(int which) {
  TEXTFILL& fill = which == 0 ? m_style.fill : m_style.shadowFill;
  ReleaseShared(fill.image);
}

// The block passed in must not be the part's own, as GetTextStyle() returns it: the pictures are
// released before the block is copied. Use StyleInPlace() for changes to the own block.
void CRodurevTextParts::SetTextStyle(const TEXTSTYLE& style) {
  // A picture is held only under an image fill.
  ReleaseStyleImage(0);
  ReleaseStyleImage(1);
  m_style = style;
  AttachStyleImages(m_style, 0);
}

void CRodurevTextParts::ClearNewPartFlag() {
  m_wNewPart = 0;
  m_wReserved[0] = m_wReserved[1] = 0;
}

int CRodurevTextParts::IsEmptyText() {
  m_bEmptyNewPart = m_wNewPart != 0 && m_strText.IsEmpty();
  return m_bEmptyNewPart;
}

int CRodurevTextParts::CheckMultiLine() {
  m_bMultiLine = FALSE;
  if (m_layout.mode != TEXTLAYOUT::kArc && !m_strText.IsEmpty()) {
    const int feed = m_strText.Find('\n');
    // A feed that ends the text opens no second line: "AB\n" has its feed at 2 and length 3, so 2
    // < 2 fails, while "A\nB" gives 1 < 2 and counts as multi-line.
    m_bMultiLine = feed >= 0 && feed < m_strText.GetLength() - 1;
  }
  return m_bMultiLine;
}

// The id decides what out must point to: a string list, a double, four ints, a COLORREF or an int.
// An unknown id answers 0 and leaves out untouched.
int CRodurevTextParts::GetAttribute(int id, void* out, int) {
  switch (id) {
    case TextAttributeId::kFace:
      static_cast<CStringList*>(out)->AddTail(CString(m_style.face));
      return 1;
    case TextAttributeId::kSize:
      *static_cast<double*>(out) = m_style.size;
      return 1;
    case TextAttributeId::kDecoration: {
      int* values = static_cast<int*>(out);
      // The first three values are the masked bits, not 0 or 1, so test them for non-zero.
      // SetAttributeDC() reads them the same way.
      values[0] = m_style.styleBits & TEXTSTYLE::kBold;
      values[1] = m_style.styleBits & TEXTSTYLE::kItalic;
      values[2] = m_style.styleBits & TEXTSTYLE::kUnderline;
      values[3] = m_style.shadowOn != 0 ? 1 : 0;
      return 1;
    }
    case TextAttributeId::kColor:
      *static_cast<COLORREF*>(out) = m_style.fill.faceColor;
      return 1;
    case TextAttributeId::kAlignment:
      *static_cast<int*>(out) = m_format.alignment;
      return 1;
    case TextAttributeId::kVertical:
      *static_cast<int*>(out) = IsHorizontal() ? 0 : 1;
      return 1;
    default:
      return 0;
  }
}

int CRodurevTextParts::SetAttribute(int id, INT_PTR value, int extra) {
  if (id != TextAttributeId::kFace) return SetAttributeDC(nullptr, id, value, extra);
  // Without a context the value is the document's face replacements.
  const auto* list = reinterpret_cast<const CPtrList*>(value);
  if (list == nullptr) return 1;
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
    const auto* entry = static_cast<const FONT_SUBSTITUTE*>(list->GetNext(pos));
    if (entry->storedFace == m_style.face) {
      CopyFace(m_style.face, entry->replacingFace);
      // One replacement per call: with entries A to B and B to C, a part in face A ends in B.
      // Going on would carry it to C.
      break;
    }
  }
  return 1;
}

int CRodurevTextParts::SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) {
  switch (id) {
    case TextAttributeId::kFace:
      if (value == 0) return 0;
      CopyFace(m_style.face, reinterpret_cast<LPCSTR>(value));
      // A new face refits straight text only, whereas a new size below refits envelope text as
      // well. Without a context nothing can be measured and the frame stays.
      if (dc != nullptr && m_format.autoSize == 1 && m_layout.mode == TEXTLAYOUT::kStraight) AutoSizeFrame(dc);
      return 1;
    case TextAttributeId::kSize:
      m_style.size = static_cast<WORD>(value);
      if (dc != nullptr && m_format.autoSize == 1 && m_layout.mode != TEXTLAYOUT::kArc) AutoSizeFrame(dc);
      return 1;
    case TextAttributeId::kDecoration: {
      // The mask travels as four bits (bold, italic, underline, shadow) in
      // extra; the value points at four ints.
      const int* values = reinterpret_cast<const int*>(value);
      if (values == nullptr) return 0;
      const WORD bits[3] = {TEXTSTYLE::kBold, TEXTSTYLE::kItalic, TEXTSTYLE::kUnderline};
      for (int i = 0; i < 3; ++i) {
        // Values outside the mask are ignored: extra 5 changes bold and underline and leaves
        // italic as it was.
        if (!(extra & (1 << i))) continue;
        m_style.styleBits = values[i] ? (m_style.styleBits | bits[i]) : (m_style.styleBits & ~bits[i]);
      }
      if (extra & 8) {
        m_style.shadowOn = values[3] ? 1 : 0;
        // The default applies only when both offsets are zero; a shadow at 3 and 0 keeps its
        // place.
        if (m_style.shadowOn && m_style.shadowX == 0 && m_style.shadowY == 0)
          m_style.shadowX = m_style.shadowY = kDefaultShadowOffset;
      }
      return 1;
    }
    case TextAttributeId::kColor: {
      const auto color = static_cast<COLORREF>(value);
      TEXTFILL& fill = m_style.fill;
      // In a gradation the colour goes to the first stop at position 0, and faceColor, which
      // GetAttribute() reports, stays unchanged. With no such stop nothing changes, yet the answer
      // is still 1.
      if (fill.kind == TEXTFILL::kGradation) {
        const int stops = std::min<int>(fill.stopCount, TEXTFILL::kStops);
        for (int i = 0; i < stops; ++i) {
          if (fill.stopPos[i] == 0) {
            fill.stopColor[i] = color;
            break;
          }
        }
      } else {
        fill.faceColor = color;
      }
      return 1;
    }
    case TextAttributeId::kAlignment:
      m_format.alignment = static_cast<LONG>(value);
      return 1;
    case TextAttributeId::kVertical: {
      const LONG horizontal = value != 0 ? 0 : 1;
      // The axes are swapped only on a real change; otherwise setting the same direction twice
      // would turn the frame back.
      if (horizontal != m_format.horizontal) {
        m_format.horizontal = horizontal;
        SwapFrameAxes(1);
      }
      return 1;
    }
    default:
      return 0;
  }
}

// Fields carry no tags, so storing and loading must keep the same order and sizes. A change to one
// branch needs its match in the other, guarded by the document version.
void CRodurevTextParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dScale << m_strText << m_wNewPart << m_wReserved[0] << m_wReserved[1];
    BYTE style[TEXTSTYLE::kSize];
    m_style.Write(style);
    ar.Write(style, sizeof style);
    BYTE layout[TEXTLAYOUT::kSize];
    m_layout.Write(layout);
    ar.Write(layout, sizeof layout);
    BYTE format[TEXTFORMAT::kSize];
    m_format.Write(format);
    ar.Write(format, sizeof format);
    for (const TEXTFILL* fill : {&m_style.fill, &m_style.shadowFill}) {
      if (fill->kind == TEXTFILL::kImage && fill->image != nullptr) fill->image->Serialize(ar);
    }
    ar << static_cast<DWORD>(m_bDiscCentred);
    return;
  }

  const int version = CLbxApp::GetCurrent()->m_nDocVersion;
  // Reading overwrites the style block, so pictures held until now must be released while their
  // pointers are still there.
  ReleaseStyleImage(0);
  ReleaseStyleImage(1);
  ar >> m_dScale >> m_strText >> m_wNewPart >> m_wReserved[0] >> m_wReserved[1];
  DWORD slots[2] = {};
  if (version <= CLbxApp::kVersion1024) {
    BYTE style[TEXTSTYLE::kOlderSize];
    ar.ReadExact(style, sizeof style);
    m_style.ReadOlder(style, slots);
  } else {
    BYTE style[TEXTSTYLE::kSize];
    ar.ReadExact(style, sizeof style);
    m_style.Read(style, slots);
  }
  BYTE layout[TEXTLAYOUT::kSize];
  ar.ReadExact(layout, sizeof layout);
  m_layout.Read(layout);
  if (version == CLbxApp::kVersion256) {
    BYTE format[TEXTFORMAT::kOlderSize];
    ar.ReadExact(format, sizeof format);
    m_format.ReadOlder(format);
  } else {
    BYTE format[TEXTFORMAT::kSize];
    ar.ReadExact(format, sizeof format);
    m_format.Read(format);
  }
  TEXTFILL* fills[2] = {&m_style.fill, &m_style.shadowFill};
  for (int i = 0; i < 2; ++i) {
    // A slot of zero means that no item follows in the record; reading one anyway would consume
    // the next field's bytes.
    if (fills[i]->kind != TEXTFILL::kImage || slots[i] == 0) continue;
    // The item belongs to the style from the start, so that a record that
    // fails part way frees it with the part.
    fills[i]->image = new CVwImageItem;
    fills[i]->image->m_nRefCount = 1;
    fills[i]->image->Serialize(ar);
  }
  DWORD discCentred = 0;
  // Older records end before this field, so the zero set above stands and the part is not
  // disc-centred.
  if (version >= CLbxApp::kVersion768) ar >> discCentred;
  m_bDiscCentred = discCentred != 0;

  m_bInitialised = FALSE;
  m_bNeedsFit = FALSE;
  m_bEmptyNewPart = FALSE;
  if (m_wNewPart != 0) {
    ClearNewPartFlag();
    // Taken from the text directly, because IsEmptyText() would answer false now that the flag is
    // cleared.
    m_bEmptyNewPart = m_strText.IsEmpty();
  }
  // Needs both the text and the layout mode, so it comes after they are read.
  CheckMultiLine();
}
