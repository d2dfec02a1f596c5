#pragma once
// Drawing one logical page into the band the output module has just opened:
// the page's files are opened and its display list built on first use, and
// every band frames the content between the underlay (page clip, watermark
// behind) and the overlay (watermark in front, margins, final clip and one
// of frame, guide lines, cut lines or registration marks).

#include "driver/jobctl/job/pages/JcRect.h"

struct JcPageContext;

// 1 done (also when there was nothing to draw); 0 failure, with the reason
// in the job's error word.
int JcRenderPageBand(JcPageContext* page);
int JcDrawPageUnderlay(JcPageContext* page);
int JcDrawPageOverlay(JcPageContext* page);
// The page clip of the underlay, and whether it becomes the page's area.
JcRect JcUnderlayClip(const JcPageContext* page, bool* store);
// Draws a clip to `rect` (32-bit clip record) through a temporary object.
int JcDrawClipRect(JcPageContext* page, const JcRect& rect);
