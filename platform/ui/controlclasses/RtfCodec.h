#pragma once
// The RTF our rich-edit control reads and writes: plain text in paragraphs,
// with characters outside ASCII as \'hh bytes of the document's code page
// or \uN escapes. Groups of formatting (font, colour and style tables,
// pictures, ignorable destinations) are read past.

#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"

namespace ui {

// The text of an RTF document; paragraphs end in CR, \line gives VT (11),
// \tab a tab. The document's final paragraph mark is not part of the text.
WString RtfToText(std::string_view rtf);
// An RTF document of the text (paragraphs ended by CR).
std::string TextToRtf(WStringView text);

}  // namespace ui
