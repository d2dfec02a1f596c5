#pragma once
// The language folder from which a localised module is taken: the driver's
// "Lang" registry key says which language the user chose ("SelectLang")
// and which came first ("DefaultLang"); a chosen language other than the
// first one has its files in <program files>/Ondix/<driver>/Lang/<%04x>/.

#include "platform/base/types/WinTypes.h"

struct JcRegistryBinding;

// Opens "SOFTWARE\Ondix\PRINTER\<driver>\Lang" (with "\LangID" when
// withLangId is 1) for reading through the binding. 0 success; 13 without
// the binding's open entry; 87 when a part or the copy to pathOut does not
// fit; else the open entry's result.
LONG JcOpenLangKey(LPCWSTR driverName, LPWSTR pathOut, DWORD pathOutSize, HKEY* key, SHORT withLangId,
                   const JcRegistryBinding* binding);
// which 2: "SelectLang", 3: "DefaultLang", other: the key's unnamed value.
// 0 when anything fails.
DWORD JcReadLangValue(LPCWSTR driverName, SHORT which, const JcRegistryBinding* binding);
// 1 unless the "LangID" sub-key exists and the chosen language differs
// from the first one (both non-zero).
int JcUsesDefaultLanguage(LPCWSTR driverName, const JcRegistryBinding* binding);
void JcReadProgramFilesDir(LPWSTR out, DWORD outSize);
int JcFindLanguageDir(LPCWSTR driverName, LPWSTR out, DWORD outSize, const JcRegistryBinding* binding);
int JcFileExists(LPCWSTR path);
// Replaces the module path by its copy in the language folder when the
// printer's driver uses a language other than its first and that copy
// exists; otherwise leaves it.
void JcLocalizeModulePath(LPCWSTR printerName, LPWSTR path, DWORD pathSize, const JcRegistryBinding* binding);
