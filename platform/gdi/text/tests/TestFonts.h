/*
 * Builds the LOGFONTW requests the text tests share, with fields not set here left zero.
 */
#pragma once
// Small helpers shared by the text tests.

#include <algorithm>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/LogFont.h"

inline LOGFONTW TestLogFont(WStringView face, LONG height, LONG weight = FW_NORMAL, LONG escapement = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = PROOF_QUALITY;
  // Copies at most LF_FACESIZE - 1 units, so the zeroed last one still ends the name.
  std::copy_n(face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}
