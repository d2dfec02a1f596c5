#pragma once
// The list a label document gives its parts (attribute id 1, set) after a
// load, so that every part uses installed fonts: for each face name the
// parts named (attribute id 1, get, into a CStringList), the face that
// replaces it. Parts read the stored and the replacing name.

#include <vector>

#include "platform/framework/String.h"

struct FONT_SUBSTITUTION {
  CString storedFace;
  // Index of the stored face in the document's own font list, or -1.
  LONG fileIndex = -1;
  // The same face when it is installed, else a default face.
  CString replacementFace;
  // Index of the replacement in the installed list.
  LONG installedIndex = -1;
};

// Passed to CVwParts::SetAttribute(1, value, 0) as a pointer in the value.
using FontSubstitutionList = std::vector<FONT_SUBSTITUTION>;
