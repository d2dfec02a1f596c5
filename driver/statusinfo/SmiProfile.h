#pragma once
// The status-monitor profile: which profile file belongs to a printer
// driver (the driver key's "Profile", else the first matching entry of
// the profile list key), and the values read from the copy of that file
// kept in this library's folder.
//
// Profile file: 8-bit text, lines of at most 309 characters. Section
// "Install" holds "DRVNAME" and lines REGENTER="entry","value" naming the
// four monitor programs ("Q_SRUN", "Q_SENV", "Q_KELTS", "Q_SRCV"), the
// model ("ModelID") and the status API library ("QBAPI32"). The section
// named by the model holds key="value" lines ("ODWVER", "ST64DLL",
// "PRNDLL", "ODWTYPE").

#include <string>

#include "platform/base/types/WinTypes.h"

namespace smi {

// 1 with the profile file name (behind its last separator) when it fits
// `capacity` characters with its terminator, 0 when the driver has none,
// -1 on failure.
template <class Ch>
LONG SmiFindProfile(const Ch* driver, std::basic_string<Ch>* profileName, std::size_t capacity);

// Whether the file's "DRVNAME" of section "Install" is the driver.
template <class Ch>
bool MatchesDriver(const Ch* driver, const std::basic_string<Ch>& profilePath);

// A value of the profile file: with an entry name the REGENTER-style line
// whose entry begins with it, else the first quoted text of a key line.
// Its length, or 0 when missing, empty or longer than capacity - 1; an
// entry name or value of more than 63 characters ends the reading.
template <class Ch>
std::size_t ReadIniEntry(const char* section, const char* key, const char* entry, std::basic_string<Ch>* value,
                         std::size_t capacity, const std::basic_string<Ch>& path);
template <class Ch>
std::size_t ReadIniEntry(const std::basic_string<Ch>& section, const char* key, const char* entry,
                         std::basic_string<Ch>* value, std::size_t capacity, const std::basic_string<Ch>& path);

// An entry of section "Install" of the profile in `folder`.
template <class Ch>
std::size_t ReadProfileValue(const char* entry, std::basic_string<Ch>* value, std::size_t capacity,
                             const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName);
// A key of the model's section.
template <class Ch>
std::size_t ReadModelValue(const char* key, std::basic_string<Ch>* value, std::size_t capacity,
                           const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName);
// The model section's "ODWTYPE" is "SMART".
template <class Ch>
bool IsSmartModel(const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName);

}  // namespace smi
