#pragma once
// Where the label templates of each kind lie: sub-folders of the program
// folder's "Template" folder, one (or for "Standard + Back Cover", one per
// face) per kind of label. The string ids are also the numbers a sheet
// definition carries in its group name and product name.

#include "platform/base/types/WinTypes.h"

struct TEMPLATE_FOLDER {
  UINT labelKind;
  // 0 for a kind without jacket layouts.
  UINT jacketKind;
  const char* folder;
  // The folder of the second face, or "".
  const char* secondFolder;
};

inline constexpr int kTemplateFolderCount = 4;
extern const TEMPLATE_FOLDER TemplateFolders[kTemplateFolderCount];

// The program folder's sub-folder that holds the template folders.
inline constexpr const char* kTemplateRootName = "Template";
// Templates are label documents under this extension.
inline constexpr const char* kTemplateExtension = ".tc4";
