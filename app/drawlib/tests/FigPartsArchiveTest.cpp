// The records of the line, figure, polygon and Bezier parts: byte-for-byte
// round trips, their sizes, the removal of discarded kinds after a load and
// the refusal of Bezier records whose points do not fit their segments.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/drawlib/tests/PartsTestSupport.h"

namespace {

// Stores line, figure, polygon and Bezier parts, loads the bytes into new parts and stores those
// again to compare. The sample builders set fields away from their defaults so that a lost one
// shows up. These sizes add up to the expected record lengths and also give the offsets at which
// two tests patch a single byte to produce a record the loader must refuse. The last test sends a
// whole container through an archive to see which kinds survive the load.
constexpr size_t kRectRecord = 54;
constexpr size_t kPenArrow = 16 + 24;
constexpr size_t kFill = 116;
constexpr size_t kShape = 64;

// Only the fill is wanted, so the pen and arrow arguments of the initialiser are null. Mode 3
// selects the gradation, which makes the stops set here count in drawing.
FIG_FILL GradationFill() {
  FIG_FILL fill{};
  InitFigAttributes(nullptr, nullptr, &fill);
  fill.mode = 3;
  fill.grad.shape = 1;
  fill.grad.angle = 12.5;
  fill.grad.offsetX = 20;
  fill.grad.stopCount = 3;
  fill.grad.stopPos[2] = 50;
  fill.grad.stopColor[2] = RGB(0, 200, 0);
  fill.grad.stopColor[6] = 0x0BADF00D;  // unused stops travel too
  return fill;
}

Bytes StorePart(CVwParts& part) {
  return StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
}

// Calls Serialize directly, so the bytes carry no class name and the caller must name the right
// type. An exception from the load passes through to ArchiveCause, and the unique_ptr frees the
// half-loaded part.
template <class Part>
std::unique_ptr<Part> LoadPart(const Bytes& bytes) {
  auto part = std::make_unique<Part>();
  LoadingArchive in(bytes);
  part->Serialize(in.ar());
  return part;
}

std::unique_ptr<CVwLineParts> SampleLine() {
  auto line = std::make_unique<CVwLineParts>();
  line->AddPoint({-100.5, 20});
  // The single click put both ends on (-100.5, 20). Point 1 moves by the given distance, not to
  // it, and lands on (199.75, -60).
  line->MovePoint(nullptr, 1, 300.25, -80);
  const FIG_PEN pen = {3, 2.5, RGB(10, 20, 30)};
  const FIG_ARROW arrow = {2, 3, 4, 20, 3, 17.5};
  // Attributes travel as a pointer cast to an integer. The id alone tells which record it points
  // to, so the compiler cannot catch a mismatched pair.
  line->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  line->SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
  line->SetStateWord(7);
  return line;
}

std::unique_ptr<CVwFigParts> SampleFigure(int shape) {
  auto figure = std::make_unique<CVwFigParts>();
  const DRECT frame = {-200, -100, 300, 150};
  figure->SetFrameDRect(&frame);
  figure->SetAngle(30);
  // Mirroring turns the angle 30 into 360 - 30 = 330. It comes before the shape record is set
  // because mirroring an arc also changes its end points, and those below are to be stored as
  // written.
  figure->Mirror(nullptr, 1);
  figure->SetShape(shape);
  const FIG_FILL fill = GradationFill();
  figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  // Starts from the figure's own record so that the members not set here keep their defaults.
  FIG_SHAPE record = figure->ShapeRecord();
  record.roundness = {25, 40};
  record.arcPoint1 = {1000, 0};
  record.arcPoint2 = {0, -1000};
  record.isStar = 1;
  figure->SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&record), 0);
  return figure;
}

std::unique_ptr<CVwPolyParts> SamplePolygon() {
  auto polygon = std::make_unique<CVwPolyParts>();
  const POINT points[5] = {{0, 0}, {100, 0}, {100, 100}, {40, 60}, {0, 100}};
  // With null counts the second argument is the number of points of one polygon; with a counts
  // array it is the number of polygons.
  polygon->SetPolyPoints(points, 5, nullptr);
  polygon->ToggleClosed();
  polygon->SetFreehand(TRUE);
  const FIG_FILL fill = GradationFill();
  polygon->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  return polygon;
}

std::unique_ptr<CVwBezierParts> SampleBezier() {
  auto curve = std::make_unique<CVwBezierParts>();
  // Four anchors make three segments, held as 3 * 3 + 4 = 13 points: three per segment, the first
  // anchor, and three more for the segment that closes the curve.
  for (DPOINT p : {DPOINT{0, 0}, DPOINT{100, 100}, DPOINT{200, 0}, DPOINT{300, 80}}) curve->AddPoint(p);
  curve->ToggleClosed();
  return curve;
}

}  // namespace

TEST(FigPartsArchive, RecordsRoundTripByteForByte) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CVwParts>()> make;
    std::function<std::unique_ptr<CVwParts>(const Bytes&)> load;
    size_t size;
  };
  // The sizes come to 94 bytes for the line, 278 for the figure, 256 for the polygon and 384 for
  // the curve.
  const Case cases[] = {
      {"line", [] { return SampleLine(); }, [](const Bytes& b) { return LoadPart<CVwLineParts>(b); },
       kRectRecord + kPenArrow},
      {"figure", [] { return SampleFigure(CVwFigParts::kRoundRect); },
       [](const Bytes& b) { return LoadPart<CVwFigParts>(b); }, kRectRecord + kPenArrow + kFill + kShape + 4},
      {"polygon", [] { return SamplePolygon(); }, [](const Bytes& b) { return LoadPart<CVwPolyParts>(b); },
       12 + 5 * 16 + kPenArrow + kFill + 4 + 4},
      {"bezier", [] { return SampleBezier(); }, [](const Bytes& b) { return LoadPart<CVwBezierParts>(b); },
       12 + (3 * 3 + 4) * 16 + kPenArrow + kFill + 4 + 4},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CVwParts> part = c.make();
    const Bytes bytes = StorePart(*part);
    EXPECT_EQ(bytes.size(), c.size) << c.name;
    std::unique_ptr<CVwParts> back = c.load(bytes);
    // Storing the loaded part again reveals a field that was dropped or altered on the way in,
    // even one without a getter.
    EXPECT_EQ(StorePart(*back), bytes) << c.name;
  }
}

TEST(FigPartsArchive, LoadedPartsKeepTheirFields) {
  const std::unique_ptr<CVwLineParts> line = LoadPart<CVwLineParts>(StorePart(*SampleLine()));
  EXPECT_EQ(line->GetPointArray()[0].x, -100.5);
  EXPECT_EQ(line->GetPointArray()[1].x, 199.75);  // the start plus the move
  EXPECT_EQ(line->Pen().color, RGB(10, 20, 30));
  EXPECT_EQ(line->Arrow().length, 17.5);
  EXPECT_EQ(line->GetStateWord(), 7u);

  const std::unique_ptr<CVwFigParts> figure = LoadPart<CVwFigParts>(StorePart(*SampleFigure(CVwFigParts::kEllipse)));
  EXPECT_EQ(figure->GetShape(), CVwFigParts::kEllipse);
  EXPECT_EQ(figure->GetAngle(), 330);
  EXPECT_EQ(figure->GetMirrorFlags(), CVwRectParts::kMirrorX);
  EXPECT_EQ(figure->Fill().grad.stopColor[6], 0x0BADF00Du);
  EXPECT_EQ(figure->ShapeRecord().roundness.y, 40);

  const std::unique_ptr<CVwBezierParts> curve = LoadPart<CVwBezierParts>(StorePart(*SampleBezier()));
  EXPECT_EQ(curve->GetSegmentCount(), 3);
  EXPECT_TRUE(curve->IsClosed());
}

TEST(FigPartsArchive, BezierRecordsMustHaveThreeNPlusFourPoints) {
  const Bytes good = StorePart(*SampleBezier());
  // The segment count follows the points, the pen, arrow and fill records
  // and the closed flag.
  const size_t segmentsAt = 4 + 13 * 16 + 8 + kPenArrow + kFill + 4;
  // The count lies at 4 + 208 + 8 + 40 + 116 + 4 = 380, the last four bytes of the 384. It is
  // little-endian, so patching its low byte is enough.
  ASSERT_EQ(good[segmentsAt], 3);
  // The record still holds 13 points, which fit three segments and no other count: 2 would need 10
  // points and 4 would need 16.
  for (BYTE segments : {0, 2, 4, 200}) {
    Bytes bad = good;
    bad[segmentsAt] = segments;
    EXPECT_EQ(ArchiveCause([&] { LoadPart<CVwBezierParts>(bad); }), CArchiveException::genericException)
        << int{segments};
  }
  // One anchor alone is a curve of no segments.
  CVwBezierParts single;
  // A single point is the one exception to 3n + 4, which would ask for four points at n = 0.
  single.AddPoint({5, 5});
  const std::unique_ptr<CVwBezierParts> back = LoadPart<CVwBezierParts>(StorePart(single));
  EXPECT_EQ(back->GetPointCount(), 1);
  EXPECT_EQ(back->GetSegmentCount(), 0);
  CVwBezierParts empty;
  // No points at all fit neither the rule nor its exception.
  EXPECT_EQ(ArchiveCause([&] { LoadPart<CVwBezierParts>(StorePart(empty)); }), CArchiveException::genericException);
}

TEST(FigPartsArchive, FillModeFourReadsThePictureRecord) {
  // Mode 4 set on a record without a picture: the reader looks for the
  // picture's record after the shape code and finds the end of the archive.
  std::unique_ptr<CVwFigParts> figure = SampleFigure(CVwFigParts::kRectangle);
  Bytes bytes = StorePart(*figure);
  const size_t modeAt = kRectRecord + kPenArrow;
  ASSERT_EQ(bytes[modeAt], 3);
  // The mode has to be changed in the stored bytes, at 54 + 40 = 94. Storing a part in mode 4
  // without a picture is itself refused, so such a record cannot be had from Serialize.
  bytes[modeAt] = 4;
  EXPECT_EQ(ArchiveCause([&] { LoadPart<CVwFigParts>(bytes); }), CArchiveException::endOfFile);
}

TEST(FigPartsArchive, DiscardedKindsLeaveTheLabelWhenItLoads) {
  CLbxApp app;
  CLbxDoc doc;
  CVwPartsContainer container(&doc);
  // release() gives up the pointer, so from here on the container answers for the part.
  container.AddPart(SampleLine().release());
  for (int shape = 0; shape <= 6; ++shape) container.AddPart(SampleFigure(shape).release());
  container.AddPart(SamplePolygon().release());
  container.AddPart(SampleBezier().release());
  const Bytes bytes = StoreBytes([&](CArchive& ar) { container.Serialize(ar); });

  CVwPartsContainer back(nullptr);
  LoadingArchive in(bytes);
  // The container was made without a document, so the archive has to supply it, and that must be
  // set before Serialize runs.
  in.ar().m_pDocument = doc.AsDocument();
  back.Serialize(in.ar());
  std::vector<std::string> kept;
  for (POSITION pos = back.GetParts().GetHeadPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(back.GetParts().GetNext(pos));
    std::string name = part->GetRuntimeClass()->m_lpszClassName;
    // Figures share one class name, so the shape code is appended to tell them apart. Of the ten
    // parts stored, the shapes 2, 4, 5 and 6 and the polygon are gone after the load.
    if (auto* figure = dynamic_cast<CVwFigParts*>(part)) name += std::to_string(figure->GetShape());
    kept.push_back(name);
  }
  // The front of the list is the part added last.
  EXPECT_EQ(kept, (std::vector<std::string>{"CVwBezierParts", "CVwFigParts3", "CVwFigParts1", "CVwFigParts0",
                                            "CVwLineParts"}));
}
