#pragma once
// Path rules of label documents: folders and file names of paths, the
// extensions of the current and the earlier versions, and the folder a
// document is saved into by default.

#include "platform/framework/types/String.h"

// The folder of a path without a trailing '/' ("/" for the root); empty
// when the path has no folder.
CString GetFolderOfPath(const CString& path);
// The text after the last '/'; empty when the path has none.
CString GetFileNameOfPath(const CString& path);
// The extension after the last '.', lower-cased (the whole path, lower-cased,
// when there is no dot).
CString GetLowerExtension(const CString& path);
// TRUE for the extensions of earlier versions: "kv1", "kv2", "kv3".
BOOL IsOlderDocumentFile(const CString& path);
// Gives the path the extension ".kv4" (any letter case of "kv4" stays),
// replacing another one or appending it; answers "kv4".
CString ForceCurrentExtension(CString& path);
// A folder documents can be written to: the folder itself when a probe
// file can be made and removed there, else fallback.
CString FindWritableFolder(const CString& folder, const CString& fallback);

// TRUE for the paths the program opens as label documents: the extensions
// "kv1" to "kv4" (any letter case), and "vkq" files whose embedded paper
// file gives application flag 2 or 4. An empty extension, or one holding
// any of "#%;/\", is none; so is a folder of any name.
BOOL IsLabelDocumentFile(const CString& path);
// A copy of the folder path ending in exactly one '/' (add) or in none; the
// root "/" stays as it is either way.
CString SetTrailingSeparator(const CString& path, BOOL add);
// The byte index of the last '/' of a path in the current code page (of the
// first one with `first`), -1 when there is none. The trail byte of a
// double-byte character is never taken as one.
int FindPathSeparator(const CString& path, BOOL first);
