#include "app/tests/BrowserChoice.h"

#include <algorithm>

#include "app/document/sheetdefinitions/SheetDefinition.h"

namespace fs = std::filesystem;

Chosen g_chosen;

int ChooseFile(CWnd*, CPictureImporter::Request*, CString* path) {
  *path = g_chosen.file.c_str();
  return CPictureImporter::kFile;
}

BOOL ChooseTemplateFile(const FORMDATA*, int, CString* file, const FORMDATA** form, int* label) {
  *file = g_chosen.file.c_str();
  *form = g_chosen.form;
  *label = g_chosen.label;
  return TRUE;
}

const FORMDATA* FirstForm(const CLbxApp& app, LPCSTR group, LPCSTR product) {
  for (const auto& form : app.m_listForms) {
    if (form->definition.groupName == group && (product == nullptr || form->definition.productName == product)) {
      // The list keeps ownership, so the pointer is good only while the app holds that form.
      return form.get();
    }
  }
  return nullptr;
}

const FORMDATA* KindForm(const CLbxApp& app, const TEMPLATE_FOLDER& kind) {
  // Jacket forms carry their kind as decimal text in productName, so kind 12 looks for "12".
  const std::string product = std::to_string(kind.jacketKind);
  return kind.jacketKind == 0 ? FirstForm(app, sheet_group::kLabel)
                              : FirstForm(app, sheet_group::kJacket, product.c_str());
}

std::vector<fs::path> TemplatesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (file.path().extension() == kTemplateExtension) files.push_back(file.path());
  }
  // Directory iteration order is unspecified; sorting keeps indexes into the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}
