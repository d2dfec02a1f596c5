/*
 * Adapts disc-label text parts while documents load. One conversion object, registered through
 * RegisterOnce(), offers two hooks: ConvertOlderProduct() edits a part in place, and Replace()
 * answers a newly made part, or null for no replacement. The object holds no data, so the outcome
 * rests on the part and the load context alone.
 */
#include "app/text/disclabel/RodurevTextLoadConversion.h"

#include "app/drawlib/dc/LegacyGradation.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/document/application/LbxApp.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"

namespace {

void ConvertOlderFill(TEXTFILL& fill) {
  switch (fill.kind) {
    case TEXTFILL::kImage:
      // The image is released before the kind changes, because the kind is what marks a fill as
      // holding one.
      ReleaseShared(fill.image);
      [[fallthrough]];
    case TEXTFILL::kHatch:
      fill.kind = TEXTFILL::kSolid;
      fill.faceColor = 0;
      break;
    case TEXTFILL::kGradation: {
      double centre[2] = {fill.centreX, fill.centreY};
      ConvertLegacyGradation(static_cast<int>(fill.gradShape), &fill.gradAngle, centre, &fill.stopCount, fill.stopPos,
                             fill.stopColor);
      fill.centreX = centre[0];
      fill.centreY = centre[1];
      break;
    }
    default:
      break;
  }
}

}  // namespace

void CRodurevTextLoadConversion::ConvertOlderProduct(CVwParts* part) const {
  // IsKindOf lets derived parts in, so wide text is adjusted here too, while Replace() takes the
  // exact class only.
  if (!part->IsKindOf(RUNTIME_CLASS(CRodurevTextParts))) return;
  auto* text = static_cast<CRodurevTextParts*>(part);
  TEXTFORMAT& format = text->Format();
  format.reserved[0] = format.reserved[1] = format.reserved[2] = 0;
  text->Layout().envelope.strength = 100;
  // The part's own block, so that its pictures stay counted as they are.
  TEXTSTYLE& style = text->StyleInPlace();
  ConvertOlderFill(style.fill);
  ConvertOlderFill(style.shadowFill);
}

CVwParts* CRodurevTextLoadConversion::Replace(CVwParts* part, const PART_LOAD_CONTEXT& context) const {
  // Only the narrow class itself: converting a wide part would make it anew
  // from its empty narrow text and lose its own.
  if (context.testPrint || context.fileVersion > CLbxApp::kVersion768 ||
      part->GetRuntimeClass() != RUNTIME_CLASS(CRodurevTextParts))
    return nullptr;
  return new CCDWTextParts(*static_cast<CRodurevTextParts*>(part), 1, 1);
}

bool CRodurevTextLoadConversion::RegisterOnce() {
  // Static, so that the registered pointer stays valid after this returns.
  static const CRodurevTextLoadConversion conversion;
  CVwPartLoadConversion::Register(&conversion);
  return true;
}
