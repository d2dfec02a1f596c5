#pragma once
// What the program's browsers choose in a test, as a user would: the
// picture browser (Import > Background) and the template browser (File >
// Template) answer OK on the file and form a test sets; and the forms and
// templates the program ships, to choose among.

#include <filesystem>
#include <string>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/browser/albums/TemplateFolders.h"
#include "app/document/application/LbxApp.h"
#include "app/editor/view/PictureImporter.h"

// What the browsers choose: OK on this file, for this form and its label.
struct Chosen {
  std::string file;
  const FORMDATA* form = nullptr;
  int label = 0;
};
extern Chosen g_chosen;

// The picture browser's and the template browser's answer.
int ChooseFile(CWnd*, CPictureImporter::Request*, CString* path);
BOOL ChooseTemplateFile(const FORMDATA*, int, CString* file, const FORMDATA** form, int* label);

// The first form of the sheet group (and product, when given).
const FORMDATA* FirstForm(const CLbxApp& app, LPCSTR group, LPCSTR product = nullptr);

// The form of a kind of label the templates are for: the disc label, or
// the first of the jacket layout's.
const FORMDATA* KindForm(const CLbxApp& app, const TEMPLATE_FOLDER& kind);

// The templates of a folder, in the order of their names.
std::vector<std::filesystem::path> TemplatesIn(const std::filesystem::path& folder);

// File > Template's browser answers as `g_chosen` says while it lives.
struct TemplateBrowser {
  TemplateChooser templates = SetTemplateChooser(ChooseTemplateFile);
  ~TemplateBrowser() { SetTemplateChooser(templates); }
};
