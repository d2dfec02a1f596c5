/*
 * Stores a sheet definition in an archive and loads it back, with both directions in one Serialize
 * so that the two field orders can be compared. The header comes first, and its layout kind
 * decides which of the three record lists is written or read. Lists nested in a record go through
 * paired Write and Read helpers, each list being a count followed by its entries. Loading clears
 * the object, passes every count to CheckCount before its entries are read, and ends with a check
 * of the lengths.
 */
#include <cstddef>

#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"

namespace {

// The decoration entry of fixed and free records as it is stored.
struct DecorationBlock {
  LONG kind;
  DWORD padding;  // written 0, not interpreted
  double left;
  double top;
  double right;
  double bottom;
};
// The entries are streamed field by field, so these hold the block to the stored 4 + 4 + 4 x 8 =
// 40 bytes; ReadDecorations uses the same sizeof as the entry size for CheckCount.
static_assert(sizeof(DecorationBlock) == 40);
static_assert(offsetof(DecorationBlock, left) == 8);
static_assert(offsetof(DecorationBlock, bottom) == 32);

// The record of a decoration-only sheet: LONG kind, four doubles, DWORD 0.
constexpr ULONGLONG kDecorationRecordBytes = 40;
// The smallest fixed record (empty lists) and free record (no decorations).
constexpr ULONGLONG kFixedRecordMinBytes = 4 + 16 + 4 + 4 + 2 + 2 + 2 + 4;
// This sums to 42 bytes and the fixed one above to 38, each 2 standing for the count of an empty
// list. A field added to a record must be added here too.
constexpr ULONGLONG kFreeRecordMinBytes = 4 + 16 + 16 + 2 + 4;
// A fixed record's margin below this reads as no margin.
constexpr DWORD kSmallestFixedMargin = 10;

void WriteDecorations(CArchive& ar, const std::vector<FORMDATA_DECO>& decorations) {
  ar.WriteCount(decorations.size());
  for (const FORMDATA_DECO& d : decorations) {
    const DecorationBlock block{d.kind, 0, d.left, d.top, d.right, d.bottom};
    ar << block.kind << block.padding << block.left << block.top << block.right << block.bottom;
  }
}

std::vector<FORMDATA_DECO> ReadDecorations(CArchive& ar) {
  const DWORD_PTR count = ar.ReadCount();
  // The check has to precede reserve, which would otherwise ask for memory for whatever number a
  // damaged archive holds.
  ar.CheckCount(count, sizeof(DecorationBlock));
  std::vector<FORMDATA_DECO> decorations;
  decorations.reserve(count);
  for (DWORD_PTR i = 0; i < count; ++i) {
    DecorationBlock block{};
    ar >> block.kind >> block.padding >> block.left >> block.top >> block.right >> block.bottom;
    decorations.push_back(FORMDATA_DECO{block.kind, block.left, block.top, block.right, block.bottom});
  }
  return decorations;
}

void WritePositions(CArchive& ar, const std::vector<double>& positions) {
  ar.WriteCount(positions.size());
  for (const double p : positions) ar << p;
}

std::vector<double> ReadPositions(CArchive& ar) {
  const DWORD_PTR count = ar.ReadCount();
  ar.CheckCount(count, sizeof(double));
  std::vector<double> positions(count);
  for (double& p : positions) ar >> p;
  return positions;
}

}  // namespace

// Loading replaces the version as well, which Reset leaves alone. If a read throws, the object
// stays partly filled and the caller has to discard it.
void CSheetDefinition::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << version << groupName << companyName << productName << sheetUse << sheetSurfaces;
    ar << unit << layoutKind << typeParam << orientation << width << height;
    // This must be the size of the list the branch below walks, since the loader reads exactly
    // that many records.
    ar << static_cast<DWORD>(GetRecordCount());
    if (layoutKind == sheet_layout::kFixed) {
      for (const FORMDATA_FIXED& r : fixedRecords) {
        ar << r.shape << r.width << r.height << r.reserved << r.margin;
        WritePositions(ar, r.horizontalPositions);
        WritePositions(ar, r.verticalPositions);
        WriteDecorations(ar, r.decorations);
        ar << DWORD{0};
      }
    } else if (layoutKind == sheet_layout::kFree) {
      for (const FORMDATA_FREE& r : freeRecords) {
        ar << r.shape << r.width << r.height << r.x << r.y;
        WriteDecorations(ar, r.decorations);
        // Unlike in a fixed record, the margin follows the decorations and no closing DWORD is
        // written.
        ar << r.margin;
      }
    } else {
      for (const FORMDATA_DECO& d : decoRecords) ar << d.kind << d.left << d.top << d.right << d.bottom << DWORD{0};
    }
    ar << DWORD{0};
    return;
  }

  Reset();
  // The version is kept but selects nothing: the fields are read in the same order whatever its
  // value.
  ar >> version >> groupName >> companyName >> productName >> sheetUse >> sheetSurfaces;
  ar >> unit >> layoutKind >> typeParam >> orientation >> width >> height;
  DWORD count = 0;
  ar >> count;
  DWORD end = 0;
  if (layoutKind == sheet_layout::kFixed) {
    ar.CheckCount(count, kFixedRecordMinBytes);
    for (DWORD i = 0; i < count; ++i) {
      FORMDATA_FIXED r;
      ar >> r.shape >> r.width >> r.height >> r.reserved >> r.margin;
      // A stored 9 becomes 0 while 10 stays 10, a tenth of the unit; small fixed margins therefore
      // do not survive saving and loading.
      if (r.margin < kSmallestFixedMargin) r.margin = 0;
      r.horizontalPositions = ReadPositions(ar);
      r.verticalPositions = ReadPositions(ar);
      r.decorations = ReadDecorations(ar);
      // Read only to move past the closing DWORD; its value is not compared.
      ar >> end;
      fixedRecords.push_back(std::move(r));
    }
  } else if (layoutKind == sheet_layout::kFree) {
    ar.CheckCount(count, kFreeRecordMinBytes);
    for (DWORD i = 0; i < count; ++i) {
      FORMDATA_FREE r;
      ar >> r.shape >> r.width >> r.height >> r.x >> r.y;
      r.decorations = ReadDecorations(ar);
      ar >> r.margin;
      freeRecords.push_back(std::move(r));
    }
  } else {
    ar.CheckCount(count, kDecorationRecordBytes);
    for (DWORD i = 0; i < count; ++i) {
      FORMDATA_DECO d;
      ar >> d.kind >> d.left >> d.top >> d.right >> d.bottom >> end;
      decoRecords.push_back(d);
    }
  }
  ar >> end;
  if (!HasSheetLengths()) {
    const CFile* file = ar.GetFile();
    // An archive need not be attached to a file, so the exception carries a path only when there
    // is one.
    AfxThrowArchiveException(CArchiveException::genericException,
                             file != nullptr ? static_cast<LPCSTR>(file->GetFilePath()) : nullptr);
  }
}
