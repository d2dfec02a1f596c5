/*
 * Fake device contexts for tests: TestContextWithFont files a realized font under a made-up
 * handle, and TestContextFont and KaveloTextGetFontInfo look it up in the same map.
 */
#include "modules/usp10/tests/TestContexts.h"

#include <map>

#include "platform/gdi/text/TextFontExport.h"

namespace {
std::map<HDC, std::shared_ptr<RealizedFont>>& Contexts() {
  static std::map<HDC, std::shared_ptr<RealizedFont>> contexts;
  return contexts;
}
}  // namespace

HDC TestContextWithFont(const LOGFONTW& font) {
  auto& contexts = Contexts();
  // Entries are never erased, so the growing size gives fresh non-null handles: 0x1000, then
  // 0x1010.
  const HDC dc = reinterpret_cast<HDC>(0x1000 + contexts.size() * 16);
  contexts[dc] = RealizedFont::Create(font);
  return dc;
}

std::shared_ptr<RealizedFont> TestContextFont(HDC dc) {
  auto it = Contexts().find(dc);
  return it == Contexts().end() ? nullptr : it->second;
}

extern "C" BOOL KaveloTextGetFontInfo(HDC dc, KaveloTextFontInfo* info) {
  const auto font = TestContextFont(dc);
  return font && info && FillTextFontInfo(*font, *info) ? TRUE : FALSE;
}
