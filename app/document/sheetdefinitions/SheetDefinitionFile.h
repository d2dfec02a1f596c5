#pragma once
// The sheet-definition file "Kavelo.sft": 8-bit text in the ANSI code page.
// A preamble ends at its first line that begins with "ID" and has, after
// its first digit, a character that is not a digit; blocks of key lines
// separated by empty lines follow (CSheetDefinition::ReadBlock), until an
// END line or the end of the file. Every complete block becomes an entry.

#include <memory>
#include <vector>

#include "app/document/sheetdefinitions/FormData.h"

class CFileException;

using FormList = std::vector<std::unique_ptr<FORMDATA>>;

// Appends an entry for every valid block of the file (the entry's
// orientation copied from its definition, form flag 0). A file that cannot
// be opened adds nothing and answers FALSE, with why in `openError` when one
// is given; a read error in the middle raises the framework's file
// exception.
BOOL ReadSheetDefinitionFile(LPCSTR path, FormList& forms, CFileException* openError = nullptr);
