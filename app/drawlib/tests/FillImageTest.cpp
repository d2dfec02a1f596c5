// Picture fills (fill mode 4) of the figure and polygon parts: the picture's
// record inside the part's record, its pixels in the drawn figure, the
// reduction of large pictures, the print-gamma copy and sharing by count.

#include <gtest/gtest.h>

#include <memory>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "app/drawlib/tests/Canvas.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

namespace {

constexpr COLORREF kQuadrants[4] = {RGB(220, 30, 30), RGB(30, 160, 40), RGB(40, 60, 210), RGB(128, 64, 0)};

// A side x side picture in four coloured quadrants: top-left, top-right,
// bottom-left, bottom-right.
HGLOBAL QuadrantDib(int side) {
  return MakeDib24(side, side, [side](LONG x, LONG y) { return kQuadrants[(y >= side / 2) * 2 + (x >= side / 2)]; });
}

// A new item (count 1) holding the picture.
CVwImageItem* NewItem(HGLOBAL dib) {
  auto* item = new CVwImageItem;
  item->m_nRefCount = 1;
  EXPECT_TRUE(item->SetDib(dib));
  return item;
}

FIG_FILL PictureFill() {
  FIG_FILL fill{};
  InitFigAttributes(nullptr, nullptr, &fill);
  fill.mode = 4;
  return fill;
}

FIG_PEN NoPen() { return {0, 0.0, 0}; }

std::unique_ptr<CVwFigParts> PictureFigure(const DRECT& frame, int side) {
  auto figure = std::make_unique<CVwFigParts>();
  figure->SetFrameDRect(&frame);
  figure->SetShape(CVwFigParts::kRectangle);
  const FIG_FILL fill = PictureFill();
  const FIG_PEN pen = NoPen();
  figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  figure->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  figure->FillImage().Set(NewItem(QuadrantDib(side)));
  return figure;
}

std::unique_ptr<CVwPolyParts> PicturePolygon(const RECT& box, int side) {
  auto polygon = std::make_unique<CVwPolyParts>();
  const POINT points[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  polygon->SetPolyPoints(points, 4, nullptr);
  polygon->ToggleClosed();
  const FIG_FILL fill = PictureFill();
  const FIG_PEN pen = NoPen();
  polygon->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  polygon->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  polygon->FillImage().Set(NewItem(QuadrantDib(side)));
  return polygon;
}

Bytes StorePart(CVwParts& part) {
  return StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
}

template <class Part>
std::unique_ptr<Part> LoadPart(const Bytes& bytes) {
  auto part = std::make_unique<Part>();
  LoadingArchive in(bytes);
  part->Serialize(in.ar());
  return part;
}

// The colour at the centre of each quadrant of the box.
void ExpectQuadrants(Canvas& canvas, const RECT& box, const char* what) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  const POINT probes[4] = {{box.left + w / 4, box.top + h / 4},
                           {box.left + 3 * w / 4, box.top + h / 4},
                           {box.left + w / 4, box.top + 3 * h / 4},
                           {box.left + 3 * w / 4, box.top + 3 * h / 4}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(canvas.Pixel(probes[i].x, probes[i].y), kQuadrants[i]) << what << " quadrant " << i;
  EXPECT_EQ(canvas.Pixel(box.left - 5, box.top - 5), RGB(255, 255, 255)) << what << ": nothing outside";
}

}  // namespace

TEST(FillImage, PicturePartsRoundTripByteForByte) {
  std::unique_ptr<CVwFigParts> figure = PictureFigure({10, 20, 110, 90}, 4);
  std::unique_ptr<CVwPolyParts> polygon = PicturePolygon({0, 0, 50, 40}, 4);
  // Each record ends with the item's: format 1 (a packed bitmap handed
  // over), no source bytes, then the picture.
  for (CVwParts* part : {static_cast<CVwParts*>(figure.get()), static_cast<CVwParts*>(polygon.get())}) {
    const Bytes bytes = StorePart(*part);
    const Bytes back = part == figure.get() ? StorePart(*LoadPart<CVwFigParts>(bytes))
                                            : StorePart(*LoadPart<CVwPolyParts>(bytes));
    EXPECT_EQ(back, bytes) << part->GetRuntimeClass()->m_lpszClassName;
  }
  const Bytes figureBytes = StorePart(*figure);
  const Bytes itemBytes = StoreBytes([&](CArchive& ar) { figure->FillImage().Get()->Serialize(ar); });
  ASSERT_GT(figureBytes.size(), itemBytes.size());
  EXPECT_TRUE(std::equal(itemBytes.begin(), itemBytes.end(), figureBytes.end() - itemBytes.size()));
  EXPECT_EQ(LoadLE32(itemBytes.data()), 1u);
  EXPECT_EQ(LoadLE32(itemBytes.data() + 4), 0u);

  const std::unique_ptr<CVwFigParts> loaded = LoadPart<CVwFigParts>(figureBytes);
  ASSERT_NE(loaded->FillImage().Get(), nullptr);
  EXPECT_EQ(loaded->FillImage().Get()->m_nRefCount, 1);
  EXPECT_EQ(loaded->FillImage().Get()->GetWorkingDib()->GetWidth(), 4);
}

TEST(FillImage, ATruncatedPictureFailsTheLoad) {
  const Bytes bytes = StorePart(*PictureFigure({10, 20, 110, 90}, 4));
  const Bytes cut(bytes.begin(), bytes.end() - 10);
  EXPECT_EQ(ArchiveCause([&] { LoadPart<CVwFigParts>(cut); }), CArchiveException::endOfFile);
}

TEST(FillImage, WithoutThePictureOperationsModeFourIsRefused) {
  const Bytes bytes = StorePart(*PictureFigure({10, 20, 110, 90}, 4));
  const FillImageOps* registered = GetFillImageOps();
  RegisterFillImageOps(nullptr);
  EXPECT_EQ(ArchiveCause([&] { LoadPart<CVwFigParts>(bytes); }), CArchiveException::genericException);
  RegisterFillImageOps(registered);
}

// A picture-filled figure whose picture is gone cannot be stored: a mode-4
// record without its picture is one no reader could take, so the save
// fails loudly rather than writing it.
TEST(FillImage, StoringAPictureFillWithoutAPictureIsRefused) {
  const std::unique_ptr<CVwFigParts> figure = PictureFigure({10, 20, 110, 90}, 4);
  figure->FillImage().Set(nullptr);
  EXPECT_EQ(ArchiveCause([&] { StorePart(*figure); }), CArchiveException::genericException);
}

// Drawn with and without the masking sequence (an event sink whose state
// word is not 0), small pictures stretched and large ones reduced first.
struct DrawCase {
  const char* name;
  int side;
  int state;
};

class FillImageDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(FillImageDraw, TheFigureShowsThePicture) {
  const DrawCase& c = GetParam();
  CVwEventDefine sink;
  sink.m_nState = c.state;
  Canvas canvas(240, 120);
  const RECT figureBox{20, 20, 100, 100}, polygonBox{140, 20, 220, 100};
  std::unique_ptr<CVwFigParts> figure =
      PictureFigure({double(figureBox.left), double(figureBox.top), double(figureBox.right), double(figureBox.bottom)},
                    c.side);
  std::unique_ptr<CVwPolyParts> polygon = PicturePolygon(polygonBox, c.side);
  figure->Draw(canvas.Dc(), &sink);
  polygon->Draw(canvas.Dc(), &sink);
  canvas.Save(std::string("fill-image-") + c.name + ".png");
  ExpectQuadrants(canvas, figureBox, "figure");
  ExpectQuadrants(canvas, polygonBox, "polygon");
}

INSTANTIATE_TEST_SUITE_P(Cases, FillImageDraw,
                         testing::Values(DrawCase{"small", 2, 0}, DrawCase{"small-masked", 2, 1},
                                         DrawCase{"large", 800, 0}, DrawCase{"large-masked", 800, 1}),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(FillImage, ALargePictureIsReducedToTheFigureBeforeItIsStretched) {
  // One-pixel stripes: stretched as they are, every screen pixel is black or
  // white; reduced with a smoothing filter first they blend to grey.
  Canvas canvas(120, 120);
  auto figure = PictureFigure({20, 20, 100, 100}, 4);
  figure->FillImage().Set(NewItem(MakeDib24(800, 800, [](LONG x, LONG) { return x % 2 ? RGB(255, 255, 255) : 0; })));
  figure->Draw(canvas.Dc(), nullptr);
  canvas.Save("fill-image-stripes.png");
  int grey = 0;
  for (int x = 20; x < 100; ++x) {
    const int level = GetRValue(canvas.Pixel(x, 60));
    grey += level > 20 && level < 235;
  }
  EXPECT_GT(grey, 40) << "of 80 pixels";
}

TEST(FillImage, PrintingCorrectsACopyOfThePictureByThePrintGamma) {
  CLbxApp app;
  app.m_dPrintGamma = 2.0;
  Canvas canvas(120, 120);
  auto figure = PictureFigure({20, 20, 100, 100}, 2);
  canvas.Dc()->m_bPrinting = TRUE;
  figure->Draw(canvas.Dc(), nullptr);
  // RGB(128, 64, 0) through the gamma 2.0.
  EXPECT_EQ(canvas.Pixel(80, 80), RGB(181, 128, 0));
  const CVwImageItem* item = figure->FillImage().Get();
  EXPECT_EQ(item->m_nRefCount, 1) << "the copy is gone again";
  Canvas screen(120, 120);
  figure->Draw(screen.Dc(), nullptr);
  EXPECT_EQ(screen.Pixel(80, 80), kQuadrants[3]) << "the part's own picture is unchanged";
}

TEST(FillImage, ClonesShareThePictureByCountOrCopyIt) {
  std::unique_ptr<CVwFigParts> figure = PictureFigure({10, 20, 110, 90}, 4);
  std::unique_ptr<CVwPolyParts> polygon = PicturePolygon({0, 0, 50, 40}, 4);
  CVwImageItem* item = figure->FillImage().Get();
  {
    std::unique_ptr<CVwParts> shared(figure->Clone(1));
    EXPECT_EQ(static_cast<CVwFigParts*>(shared.get())->FillImage().Get(), item);
    EXPECT_EQ(item->m_nRefCount, 2);
    // A polygon given the same picture counts one more owner.
    polygon->FillImage().CopyFrom(figure->FillImage(), 1);
    EXPECT_EQ(polygon->FillImage().Get(), item);
    EXPECT_EQ(item->m_nRefCount, 3);
    // Sharing what is already shared counts nothing.
    polygon->FillImage().CopyFrom(figure->FillImage(), 1);
    EXPECT_EQ(item->m_nRefCount, 3);
  }
  EXPECT_EQ(item->m_nRefCount, 2);
  polygon.reset();
  EXPECT_EQ(item->m_nRefCount, 1);

  std::unique_ptr<CVwParts> own(figure->Clone(0));
  CVwImageItem* copy = static_cast<CVwFigParts*>(own.get())->FillImage().Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, item);
  EXPECT_EQ(copy->m_nRefCount, 1);
  EXPECT_EQ(item->m_nRefCount, 1);
  EXPECT_NE(copy->GetDibHandle(), item->GetDibHandle());
}
