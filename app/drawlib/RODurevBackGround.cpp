/*
 * Rectangle part whose archive record is refused by throwing in both directions.
 */
#include "app/drawlib/RODurevBackGround.h"

IMPLEMENT_SERIAL(CRODurevBackGround, CVwRectParts, VERSIONABLE_SCHEMA)

void CRODurevBackGround::Serialize(CArchive& ar) { ThrowBadPartRecord(ar); }

void CRODurevBackGround::SetFrameRect(const DRECT* r) { SetFrameDRect(r); }
