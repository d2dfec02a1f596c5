#pragma once
// Splitting one line of a text file into fields at a separator character,
// with optional double-quoted fields, in the ANSI code page (double-byte
// characters are kept whole and never taken for a separator). The reader of
// the sheet-definition file takes its list values apart with it.

class CStringList;

// Longest field in bytes; the rest of a longer field starts the next one.
constexpr int kMaxFieldBytes = 254;

// Empties the list and appends every field of text; the separator is the
// first character of separators. Answers the number of fields.
int SplitFields(CStringList* list, const char* text, const char* separators);

// Copies the next field of text into buffer (at least kMaxFieldBytes + 1
// bytes, terminated) and answers the text after it and its separator or
// line end, or null when no field is left (end of the text or of the line).
const char* NextField(char* buffer, const char* text, char separator);
