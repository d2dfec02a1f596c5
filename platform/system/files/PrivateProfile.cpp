/*
 * Answers the Windows profile calls from INI files that are loaded anew for each call. The W and A
 * functions turn their arguments into optional wide strings, in which no value stands for a null
 * pointer, and share the code below. String reads go through Read and then Deliver, numbers
 * through ReadInt, and changes through Write, which loads, edits and saves the whole file. Without
 * a file name, string and number reads look in the user's win.ini and then the machine's, while
 * section reads and writes use the user's alone.
 */
#include "platform/system/files/PrivateProfile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/IniFile.h"
#include "platform/system/files/KaveloFolders.h"

namespace {

constexpr char kWinIni[] = "win.ini";

// What a read found, before it meets the caller's buffer: one value, or a
// list of strings.
struct ProfileAnswer {
  // When false, `items` holds exactly one string, which Deliver takes without checking.
  bool isList = false;
  std::vector<WString> items;
};

// Null and empty must stay apart: a null section or key asks for a list or a deletion, while an
// empty one is a name to look for.
std::optional<WString> Optional(LPCWSTR text) { return text ? std::optional<WString>(text) : std::nullopt; }
std::optional<WString> Optional(LPCSTR text) { return text ? std::optional<WString>(AnsiToWide(text)) : std::nullopt; }

std::string PathOf(LPCWSTR fileName) { return ProfileFilePath(Utf16ToUtf8(fileName)); }
// A narrow path holds the file system's own bytes.
std::string PathOf(LPCSTR fileName) { return ProfileFilePath(fileName); }

// Reads a file for a read of the profile: one that is not there holds
// nothing; one that is there and cannot be read holds nothing either, and
// says so as the thread's last error, with the file and the system's words
// ("cannot read PATH: Too many open files"), so that a caller that finds
// no value can tell a file it could not read from a key it does not hold.
void LoadForReading(CIniFile* file, const std::string& path) {
  int systemError = 0;
  const DWORD loaded = file->Load(path, &systemError);
  // Load has already emptied the object, so on each failure the caller goes on with a file that
  // holds nothing. Without a system error there are no words to report, and the last error stays
  // as it was.
  if (loaded == ERROR_SUCCESS || loaded == ERROR_FILE_NOT_FOUND || loaded == ERROR_PATH_NOT_FOUND || systemError == 0) {
    return;
  }
  std::string place;
  SetLastErrorAt(StepFailure(systemError, "cannot read " + path, path, &place), place);
}

// The files keep the order of the paths, which is what gives the first path precedence in Read and
// ReadInt.
std::vector<CIniFile> LoadAll(const std::vector<std::string>& paths) {
  std::vector<CIniFile> files(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) LoadForReading(&files[i], paths[i]);
  return files;
}

// The same section or key may stand in both win.ini files; it is listed once, in the spelling met
// first.
void AppendUnique(std::vector<WString>* items, const std::vector<WString>& more) {
  for (const WString& item : more) {
    if (std::none_of(items->begin(), items->end(), [&](const WString& s) { return WStrEqualI(s, item); }))
      items->push_back(item);
  }
}

// Reads from the files in order: a value comes from the first that holds
// it; lists gather what all of them hold.
ProfileAnswer Read(const std::optional<WString>& section, const std::optional<WString>& key,
                   const std::optional<WString>& defaultValue, const std::vector<std::string>& paths) {
  const std::vector<CIniFile> files = LoadAll(paths);
  ProfileAnswer answer;
  // A null section lists the section names, whatever the key is; a section with a null key lists
  // that section's keys.
  if (!section || !key) {
    answer.isList = true;
    for (const CIniFile& file : files) AppendUnique(&answer.items, section ? file.KeyNames(*section) : file.SectionNames());
    return answer;
  }
  for (const CIniFile& file : files) {
    // A key with an empty value counts as found, so "key=" answers with an empty string and not
    // with the default, and later files are not asked.
    if (auto value = file.Value(*section, *key)) {
      answer.items.push_back(std::move(*value));
      return answer;
    }
  }
  // The default loses its trailing blanks, as on Windows.
  WString fallback = defaultValue.value_or(WString());
  while (!fallback.empty() && (fallback.back() == u' ' || fallback.back() == u'\t')) fallback.pop_back();
  answer.items.push_back(std::move(fallback));
  return answer;
}

// Deliver converts before it measures, so sizes and counts are in the caller's own units: bytes
// for the A calls, UTF-16 units for the W calls.
template <class Ch>
std::basic_string<Ch> Convert(const WString& text);
template <>
WString Convert<WCHAR>(const WString& text) {
  return text;
}
template <>
std::string Convert<char>(const WString& text) {
  return WideToAnsi(text);
}

template <class Ch>
DWORD Deliver(const ProfileAnswer& answer, Ch* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (!answer.isList) {
    const std::basic_string<Ch> text = Convert<Ch>(answer.items.front());
    // A value that does not fit is cut and still terminated: "hello" with a size of 4 gives "hel"
    // and the answer 3.
    const DWORD count = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
    return count;
  }
  // A list is its strings, each with a terminator, and one more terminator at the end. "a" and
  // "bc" make 5 characters and need a size of 6; the answer is 5, without the final one.
  std::basic_string<Ch> all;
  for (const WString& item : answer.items) {
    all += Convert<Ch>(item);
    all.push_back(0);
  }
  if (all.size() + 1 <= size) {
    std::copy(all.begin(), all.end(), buffer);
    buffer[all.size()] = 0;
    // An empty list has no string to bring a first terminator, so the second is written here when
    // there is room.
    if (all.empty() && size > 1) buffer[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  // Only a size of 1 gets here; without this test size - 2 would wrap round to a huge unsigned
  // count.
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  // A list that is too long is cut anywhere, even inside a string, and closed with two
  // terminators. "a" and "bc" with a size of 5 give "a", "b" and the answer 3.
  std::copy_n(all.begin(), size - 2, buffer);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

// Windows reads the value as text: empty gives the default, text that is
// no number gives 0, and a negative number comes back as its unsigned twin.
UINT ParseProfileInt(WStringView text, INT defaultValue) {
  if (text.empty()) return static_cast<UINT>(defaultValue);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  // The bound keeps `value` from overflowing on a long row of digits. The cast then keeps the low
  // 32 bits, so "4294967296" gives 0.
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 0x100000000LL) {
    value = value * 10 + (text[i++] - u'0');
  }
  return static_cast<UINT>(negative ? -value : value);
}

UINT ReadInt(const std::optional<WString>& section, const std::optional<WString>& key, INT defaultValue,
             const std::vector<std::string>& paths) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  const std::vector<CIniFile> files = LoadAll(paths);
  for (const CIniFile& file : files) {
    // The first file that holds the key decides, even if its value is empty; the default is then
    // the answer and the next file is not asked.
    if (const auto value = file.Value(*section, *key)) return ParseProfileInt(*value, defaultValue);
  }
  return static_cast<UINT>(defaultValue);
}

// A null section gives an empty list without opening the file. Only one path is read, so nothing
// is merged here.
template <class Ch>
DWORD ReadSection(const std::optional<WString>& section, Ch* buffer, DWORD size, const std::string& path) {
  ProfileAnswer answer;
  answer.isList = true;
  if (section) {
    CIniFile file;
    LoadForReading(&file, path);
    answer.items = file.SectionLines(*section);
  }
  return Deliver(answer, buffer, size);
}

BOOL Write(const std::optional<WString>& section, const std::optional<WString>& key,
           const std::optional<WString>& value, const std::string& path) {
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CIniFile file;
  const DWORD loaded = file.Load(path);
  // A missing file counts as an empty one and is made by Save. Other failures must stop here,
  // since saving the empty object would replace the file's contents with just the new lines.
  if (loaded != ERROR_SUCCESS && loaded != ERROR_FILE_NOT_FOUND) {
    SetLastError(loaded);
    return FALSE;
  }
  bool changed = true;
  // The key is tested before the value, so a null key deletes the whole section even when a value
  // is given. A null value with a key deletes that key.
  if (!key) {
    changed = file.DeleteSection(*section);
  } else if (!value) {
    changed = file.DeleteKey(*section, *key);
  } else {
    file.SetValue(*section, *key, *value);
  }
  // Deleting what is not there leaves the file (or its absence) alone.
  if (!changed) return TRUE;
  // Only the user's own config folder is made on demand; a file named elsewhere needs its folder
  // to be there already. The result is not looked at, as the caller's error comes from Save.
  if (path.rfind(KaveloUserConfigFolder(), 0) == 0) CreateFolderChain(KaveloUserConfigFolder(), kUserFolderMode);
  DWORD error = file.Save(path);
  // A missing file was accepted at the load, so a not-found at this point is passed on as a
  // missing path.
  if (error == ERROR_FILE_NOT_FOUND) error = ERROR_PATH_NOT_FOUND;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// The user's file comes first, so its values win over the machine's.
std::vector<std::string> WinIniPaths() { return {ProfileFilePath(kWinIni), MachineWinIniPath()}; }

}  // namespace

// A name with a '/' anywhere is used as it is, relative ones included. A bare "app.ini" becomes
// ~/.config/kavelo/app.ini when XDG_CONFIG_HOME and HOME do not say otherwise.
std::string ProfileFilePath(const std::string& fileName) {
  if (fileName.find('/') != std::string::npos) return fileName;
  return JoinPath(KaveloUserConfigFolder(), fileName);
}

std::string MachineWinIniPath() { return JoinPath(KaveloMachineRoot(), kWinIni); }

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  const std::vector<std::string> paths = fileName ? std::vector{PathOf(fileName)} : WinIniPaths();
  return Deliver(Read(Optional(section), Optional(key), Optional(defaultValue), paths), buffer, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  const std::vector<std::string> paths = fileName ? std::vector{PathOf(fileName)} : WinIniPaths();
  return Deliver(Read(Optional(section), Optional(key), Optional(defaultValue), paths), buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  const std::vector<std::string> paths = fileName ? std::vector{PathOf(fileName)} : WinIniPaths();
  return ReadInt(Optional(section), Optional(key), defaultValue, paths);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const std::vector<std::string> paths = fileName ? std::vector{PathOf(fileName)} : WinIniPaths();
  return ReadInt(Optional(section), Optional(key), defaultValue, paths);
}

// A null file name means the user's win.ini only, unlike the string and number reads, which also
// ask the machine's.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  return ReadSection(Optional(section), buffer, size, fileName ? PathOf(fileName) : ProfileFilePath(kWinIni));
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  return ReadSection(Optional(section), buffer, size, fileName ? PathOf(fileName) : ProfileFilePath(kWinIni));
}

// The null section makes Read list section names, and a null file name gathers them from both
// win.ini files.
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, fileName);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

// With a null file name the change goes to the user's win.ini. A value set there hides the
// machine's, and deleting it lets the machine's show again in string and number reads.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  return Write(Optional(section), Optional(key), Optional(value),
               fileName ? PathOf(fileName) : ProfileFilePath(kWinIni));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return Write(Optional(section), Optional(key), Optional(value),
               fileName ? PathOf(fileName) : ProfileFilePath(kWinIni));
}

// The calls from here on take no file name and pass null for it, which selects win.ini by the
// rules above.
DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size) {
  return GetPrivateProfileStringW(section, key, defaultValue, buffer, size, nullptr);
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, nullptr);
}

UINT GetProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue) {
  return GetPrivateProfileIntW(section, key, defaultValue, nullptr);
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, nullptr);
}

BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  return WritePrivateProfileStringW(section, key, value, nullptr);
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, nullptr);
}
