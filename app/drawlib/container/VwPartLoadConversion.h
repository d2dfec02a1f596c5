#pragma once
// Conversions the parts container applies to the parts it loads, for part
// classes defined above the drawing library (the text parts). The library
// that defines such a class registers its conversion from the file that
// implements the class, so every program that can read the part also
// converts it; the container runs every registered conversion on every part
// it loads, after its own.

#include <vector>

#include "platform/base/types/WinTypes.h"

class CVwParts;

// What the container knows of the document being read.
struct PART_LOAD_CONTEXT {
  BOOL olderProduct;  // the file carries the older product's title
  BOOL testPrint;     // a test print is under way
  int fileVersion;    // the document's file version
};

class CVwPartLoadConversion {
 public:
  virtual ~CVwPartLoadConversion() = default;
  // A part of a document of the older product, converted in place (the
  // container has already cleared its state word).
  virtual void ConvertOlderProduct(CVwParts*) const {}
  // A part that takes this one's place in the list, or null to keep it.
  // The container deletes the part it replaces.
  virtual CVwParts* Replace(CVwParts*, const PART_LOAD_CONTEXT&) const { return nullptr; }

  // A conversion registers once and stays for the life of the program.
  static void Register(const CVwPartLoadConversion* conversion);
  static const std::vector<const CVwPartLoadConversion*>& Registered();
};
