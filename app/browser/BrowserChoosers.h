#pragma once
// The browser as the application's File > Template chooser: the template
// sheet over the application's sheet definitions.

#include "platform/framework/String.h"

struct FORMDATA;

// Runs the template sheet for a document of the form `current`, its face
// `label` chosen. After OK: the template file, the sheet definition of the
// kind chosen (one of the application's) and the face; FALSE on Cancel.
BOOL ChooseTemplate(const FORMDATA* current, int label, CString* file, const FORMDATA** form, int* chosenLabel);
