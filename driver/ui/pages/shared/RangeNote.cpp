/*
 * Fills the two limits into a message and shows it at the box. With limits -25 and 25 the built-in
 * text reads "Enter a number from -25 to 25."
 */
#include "driver/ui/pages/shared/RangeNote.h"

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/ui/controlclasses/BoxNote.h"

namespace {

constexpr UINT kRangeText = 8077;

}  // namespace

void TellRangeAtBox(HWND box, const SheetContext* context, LONG lowest, LONG highest) {
  WCHAR format[256] = {};
  // A null context, missing resources or an empty string all select the built-in English text.
  const bool loaded = context != nullptr && context->resources != nullptr &&
                      context->resources->LoadString(kRangeText, format, 256) > 0;
  WCHAR text[256] = {};
  SafeStrPrintfW(text, 256, loaded ? format : u"Enter a number from %d to %d.", static_cast<int>(lowest),
                 static_cast<int>(highest));
  TellAtBox(box, text);
}
