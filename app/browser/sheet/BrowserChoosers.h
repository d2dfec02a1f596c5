#pragma once
// The browser as the application's File > Template chooser: the template
// sheet over the application's sheet definitions; and what the background
// sheet takes from the attribute sheets.

#include "app/browser/collage/BackgroundSheetParts.h"
#include "platform/framework/types/String.h"

struct FORMDATA;

// Runs the template sheet for a document of the form `current`, its face
// `label` chosen. After OK: the template file, the sheet definition of the
// kind chosen (one of the application's) and the face; FALSE on Cancel.
BOOL ChooseTemplate(const FORMDATA* current, int label, CString* file, const FORMDATA** form, int* chosenLabel);

// The attribute sheets' colour and gradation pages, "Background Options"
// sheet and picture adjustment sheet (with its background page set), for
// SetBackgroundSheetParts.
BackgroundSheetParts AttributeSheetParts();
