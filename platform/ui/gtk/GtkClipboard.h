#pragma once
// The process's clipboard shared with other programs through GTK's
// clipboard: what the process sets is offered under its formats' names
// ("KaveloParts" and the other registered names as they are, device-
// independent bitmaps as "image/bmp", text as text), and what another
// program offers is read in when the clipboard is next opened after it
// changed hands: its text, the names of ours, and a picture it offers as
// PNG, TIFF, BMP, JPEG or GIF, read by GdkPixbuf into a device-independent
// bitmap. A picture its bytes do not hold whole (damaged or cut short) is
// not read in, and so not offered to the process.

#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

namespace ui::gtk {

// Offers the process's clipboard (after CloseClipboard changed it).
void OfferClipboard();
// Reads another program's clipboard in, when it changed hands since the
// last read.
void ReadForeignClipboard();
// A picture offered as `type` (one of the MIME types above) as a packed
// 24-bit bitmap; empty when its bytes are no whole picture of the type or
// one larger than the program reads.
std::vector<BYTE> PictureAsBitmap(const std::string& type, const std::vector<BYTE>& bytes);

}  // namespace ui::gtk
