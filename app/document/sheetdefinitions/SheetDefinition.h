#pragma once
// A sheet definition: one printable medium (a disc label, a sheet of jacket
// panels, a sheet of labels) with its size, the unit its numbers are in,
// where each label lies and in what outline, and its decorations. The
// application reads its definitions from the sheet-definition file; every
// face of a document keeps a private copy, converted to tenths of a
// millimetre and turned when the sheet is used the other way round, and
// stores it with the face.
//
// The records follow the layout kind: fixed records for kind 1, free
// records for kind 2, decoration records for any other kind (a
// decoration-only sheet, which is one label: the whole sheet). Only the
// list of that kind is ever filled, so an operation that changes the kind
// removes the records first.
//
// Archive record (little-endian, no alignment):
//   WORD version; five archive strings (group, company, product, sheet use,
//   sheet surfaces); LONG unit, layout kind, type parameter, orientation;
//   double width, height; DWORD record count; the records; DWORD 0.
//   Decoration record, 40 bytes: LONG kind, 4 doubles, DWORD 0.
//   Fixed record: LONG shape, 2 doubles (size), DWORD reserved, DWORD margin
//     (a margin below 10 reads as 0), the horizontal and vertical positions
//     and the decorations each as an archive count and its entries (a
//     position 8 bytes, a decoration the 40-byte block DecorationBlock), then
//     DWORD 0.
//   Free record: LONG shape, 4 doubles (size, position), the decorations as
//     in the fixed record, DWORD margin (read as written).

#include <vector>

#include "app/document/sheetdefinitions/SheetRecords.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/collections/Position.h"
#include "platform/framework/types/String.h"

class CArchive;
class CBrush;
class CDC;
class CStringList;

// Units of a definition.
namespace sheet_unit {
constexpr LONG kMillimetre = 0;
constexpr LONG kInch = 1;
constexpr LONG kTenthMillimetre = 2;
}  // namespace sheet_unit

// Layout kinds.
namespace sheet_layout {
constexpr LONG kDecorationOnly = 0;
constexpr LONG kFixed = 1;
constexpr LONG kFree = 2;
}  // namespace sheet_layout

// The group numbers of the application's definitions (string resources
// "Label" and "Jacket") and the jacket kinds by product number.
namespace sheet_group {
constexpr LPCSTR kLabel = "33369";
constexpr LPCSTR kJacket = "33370";
constexpr LPCSTR kStandardTwoUp = "33372";
constexpr LPCSTR kStandardBackCover = "33373";
constexpr LPCSTR kDoubleFold = "33374";
}  // namespace sheet_group

class CSheetDefinition {
 public:
  static constexpr WORD kCurrentVersion = 768;

  // An A4 sheet in tenths of a millimetre with no labels, free layout.
  CSheetDefinition();
  // Copies are CopyFrom: the version stays the record version of the copy.
  CSheetDefinition(const CSheetDefinition& other);
  CSheetDefinition& operator=(const CSheetDefinition& other);

  // Removes the records; empties the strings; unit, layout kind, type
  // parameter, orientation and size become 0. The version stays.
  void Reset();
  void RemoveAllRecords();
  // Everything but the version, records deep-copied.
  void CopyFrom(const CSheetDefinition& other);

  int GetRecordCount() const;
  // Fixed layout: the sum of columns x rows; free layout: the records;
  // otherwise 1 (the sheet is the label).
  int GetLabelCount() const;
  // The rectangle of label index (from 0, fixed records by rows and then
  // columns) relative to the sheet's top-left corner, grown by its margin,
  // and its outline code. FALSE, with nothing written, for an index out of
  // range or a decoration-only sheet.
  BOOL GetLabelRect(int index, DRECT* rect, int* shape = nullptr) const;
  // Whether every length, position and margin is one a sheet can have:
  // finite, and no more than kMaxSheetLength of the unit from 0 (ten metres
  // in tenths of a millimetre; margins in hundredths). A definition read
  // from a file or a document that has others is damaged.
  static constexpr double kMaxSheetLength = 100000.0;
  BOOL HasSheetLengths() const;
  // Converts millimetres or inches to tenths of a millimetre; other units
  // are left alone.
  void NormalizeUnits();
  // Turns the sheet by 90 degrees; two turns of opposite directions give
  // back every position and size.
  void Rotate(BOOL direction);
  void Serialize(CArchive& ar);

  // The sheet-definition file reader: reads the block starting at pos into
  // this definition (pos moves past it); a block whose lengths are none a
  // sheet can have (HasSheetLengths) is not valid. FALSE when no line was left or an
  // END line was read; *valid tells whether the block was a complete
  // definition.
  BOOL ReadBlock(const CStringList& lines, POSITION& pos, BOOL* valid);
  BOOL ParseFixedLine(const CString& line);
  BOOL ParseFreeLine(const CString& line);
  BOOL ParseDecoLine(const CString& line);

  // Drawing of choosers: an isotropic mapping of the sheet into the device
  // rectangle, centred there and shifted by the offset; the shift of the
  // window origin that makes the sheet's top-left corner the logical
  // origin (answering the previous origin); one outline; a disc diagram; the
  // layout diagram with the selected and the marked labels.
  void PrepareDC(CDC* dc, const RECT& area, const DPOINT* offset = nullptr) const;
  POINT GetCenter(CDC* dc) const;
  static void DrawLabelShape(CDC* dc, const DRECT& rect, int code, CBrush* brush = nullptr);
  void DrawSheet(CDC* dc, const RECT& area) const;
  void DrawLayout(CDC* dc, const RECT& area, BOOL asDefined, BOOL inward, BOOL direction,
                  const int* selected = nullptr, const std::vector<BYTE>* marks = nullptr) const;

  WORD version = kCurrentVersion;
  CString groupName;
  CString companyName;
  CString productName;
  CString sheetUse;
  CString sheetSurfaces;
  LONG unit = sheet_unit::kTenthMillimetre;
  LONG layoutKind = sheet_layout::kFree;
  LONG typeParam = 0;
  // Non-zero: the sheet is used as defined (portrait); 0: turned.
  LONG orientation = 1;
  double width = 2100.0;
  double height = 2970.0;
  std::vector<FORMDATA_FIXED> fixedRecords;
  std::vector<FORMDATA_FREE> freeRecords;
  std::vector<FORMDATA_DECO> decoRecords;

 private:
  struct BlockState;
  // Applies one content line of a block.
  BOOL ReadBlockLine(const CString& line, BlockState& state, BOOL* valid);
  void DrawLayoutAsDefined(CDC* dc, BOOL inward, const int* selected, const std::vector<BYTE>* marks) const;
};
