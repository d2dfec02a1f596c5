/*
 * Counts, measures, scales and turns the labels of a sheet. The layout kind decides which record
 * list is used: fixed records describe grids of equal labels, free records one label each, and
 * other kinds have only decorations. Lengths are in the definition's unit and margins in
 * hundredths of it, so NormalizeUnits changes both together. Rotate and GetLabelRect take the
 * stored numbers in whatever unit they are.
 */
#include "app/document/sheetdefinitions/SheetDefinition.h"

#include <cmath>
#include <utility>

#include "platform/framework/documents/Document.h"

namespace {

// The string resource a new definition takes its sheet use from.
constexpr UINT IDS_SHEETUSE_LABEL = 33106;

void ScaleDecoration(FORMDATA_DECO& deco, double factor) {
  deco.left *= factor;
  deco.top *= factor;
  deco.right *= factor;
  deco.bottom *= factor;
}

// The result stays a whole number of hundredths, its fraction cut off: 5 hundredths of an inch
// times 254 gives 1270, that is 12.7 tenths of a millimetre.
DWORD ScaleMargin(DWORD margin, double factor) {
  return static_cast<DWORD>(static_cast<LONGLONG>(std::trunc(static_cast<double>(margin) * factor)));
}

// A decoration turned with its label, whose box is a wide and b high.
void RotateDecoration(FORMDATA_DECO& d, BOOL direction, double a, double b) {
  // The copy is needed because the fields are written from one another. The two corners move as
  // points and are not sorted again: with a = 100, left 10 and right 30 become top 90 and bottom
  // 70.
  const FORMDATA_DECO old = d;
  if (direction) {
    d.left = old.top;
    d.top = a - old.left;
    d.right = old.bottom;
    d.bottom = a - old.right;
  } else {
    d.left = b - old.top;
    d.top = old.left;
    d.right = b - old.bottom;
    d.bottom = old.right;
  }
}

// The margin widens the label on all four sides: 150 is 1.5 units, so a label 50 wide comes out 53
// wide.
DRECT GrownRect(double x, double y, double w, double h, DWORD margin) {
  const double m = margin / 100.0;
  return DRECT{x - m, y - m, x + w + m, y + h + m};
}

}  // namespace

CSheetDefinition::CSheetDefinition()
    : groupName("CD"), companyName("Ondix"), sheetUse(AfxLoadStringOr(IDS_SHEETUSE_LABEL, "CD/DVD Label")) {}

CSheetDefinition::CSheetDefinition(const CSheetDefinition& other) : CSheetDefinition() { CopyFrom(other); }

CSheetDefinition& CSheetDefinition::operator=(const CSheetDefinition& other) {
  CopyFrom(other);
  return *this;
}

// Compares the stored numbers without regard to the unit, so the answer can change after
// NormalizeUnits. All three record lists are checked, even those the layout kind does not use; NaN
// and infinity fail.
BOOL CSheetDefinition::HasSheetLengths() const {
  const auto length = [](double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSheetLength; };
  const auto margin = [](DWORD hundredths) { return hundredths <= 100 * kMaxSheetLength; };
  const auto decorations = [&](const std::vector<FORMDATA_DECO>& list) {
    for (const FORMDATA_DECO& d : list) {
      if (!length(d.left) || !length(d.top) || !length(d.right) || !length(d.bottom)) return false;
    }
    return true;
  };
  if (!length(width) || !length(height)) return FALSE;
  for (const FORMDATA_FIXED& r : fixedRecords) {
    if (!length(r.width) || !length(r.height) || !margin(r.margin) || !decorations(r.decorations)) return FALSE;
    for (const double p : r.horizontalPositions) {
      if (!length(p)) return FALSE;
    }
    for (const double p : r.verticalPositions) {
      if (!length(p)) return FALSE;
    }
  }
  for (const FORMDATA_FREE& r : freeRecords) {
    if (!length(r.width) || !length(r.height) || !length(r.x) || !length(r.y) || !margin(r.margin) ||
        !decorations(r.decorations)) {
      return FALSE;
    }
  }
  return decorations(decoRecords) ? TRUE : FALSE;
}

void CSheetDefinition::Reset() {
  RemoveAllRecords();
  groupName.Empty();
  companyName.Empty();
  productName.Empty();
  sheetUse.Empty();
  sheetSurfaces.Empty();
  unit = 0;
  layoutKind = 0;
  typeParam = 0;
  orientation = 0;
  width = 0.0;
  height = 0.0;
}

void CSheetDefinition::RemoveAllRecords() {
  fixedRecords.clear();
  freeRecords.clear();
  decoRecords.clear();
}

void CSheetDefinition::CopyFrom(const CSheetDefinition& other) {
  // Without this test, Reset would empty the source of a self-assignment before it is copied.
  if (this == &other) return;
  Reset();
  groupName = other.groupName;
  companyName = other.companyName;
  productName = other.productName;
  sheetUse = other.sheetUse;
  sheetSurfaces = other.sheetSurfaces;
  unit = other.unit;
  layoutKind = other.layoutKind;
  typeParam = other.typeParam;
  orientation = other.orientation;
  width = other.width;
  height = other.height;
  fixedRecords = other.fixedRecords;
  freeRecords = other.freeRecords;
  decoRecords = other.decoRecords;
}

int CSheetDefinition::GetRecordCount() const {
  switch (layoutKind) {
    case sheet_layout::kFixed: return static_cast<int>(fixedRecords.size());
    case sheet_layout::kFree: return static_cast<int>(freeRecords.size());
    default: return static_cast<int>(decoRecords.size());
  }
}

int CSheetDefinition::GetLabelCount() const {
  switch (layoutKind) {
    case sheet_layout::kFixed: {
      int count = 0;
      for (const FORMDATA_FIXED& r : fixedRecords) {
        // Each column crosses each row: 2 horizontal and 5 vertical positions give 10 labels,
        // while GetRecordCount counts that record once.
        count += static_cast<int>(r.horizontalPositions.size() * r.verticalPositions.size());
      }
      return count;
    }
    case sheet_layout::kFree: return static_cast<int>(freeRecords.size());
    default: return 1;
  }
}

// Labels of a fixed layout are numbered record by record, then row by row: with 2 horizontal and 3
// vertical positions, index 2 starts the second row and index 6 the next record. On FALSE the
// outputs are untouched; decoration-only sheets always get FALSE, although GetLabelCount gives 1
// for them.
BOOL CSheetDefinition::GetLabelRect(int index, DRECT* rect, int* shape) const {
  if (index < 0) return FALSE;
  if (layoutKind == sheet_layout::kFixed) {
    int label = 0;
    for (const FORMDATA_FIXED& r : fixedRecords) {
      for (const double y : r.verticalPositions) {
        for (const double x : r.horizontalPositions) {
          if (label++ != index) continue;
          *rect = GrownRect(x, y, r.width, r.height, r.margin);
          if (shape != nullptr) *shape = r.shape;
          return TRUE;
        }
      }
    }
    return FALSE;
  }
  if (layoutKind == sheet_layout::kFree && index < static_cast<int>(freeRecords.size())) {
    const FORMDATA_FREE& r = freeRecords[static_cast<std::size_t>(index)];
    *rect = GrownRect(r.x, r.y, r.width, r.height, r.margin);
    if (shape != nullptr) *shape = r.shape;
    return TRUE;
  }
  return FALSE;
}

void CSheetDefinition::NormalizeUnits() {
  // Other units are left alone, and since the unit ends as tenths of a millimetre, a second call
  // changes nothing. 210 mm becomes 2100, 8.5 inches 2159.
  if (unit != sheet_unit::kMillimetre && unit != sheet_unit::kInch) return;
  const double factor = unit == sheet_unit::kMillimetre ? 10.0 : 254.0;
  width *= factor;
  height *= factor;
  if (layoutKind == sheet_layout::kFixed) {
    for (FORMDATA_FIXED& r : fixedRecords) {
      r.width *= factor;
      r.height *= factor;
      for (double& x : r.horizontalPositions) x *= factor;
      for (double& y : r.verticalPositions) y *= factor;
      for (FORMDATA_DECO& d : r.decorations) ScaleDecoration(d, factor);
      r.margin = ScaleMargin(r.margin, factor);
    }
  } else if (layoutKind == sheet_layout::kFree) {
    for (FORMDATA_FREE& r : freeRecords) {
      r.width *= factor;
      r.height *= factor;
      r.x *= factor;
      r.y *= factor;
      for (FORMDATA_DECO& d : r.decorations) ScaleDecoration(d, factor);
      r.margin = ScaleMargin(r.margin, factor);
    }
  } else {
    layoutKind = sheet_layout::kDecorationOnly;
    for (FORMDATA_DECO& d : decoRecords) ScaleDecoration(d, factor);
  }
  unit = sheet_unit::kTenthMillimetre;
}

// A quarter turn; a call with the opposite direction undoes it, apart from rounding. Margins stay,
// being equal on all sides, and the orientation value is not changed.
void CSheetDefinition::Rotate(BOOL direction) {
  // Positions are turned within the sheet as it was, so its old lengths are kept before the swap.
  const double W = width;
  const double H = height;
  std::swap(width, height);
  if (layoutKind == sheet_layout::kFixed) {
    for (FORMDATA_FIXED& r : fixedRecords) {
      const double w = r.width;
      const double h = r.height;
      std::swap(r.width, r.height);
      std::vector<double> horizontal;
      std::vector<double> vertical;
      if (direction) {
        horizontal = r.verticalPositions;
        // The label's far edge becomes its near one: on a sheet 2100 wide, x 100 with width 900
        // gives 2100 - 1000 = 1100. Columns become rows, so labels in a grid can change their
        // index.
        for (const double x : r.horizontalPositions) vertical.push_back(W - (x + w));
      } else {
        for (const double y : r.verticalPositions) horizontal.push_back(H - (y + h));
        vertical = r.horizontalPositions;
      }
      r.horizontalPositions = std::move(horizontal);
      r.verticalPositions = std::move(vertical);
      for (FORMDATA_DECO& d : r.decorations) RotateDecoration(d, direction, w, h);
    }
  } else if (layoutKind == sheet_layout::kFree) {
    for (FORMDATA_FREE& r : freeRecords) {
      const double x = r.x;
      const double y = r.y;
      const double w = r.width;
      const double h = r.height;
      if (direction) {
        r.x = y;
        r.y = W - (x + w);
      } else {
        r.x = H - (y + h);
        r.y = x;
      }
      std::swap(r.width, r.height);
      for (FORMDATA_DECO& d : r.decorations) RotateDecoration(d, direction, w, h);
    }
  } else {
    for (FORMDATA_DECO& d : decoRecords) RotateDecoration(d, direction, W, H);
  }
}
