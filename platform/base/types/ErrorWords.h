#pragma once
// A failure in the words of the standard tools, for messages that say why
// and where as well as what ("cannot write into /var/spool: No space left
// on device").

#include <string>

#include "platform/base/types/WinTypes.h"

// The system's reason behind a Windows error ("No space left on device");
// empty when the error names none a person can act on.
std::string ErrorReason(DWORD error);
// A failed write with the place it went to, as the layer that failed told
// it (GetLastErrorPlace): "cannot write into FOLDER: REASON" for a folder,
// "cannot write FILE: REASON" for a file; the reason alone without a place,
// the place alone without a reason, and empty when neither is known.
std::string WriteFailureInWords(DWORD error, const std::string& place);
// Settings that could not be read or written where they are kept, as the
// layer that keeps them told it: "cannot write the printer settings in
// FOLDER: No space left on device" ("cannot read" for a read); without the
// reason when the error names none.
std::string SettingsFailureInWords(const std::string& settings, DWORD error, const std::string& folder, bool write);
