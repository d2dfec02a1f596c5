#pragma once
// Device contexts for the module's tests: a handle that stands for a context
// with a font selected, answered by this executable's KaveloTextGetFontInfo.

#include <memory>

#include "platform/gdi/LogFont.h"
#include "platform/gdi/text/RealizedFont.h"

HDC TestContextWithFont(const LOGFONTW& font);
std::shared_ptr<RealizedFont> TestContextFont(HDC dc);
