/*
 * Compares the styles of the selected, unlocked texts and keeps one flag per shared value. Collect
 * takes the first text as the reference and clears a flag at the first difference.
 */
#include "app/document/faces/TextStyleMerger.h"

#include <cstring>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/text/disclabel/RodurevTextParts.h"

namespace {

// Two gradations without a stop at 0 both yield this value and so count as the same colour.
constexpr COLORREF kNoStopAtStart = 0xFFFFFFFF;

}  // namespace

COLORREF CTextStyleMerger::ColourOf(const TEXTFILL& fill) {
  if (fill.kind != TEXTFILL::kGradation) return fill.faceColor;
  for (int i = 0; i < TEXTFILL::kStops && i < fill.stopCount; ++i) {
    if (fill.stopPos[i] == 0) return fill.stopColor[i];
  }
  return kNoStopAtStart;
}

// The view's event sink is taken as the view hands it over; reading the
// selected texts' styles needs only the container.
CTextStyleMerger::CTextStyleMerger(CVwEventDefine* /*sink*/, CVwPartsContainer* container)
    : m_container(container) {}

void CTextStyleMerger::Reset() { commonFace = commonSize = commonColour = TRUE; }

void CTextStyleMerger::Collect(TEXTSTYLE& style) {
  Reset();
  bool first = true;
  const CPtrList& selection = m_container->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(selection.GetNext(pos));
    if (part->IsLocked() || !part->IsKindOf(RUNTIME_CLASS(CRodurevTextParts))) continue;
    const TEXTSTYLE& own = static_cast<CRodurevTextParts*>(part)->GetTextStyle();
    if (first) {
      // The block's values; its pictures stay the part's.
      style = own;
      // The copied pointers are dropped because the pictures still belong to the part.
      style.fill.image = style.shadowFill.image = nullptr;
      first = false;
    }
    if (commonFace && std::memcmp(own.face, style.face, TEXTSTYLE::kFaceBytes) != 0) commonFace = FALSE;
    if (commonSize && own.size != style.size) commonSize = FALSE;
    if (!commonColour) continue;
    // A picture fill has no colour to compare, so the next text's fill replaces it as reference:
    // picture, red, red stays common, while picture, red, blue does not.
    if (style.fill.kind == TEXTFILL::kImage) {
      style.fill = own.fill;
      style.fill.image = nullptr;
    } else if (own.fill.kind != TEXTFILL::kImage && ColourOf(own.fill) != ColourOf(style.fill)) {
      commonColour = FALSE;
    }
  }
}
