#pragma once
// Font data the process could not read: the alias table, or the file of an
// installed face. A face that cannot be read is missing from the list of
// fonts and draws no text, so a document set in it would be drawn in
// another face; a program that must draw a document as it is set (a print,
// a picture of it) tells this instead.

#include <string>

// "cannot read FILE: REASON" for the alias table when it could not be
// read, else for the first face file that could not be; empty while all
// were read.
std::string FontReadFailure();
