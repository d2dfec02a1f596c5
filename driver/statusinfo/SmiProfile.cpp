/*
 * Finds the profile file of a driver and reads single values out of it. The search goes from the
 * driver's registry key to the list of profiles, and accepts a path only if the file there names
 * the same driver. What it hands back is just the file name; the value readers join that name to a
 * folder and parse the copy found there. Model values take two steps, since the model entry of the
 * install section names the section to search next. Nothing is cached, so each value read opens
 * and scans the file again.
 */
#include "driver/statusinfo/SmiProfile.h"

#include <cstdio>
#include <vector>

#include "driver/statusinfo/SmiForm.h"
#include "driver/statusinfo/SmiPrinter.h"
#include "driver/statusinfo/SmiRegKey.h"

namespace smi {

namespace {

// With the terminator added, fgets takes at most 309 characters at a time, and the rest of a
// longer line is parsed as a line of its own.
constexpr std::size_t kLineChars = 309;
constexpr std::size_t kEntryLimit = 63;
constexpr std::size_t kPathChars = 260;
constexpr const char* kProfileListKey = "Software\\Ondix\\Kelt3\\Profile";

// The line split at its double quotes, empty pieces left out.
template <class Ch>
std::vector<std::basic_string<Ch>> QuotePieces(const std::basic_string<Ch>& line) {
  std::vector<std::basic_string<Ch>> pieces;
  std::basic_string<Ch> piece;
  for (Ch c : line) {
    if (c == Ch('"')) {
      // The piece is cleared after the move because a moved-from string has no guaranteed content.
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// The profile's path in this library's folder, empty when too long.
template <class Ch>
std::basic_string<Ch> ProfilePath(const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName) {
  const std::basic_string<Ch> path = SmiForm<Ch>::Join(folder, profileName);
  // The limit counts the terminator, so the longest accepted path has 259 characters.
  return path.size() < kPathChars ? path : std::basic_string<Ch>();
}

// Expects a path that contains a separator, as IsDriversProfile ensures; without one the cut would
// be npos and substr would throw. The capacity includes the terminator, so "ab.ini" needs 7.
template <class Ch>
LONG TakeProfileName(const std::basic_string<Ch>& profilePath, std::basic_string<Ch>* name, std::size_t capacity) {
  const std::size_t cut = SmiForm<Ch>::AfterLastSeparator(profilePath);
  const std::basic_string<Ch> file = profilePath.substr(cut);
  if (file.size() + 1 > capacity) return -1;
  *name = file;
  return 1;
}

// A profile path from the registry that names this driver's profile.
template <class Ch>
bool IsDriversProfile(const Ch* driver, const std::basic_string<Ch>& path) {
  // The cheap length tests come first because MatchesDriver goes to the file. It reads the file at
  // the registry's own path, not the copy in the library's folder.
  return !path.empty() && path.size() <= kPathChars && MatchesDriver(driver, path) &&
         SmiForm<Ch>::AfterLastSeparator(path) != std::basic_string<Ch>::npos;
}

}  // namespace

template <class Ch>
LONG SmiFindProfile(const Ch* driver, std::basic_string<Ch>* profileName, std::size_t capacity) {
  using F = SmiForm<Ch>;
  if (!driver) return -1;
  const std::basic_string<Ch> keyPath = F::Lit(kDriverKeyPrefix) + driver;
  if (keyPath.size() + 1 > F::kDriverKeyChars) return -1;
  std::basic_string<Ch> profile;
  {
    SmiRegKey<Ch> key;
    if (key.Open(HKEY_LOCAL_MACHINE, keyPath.c_str()))
      profile = key.ReadString(F::Lit("Profile").c_str(), {}, kPathChars);
  }
  // The driver's own key wins over the list. A path that is missing there, or whose file names
  // another driver, is no error and only leads on to the list.
  if (IsDriversProfile(driver, profile)) return TakeProfileName(profile, profileName, capacity);
  SmiRegKey<Ch> list;
  if (!list.Open(HKEY_LOCAL_MACHINE, F::Lit(kProfileListKey).c_str())) return 0;
  for (DWORD index = 0;; ++index) {
    const std::basic_string<Ch> listed = list.EnumValue(index);
    // An empty result ends the search, whether the values have run out or one could not be read,
    // and counts as having no profile.
    if (listed.empty()) return 0;
    if (IsDriversProfile(driver, listed)) return TakeProfileName(listed, profileName, capacity);
  }
}

template <class Ch>
bool MatchesDriver(const Ch* driver, const std::basic_string<Ch>& profilePath) {
  using F = SmiForm<Ch>;
  // There is room for 63 characters and the terminator, so a longer driver name cannot match.
  Ch name[64] = {};
  F::ProfileString(F::Lit("Install").c_str(), F::Lit("DRVNAME").c_str(), name, 64, profilePath.c_str());
  return driver && F::EqualI(std::basic_string<Ch>(name), std::basic_string<Ch>(driver));
}

// Scans the file line by line and keeps track of whether the wanted section has begun. The first
// usable match decides the outcome; on a result of 0 the caller's value is left unchanged.
template <class Ch>
std::size_t ReadIniEntry(const std::basic_string<Ch>& section, const char* key, const char* entry,
                         std::basic_string<Ch>* value, std::size_t capacity, const std::basic_string<Ch>& path) {
  using F = SmiForm<Ch>;
  using String = std::basic_string<Ch>;
  std::FILE* file = std::fopen(F::Native(path).c_str(), "r");
  if (!file) return 0;
  const String keyText = F::Lit(key);
  const String entryText = entry ? F::Lit(entry) : String();
  bool inSection = false;
  std::size_t result = 0;
  char buffer[kLineChars + 1];
  while (std::fgets(buffer, sizeof buffer, file)) {
    const String line = F::FromFileBytes(buffer);
    if (!line.empty() && line[0] == Ch('[')) {
      // The next section header ends the search, so a second section of the same name is not
      // looked at.
      if (inSection) break;
      // The length test guarantees that the position of the closing bracket exists. For "Install"
      // the line must have at least 9 characters, and index 8 must hold the bracket.
      inSection = line.size() > section.size() + 1 && F::EqualI(line.data() + 1, section.data(), section.size()) &&
                  line[section.size() + 1] == Ch(']');
      continue;
    }
    // The key must start the line and be followed directly by the equals sign, so indented lines
    // or a space before the sign do not match.
    if (!inSection || line.size() <= keyText.size() || !F::EqualI(line.data(), keyText.data(), keyText.size()) ||
        line[keyText.size()] != Ch('='))
      continue;
    // A line REGENTER="Q_SRUN","a.exe" with a line end splits into REGENTER=, Q_SRUN, the comma,
    // a.exe and the line end, which makes the five pieces asked for below. An empty value leaves
    // no piece, so such a line falls short and is skipped.
    const std::vector<String> pieces = QuotePieces(line);
    String found;
    if (!entry) {
      if (pieces.size() < 2) continue;
      found = pieces[1];
    } else {
      // Before the first quote, the entry, between, the value and after it.
      if (pieces.size() < 5) continue;
      // This test comes before the names are compared, so an overlong line for another entry ends
      // the search as well.
      if (pieces[1].size() > kEntryLimit || pieces[3].size() > kEntryLimit) break;
      found = pieces[3];
      // One leading backslash is dropped, so "\a.exe" becomes "a.exe". A value that was only a
      // backslash is then empty, and the search moves on.
      if (!found.empty() && found[0] == Ch('\\')) found.erase(0, 1);
      // Only the beginning has to agree, ignoring case: asking for "Q_SRUN" also accepts an entry
      // "Q_SRUN2" if it comes first.
      if (pieces[1].size() < entryText.size() || !F::EqualI(pieces[1].data(), entryText.data(), entryText.size()))
        continue;
      if (found.empty()) continue;
    }
    // A match too long for the capacity still ends the search, with 0 as the result.
    if (found.size() + 1 <= capacity) {
      *value = found;
      result = found.size();
    }
    break;
  }
  std::fclose(file);
  return result;
}

template <class Ch>
std::size_t ReadIniEntry(const char* section, const char* key, const char* entry, std::basic_string<Ch>* value,
                         std::size_t capacity, const std::basic_string<Ch>& path) {
  return ReadIniEntry(SmiForm<Ch>::Lit(section), key, entry, value, capacity, path);
}

template <class Ch>
std::size_t ReadProfileValue(const char* entry, std::basic_string<Ch>* value, std::size_t capacity,
                             const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName) {
  const std::basic_string<Ch> path = ProfilePath(folder, profileName);
  return path.empty() ? 0 : ReadIniEntry("Install", "REGENTER", entry, value, capacity, path);
}

// Looks up the model first and then uses it as the section name. The path cannot be empty in the
// second read, because the first read would already have returned 0.
template <class Ch>
std::size_t ReadModelValue(const char* key, std::basic_string<Ch>* value, std::size_t capacity,
                           const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName) {
  std::basic_string<Ch> model;
  if (ReadProfileValue("ModelID", &model, kPathChars, folder, profileName) == 0) return 0;
  return ReadIniEntry(model, key, nullptr, value, capacity, ProfilePath(folder, profileName));
}

template <class Ch>
bool IsSmartModel(const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName) {
  using F = SmiForm<Ch>;
  std::basic_string<Ch> model;
  if (ReadProfileValue("ModelID", &model, kPathChars, folder, profileName) == 0) return false;
  // The buffer starts as zeros, and the whole text must equal "SMART" apart from case; a mere
  // beginning is not enough.
  Ch type[64] = {};
  F::ProfileString(model.c_str(), F::Lit("ODWTYPE").c_str(), type, 64, ProfilePath(folder, profileName).c_str());
  return F::EqualI(std::basic_string<Ch>(type), F::Lit("SMART"));
}

// Lists the templates to be instantiated for both character types. The ReadIniEntry overload that
// takes a string section is not listed, as its callers are in this source file.
#define SMI_PROFILE_FORM(Ch)                                                                                   \
  template LONG SmiFindProfile<Ch>(const Ch*, std::basic_string<Ch>*, std::size_t);                               \
  template bool MatchesDriver<Ch>(const Ch*, const std::basic_string<Ch>&);                                    \
  template std::size_t ReadIniEntry<Ch>(const char*, const char*, const char*, std::basic_string<Ch>*,         \
                                        std::size_t, const std::basic_string<Ch>&);                            \
  template std::size_t ReadProfileValue<Ch>(const char*, std::basic_string<Ch>*, std::size_t,                  \
                                            const std::basic_string<Ch>&, const std::basic_string<Ch>&);       \
  template std::size_t ReadModelValue<Ch>(const char*, std::basic_string<Ch>*, std::size_t,                    \
                                          const std::basic_string<Ch>&, const std::basic_string<Ch>&);         \
  template bool IsSmartModel<Ch>(const std::basic_string<Ch>&, const std::basic_string<Ch>&);
SMI_PROFILE_FORM(char)
SMI_PROFILE_FORM(char16_t)
#undef SMI_PROFILE_FORM

}  // namespace smi
