#pragma once
// The scripts the module tells apart: the eScript number of an item, the
// HarfBuzz script it shapes with, and whether it needs complex processing.

#include <hb.h>

#include "platform/base/types/WinTypes.h"

struct ScriptInfo {
  hb_script_t script;
  bool complex;  // shaping, reordering or joining changes the glyphs
  bool arabicJustify;  // justified with Arabic rules
};

// eScript of a character's script; 0 (SCRIPT_UNDEFINED) for common and
// inherited characters and for scripts the table does not list.
WORD ScriptIdOf(hb_script_t script);
// eScript of an item of characters of no script alone (digits,
// punctuation, symbols, emoji): shaped as they are, and reported when the
// font lacks them, where SCRIPT_UNDEFINED asks for the default glyph.
WORD NeutralScriptId();
const ScriptInfo& ScriptInfoOf(WORD eScript);
hb_script_t ScriptOfChar(char32_t c);

// Reads one code point at `i` of UTF-16 text and answers its length (1 or 2).
int DecodeUtf16(const WCHAR* text, int length, int i, char32_t& c);
