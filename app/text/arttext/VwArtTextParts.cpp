// The art-text part: its data, copies, stored record, attributes and
// drawing.

#include "app/text/arttext/VwArtTextParts.h"

#include <cstring>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/container/FontSubstitution.h"
#include "app/text/arttext/ArtShared.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringList.h"

IMPLEMENT_SERIAL(CVwArtTextParts, CVwRectParts, VERSIONABLE_SCHEMA)

namespace {

// Clearing the whole array first ends the name with a zero even when it is cut short, and leaves
// no old bytes to be stored with the style. The name must not point into the face itself, since it
// would be wiped before the copy.
void CopyFace(CHAR* face, LPCSTR name) {
  std::memset(face, 0, ARTTEXTSTYLE::kFaceBytes);
  std::strncpy(face, name, ARTTEXTSTYLE::kFaceBytes - 1);
}

}  // namespace

// Shape 3 has both an angle and a centre, so both are changed. An angle of 30 becomes 150 under an
// x mirror and 330 under a y mirror; both together give 210, a half turn. An offset of 30 becomes
// 70.
void MirrorArtGradation(FIG_GRAD* g, WORD mirror) {
  const bool angle = g->shape == 0 || g->shape == 3;
  const bool centre = g->shape >= 1 && g->shape <= 3;
  if (mirror & CVwRectParts::kMirrorX) {
    if (angle) g->angle = NormalizeDegrees(180 - g->angle);
    if (centre) g->offsetX = 100 - g->offsetX;
  }
  if (mirror & CVwRectParts::kMirrorY) {
    if (angle) g->angle = NormalizeDegrees(360 - g->angle);
    if (centre) g->offsetY = 100 - g->offsetY;
  }
}

CVwArtTextParts::CVwArtTextParts() = default;

CVwArtTextParts::CVwArtTextParts(const CVwArtTextParts& src)
    : CVwRectParts(src),
      CVwContextAttributes(),
      m_bDeformed(src.m_bDeformed),
      m_dScale(src.m_dScale),
      m_style(src.m_style),
      m_nDragKeys(src.m_nDragKeys) {
  // Only the engine in use is copied; the other one stays freshly constructed.
  if (m_bDeformed) {
    m_envelope.CopyFrom(src.m_envelope);
  } else {
    m_path.CopyFrom(src.m_path);
  }
  CopyStyleToEngine();
}

CVwArtTextParts::~CVwArtTextParts() = default;

CVwParts* CVwArtTextParts::Clone(int) { return new CVwArtTextParts(*this); }

// The part's style is the master and the engine holds a copy. This refreshes the copy without a
// new layout, so it suits changes that leave the text's size alone, or callers that lay out
// separately.
void CVwArtTextParts::CopyStyleToEngine() {
  if (m_bDeformed) {
    m_envelope.Style() = m_style;
  } else {
    m_path.Style() = m_style;
  }
}

DPOINT CVwArtTextParts::ShownSize() const { return m_bDeformed ? m_envelope.ShownSize() : m_path.ShownSize(); }

// Keeps the first point and moves the second, so the frame grows from its starting corner. The
// transformed points depend on both and are updated last.
void CVwArtTextParts::SetFrameSize(DPOINT size) {
  if (m_nPoints != 2) ReplacePoints(2);
  m_pPoints[1] = {m_pPoints[0].x + size.x, m_pPoints[0].y + size.y};
  UpdateTransformedPoints();
}

void CVwArtTextParts::Create(CDC* dc, const ARTTEXTSTYLE& style, BOOL deformed, double scale, double left,
                             double top) {
  m_bDeformed = deformed ? 1 : 0;
  m_dScale = scale;
  m_style = style;
  // Measuring comes before the engine's setup, because the preset path is built for the measured
  // size.
  CArtShared(scale).Measure(dc, &m_style);
  if (m_bDeformed) {
    m_envelope.Setup(dc, m_style, scale);
  } else {
    m_path.Setup(dc, m_style, scale);
  }
  if (m_nPoints != 2) ReplacePoints(2);
  m_pPoints[0] = {left, top};
  SetFrameSize(ShownSize());
}

void CVwArtTextParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_bDeformed << m_dScale;
    // The style reaches the record only through the engine, so the engine's copy must be current
    // before storing. Loading goes the other way and takes the style back from the engine.
    CopyStyleToEngine();
    if (m_bDeformed) {
      m_envelope.Serialize(ar);
    } else {
      m_path.Serialize(ar);
    }
    return;
  }
  // The flag is read first because it decides which engine's record follows.
  ar >> m_bDeformed >> m_dScale;
  if (m_bDeformed) {
    m_envelope.Serialize(ar);
    m_style = m_envelope.Style();
  } else {
    m_path.Serialize(ar);
    m_style = m_path.Style();
  }
}

void CVwArtTextParts::Draw(CDC* dc, CVwEventDefine*) {
  if (m_nPoints != 2) return;
  const DRECT b = PointBounds();
  const ART_DRAW_BLOCK block{{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, m_style.gradation};
  // The gradation is mirrored just for this drawing, while the block keeps the unmirrored one.
  // Without putting it back, a second drawing would mirror it again, turning 150 back into 30.
  MirrorArtGradation(&m_style.gradation, m_wMirror);
  CopyStyleToEngine();
  if (m_bDeformed) {
    m_envelope.Draw(dc, b.left, b.top, m_dAngle, m_wMirror, block);
  } else {
    m_path.Draw(dc, b.left, b.top, m_dAngle, m_wMirror, block);
  }
  m_style.gradation = block.gradation;
  CopyStyleToEngine();
}

void CVwArtTextParts::GetFrame(DPOINT out[4], double margin) { GetMirroredContentFrame(out, margin); }

int CVwArtTextParts::GetAttribute(int id, void* out, int) {
  switch (id) {
    case 1:
      // Adds to the caller's list without clearing it, so the faces of several parts can be
      // gathered in one list.
      static_cast<CStringList*>(out)->AddTail(CString(m_style.face));
      return 1;
    case 2:
      *static_cast<double*>(out) = m_style.size;
      return 1;
    case 3: {
      int* values = static_cast<int*>(out);
      // The values are masked style bits, so a set style is non-zero and not necessarily 1. The
      // caller's buffer must hold four ints.
      values[0] = m_style.styleBits & ARTTEXTSTYLE::kBold;
      values[1] = m_style.styleBits & ARTTEXTSTYLE::kItalic;
      values[2] = 0;
      values[3] = 0;
      return 1;
    }
    case 4:
      *static_cast<COLORREF*>(out) = m_style.fillColor;
      return 1;
    default:
      return 0;
  }
}

// Replaces the face from a list of font substitutes; the first entry naming the current face wins.
// The text is measured again, but unlike in Relay neither the layout nor the frame is redone here.
int CVwArtTextParts::SetAttribute(int id, INT_PTR value, int) {
  if (id != 1) return 0;
  const auto* list = reinterpret_cast<const CPtrList*>(value);
  if (list == nullptr) return 1;
  CString face = m_style.face;
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
    const auto* entry = static_cast<const FONT_SUBSTITUTE*>(list->GetNext(pos));
    if (entry->storedFace == m_style.face) {
      face = entry->replacingFace;
      break;
    }
  }
  if (face == m_style.face) return 1;
  CopyFace(m_style.face, face);
  WithMeasuringDC(nullptr, [&](CDC* dc) {
    if (CArtShared(m_dScale).Measure(dc, &m_style)) CopyStyleToEngine();
  });
  return 1;
}

// Follows a change that can alter the text's size: measure, let the engine lay out, then fit the
// frame to the shown size. The order is fixed, as each step uses the result of the one before.
void CVwArtTextParts::Relay(CDC* dc) {
  const auto relay = [&](CDC* measuring) {
    CArtShared(m_dScale).Measure(measuring, &m_style);
    if (m_bDeformed) {
      m_envelope.Update(measuring, m_style);
    } else {
      m_path.Update(measuring, m_style);
    }
    SetFrameSize(ShownSize());
  };
  if (dc != nullptr) {
    relay(dc);
  } else {
    WithMeasuringDC(nullptr, relay);
  }
}

// Returns 1 when the attribute is handled, even if nothing changed, and 0 for an unknown id or a
// null pointer.
int CVwArtTextParts::SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) {
  switch (id) {
    case 1: {
      const auto* face = reinterpret_cast<LPCSTR>(value);
      if (face == nullptr) return 0;
      // Compares only as many characters as CopyFace keeps, so an overlong name that was cut short
      // before counts as unchanged.
      if (std::strncmp(face, m_style.face, ARTTEXTSTYLE::kFaceBytes - 1) == 0) return 1;
      CopyFace(m_style.face, face);
      Relay(dc);
      return 1;
    }
    case 2: {
      const auto size = static_cast<WORD>(value);
      if (size == m_style.size) return 1;
      m_style.size = size;
      Relay(dc);
      return 1;
    }
    case 3: {
      const auto* values = reinterpret_cast<const int*>(value);
      if (values == nullptr) return 0;
      const BYTE bits[2] = {ARTTEXTSTYLE::kBold, ARTTEXTSTYLE::kItalic};
      for (int i = 0; i < 2; ++i) {
        // The bits of extra tell which values count: with extra = 2 only italic is changed and
        // bold stays as it was.
        if (!(extra & (1 << i))) continue;
        m_style.styleBits = values[i] ? (m_style.styleBits | bits[i]) : (m_style.styleBits & ~bits[i]);
      }
      Relay(dc);
      return 1;
    }
    case 4: {
      const auto colour = static_cast<COLORREF>(value);
      if (colour != m_style.fillColor) {
        m_style.fillColor = colour;
        // A colour does not affect the measured size, so the engine's copy is refreshed without a
        // new layout.
        CopyStyleToEngine();
      }
      return 1;
    }
    default:
      return 0;
  }
}
