#pragma once
// Small working records that the settings object fills for its callers or
// for itself. They never leave the process.

#include "platform/base/types/WinTypes.h"

// The mode parameter block of the current print mode: twelve words taken
// from the colour-mode block of its row (word 5 is not filled).
struct ModeParameterBlock {
  WORD words[12];
};

// What a source offers of the current media and print mode: the
// availability mask and a flag word (0x20000: the media has media flag
// 0x400000).
struct MediaModeMask {
  DWORD mask;
  DWORD flags;
};

// The settings to check against one paper source. The caller sets flag
// bits to supply an index itself: 1 the mode row, 2 (also asks for the
// test of) the saved setting, 4 the paper, 8 (also asks for the test of)
// the user paper, 0x10 the media, 0x20 the print mode, 0x40 the source;
// the others are taken from the current settings.
struct SettingsCheckRecord {
  DWORD flags;
  LONG modeRow;
  LONG savedSetting;
  LONG paper;
  LONG userPaper;
  LONG media;
  LONG printMode;
  LONG source;
};

// The page geometry of one refresh, in dots: the physical page (the paper
// at the printer's resolution) and the logical page (what the document
// draws on), and the logical page scaled onto the physical printable area.
struct PageGeometryRecord {
  SIZE physicalExtent;
  RECT physicalMargins;
  LONG raisedTop;          // the amount the binding raised the top margin
  RECT bindingExtra;       // the binding margin added to each side
  SIZE logicalSize;
  RECT logicalMargins;
  SIZE scaledExtent;
  RECT scaledMargins;
  SIZE effectiveResolution;
  SIZE scaledSize;
};
