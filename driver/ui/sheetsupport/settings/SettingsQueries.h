#pragma once
// The questions the property pages ask of the settings object and the
// printer model, in the pages' terms, answered through the settings
// object's own accessors. The model's lists as the pages see them:
//   paper entries          the 56-byte paper rows (table 1)
//   margin entries         the 16-byte frames (table 2)
//   source entries         the 64-byte source rows (table 3)
//   quality entries        the 8-byte quality rows (table 5)
//   media entries          the 48-byte media rows (table 6)
//   media-quality entries  the 240-byte rows (table 8)
//   print-mode entries     the 128-byte mode rows
// and the model's feature words are the flag words at 20, 24, 28 and 32
// of the model block, its capability words those at 72 and 40. An index
// past a list's end reads as no entry: every flag test on it is false.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

// ---- model feature and capability words ---------------------------------
BOOL TestModelFeature(CDriverSettings* settings, DWORD mask);
BOOL TestModelFeature2(CDriverSettings* settings, DWORD mask);
BOOL TestModelFeature3(CDriverSettings* settings, DWORD mask);
BOOL TestModelFeature4(CDriverSettings* settings, DWORD mask);
BOOL TestModelCapability(CDriverSettings* settings, DWORD mask);

// ---- source entries -------------------------------------------------------
LONG GetSourceEntryCount(CDriverSettings* settings);
// The entry of the settings' class-group index (the current source entry).
LONG GetClassGroupIndex(CDriverSettings* settings);
BOOL TestSourceEntryFlags(CDriverSettings* settings, LONG entry, DWORD mask);
BOOL TestSourceEntryFlags2(CDriverSettings* settings, LONG entry, DWORD mask);
LONG GetSourceEntrySource(CDriverSettings* settings, LONG entry);
LONG GetSourceEntryKind(CDriverSettings* settings, LONG entry);
// The position of dmDefaultSource among the source codes, 0 when absent.
LONG GetCurrentSourceEntryIndex(CDriverSettings* settings);

// ---- media, quality and media-quality entries ---------------------------
LONG GetMediaEntryCount(CDriverSettings* settings);
BOOL TestMediaEntryFlags(CDriverSettings* settings, LONG entry, DWORD mask);
LONG GetMediaEntryCode(CDriverSettings* settings, LONG entry);
// The media-list position of the current media id.
LONG FindCurrentInModelList(CDriverSettings* settings);
LONG GetCurrentMediaCode(CDriverSettings* settings);
LONG GetQualityEntryCount(CDriverSettings* settings);
LONG GetQualityEntryCode(CDriverSettings* settings, LONG entry);
// The media-quality entry of the current media id and quality setting.
LONG GetCurrentMediaQualityIndex(CDriverSettings* settings);
// Its quality index (into the quality entries) and the code of that quality.
LONG GetMediaQualityEntryLevel(CDriverSettings* settings, LONG entry);
LONG GetMediaQualityQualityCode(CDriverSettings* settings, LONG entry);
// The code of the media a media-quality entry belongs to.
LONG GetMediaQualityMediaCode(CDriverSettings* settings, LONG entry);
BOOL TestMediaQualityEntryFlags(CDriverSettings* settings, LONG entry, DWORD mask);
BOOL TestMediaQualityEntryFlags2(CDriverSettings* settings, LONG entry, DWORD mask);

// ---- DEVMODE words -------------------------------------------------------
DWORD GetMessageFlags(CDriverSettings* settings);
// Stores the message flags when they differ from the current ones.
void SetMessageFlags(CDriverSettings* settings, DWORD flags);
BOOL TestPrintOptionFlags(CDriverSettings* settings, DWORD mask);

// ---- scaling ---------------------------------------------------------------
// 0 when scaling is off (scale flags 0x2 and 0x8 clear) or its percentage is
// acceptable; otherwise the largest acceptable percentage (400, the most the
// settings keep), which is stored as the scale first.
LONG CheckScaleLimit(CDriverSettings* settings);

// ---- layouts ---------------------------------------------------------------
// Only poster layouts are possible: model feature word 4 bit 1, a borderless
// source entry (0x400000) with second flag 2048, scaling off and the
// roll-paper option word (478) other than 1.
BOOL IsPosterOnly(CDriverSettings* settings);
