// The archive forms of the figure attribute records.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/drawlib/parts/FigAttributes.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

namespace {

// Writes the figure attribute records into memory archives, checks their sizes, and in one case
// their exact bytes, then reads them back through a loading archive. The gradation built here is
// tested by itself and as the tail of the fills. Bad input is covered too: arrow angles out of
// range, a record cut short and a write to a loading archive. The last test pins the names under
// which gradation stops are kept in the settings.
FIG_GRAD SampleGrad() {
  FIG_GRAD grad{};
  grad.shape = 2;
  grad.dibSize = 256;
  grad.angle = 12.5;
  grad.offsetX = -3.25;
  grad.offsetY = 40;
  grad.stopCount = 2;
  for (int i = 0; i < kFigGradStops; ++i) {
    grad.stopPos[i] = i * 10;  // stops beyond the count are stored too
    grad.stopColor[i] = 0x010203u * static_cast<DWORD>(i + 1);
  }
  return grad;
}

}  // namespace

TEST(FigAttributes, RecordsKeepTheirSizesAndReadBackEqual) {
  const FIG_PEN pen{3, 2.5, 0x00FF8040};
  // The angle kind goes in as 4 although the angle is 45. The check below expects 2, so the kind
  // that comes back is the one worked out from the angle.
  const FIG_ARROW arrow{1, 3, 4, 45, 3, 20.0};
  const FIG_FILL fill{3, 4, 0xFFFFFF, 0x123456, SampleGrad()};
  const FIG_SHAPE shape{{10, 20}, {1000, 0}, {0, -1000}, 5, 1, 38.0};
  const DWORD four[4] = {1, 2, 3, 0xFFFFFFFFu};

  // Pairs a writer with its reader and checks. The lambdas hold the records above by reference, so
  // those must outlive the table.
  const struct {
    const char* name;
    UINT size;
    std::function<void(CArchive&)> write;
    std::function<void(CArchive&)> readAndCheck;
  } cases[] = {
      {"pen", kFigPenBytes, [&](CArchive& ar) { WriteFigPen(ar, &pen); },
       [&](CArchive& ar) {
         FIG_PEN back{};
         ReadFigPen(ar, &back);
         EXPECT_EQ(back.style, 3);
         EXPECT_EQ(back.width, 2.5);
         EXPECT_EQ(back.color, 0x00FF8040u);
       }},
      {"arrow", kFigArrowBytes, [&](CArchive& ar) { WriteFigArrow(ar, &arrow); },
       [&](CArchive& ar) {
         FIG_ARROW back{};
         ReadFigArrow(ar, &back);
         EXPECT_EQ(back.shape, 1);
         EXPECT_EQ(back.position, 3);
         EXPECT_EQ(back.angle, 45);
         EXPECT_EQ(back.angleKind, 2);
         EXPECT_EQ(back.lengthKind, 3);
         EXPECT_EQ(back.length, 20.0);
       }},
      {"fill", kFigFillBytes, [&](CArchive& ar) { WriteFigFill(ar, &fill); },
       [&](CArchive& ar) {
         FIG_FILL back{};
         ReadFigFill(ar, &back);
         // Comparing the whole struct also covers the members that no expectation names, such as
         // the gradation's dibSize.
         EXPECT_EQ(std::memcmp(&back, &fill, sizeof fill), 0);
       }},
      {"grad", kFigGradBytes, [&](CArchive& ar) { WriteFigGrad(ar, &fill.grad); },
       [&](CArchive& ar) {
         FIG_GRAD back{};
         ReadFigGrad(ar, &back);
         EXPECT_EQ(back.stopPos[7], 70);
         EXPECT_EQ(back.stopColor[7], 0x010203u * 8);
         EXPECT_EQ(back.offsetX, -3.25);
       }},
      {"shape", kFigShapeBytes, [&](CArchive& ar) { WriteFigShape(ar, &shape); },
       [&](CArchive& ar) {
         FIG_SHAPE back{};
         ReadFigShape(ar, &back);
         EXPECT_EQ(std::memcmp(&back, &shape, sizeof shape), 0);
       }},
      {"four dwords", kFourDwordsBytes, [&](CArchive& ar) { WriteFourDwords(ar, four); },
       [&](CArchive& ar) {
         DWORD back[4] = {};
         ReadFourDwords(ar, back);
         EXPECT_EQ(std::memcmp(back, four, sizeof four), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = StoreBytes(c.write);
    // Parts store these records back to back, so a changed size would shift whatever follows.
    EXPECT_EQ(bytes.size(), c.size);
    LoadingArchive in(bytes);
    c.readAndCheck(in.ar());
  }
}

TEST(FigAttributes, PenBytesAreLittleEndianFieldByField) {
  const FIG_PEN pen{1, 1.0, 0x00112233};
  // 4 + 8 + 4 = 16 bytes. The double 1.0 is 0x3FF0000000000000, so low byte first it gives six
  // zeros, F0 and 3F; the colour 0x00112233 becomes 33 22 11 00.
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { WriteFigPen(ar, &pen); }),
            (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x33, 0x22, 0x11, 0x00}));
}

// Angles 0 and 90 fall back to 30, while 1 and 80 are kept. Kinds 0 to 3 stand for exactly 15, 30,
// 45 and 60 degrees and 4 for anything else, so 44 gives 4 and is not rounded to 45.
TEST(FigAttributes, ArrowAngleOutOfRangeReadsAsThirtyAndKindFollowsTheAngle) {
  const struct {
    int stored;
    int angle;
    int kind;
  } cases[] = {{0, 30, 1}, {90, 30, 1}, {45, 45, 2}, {44, 44, 4}, {15, 15, 0}, {60, 60, 3}, {80, 80, 4}, {1, 1, 4}};
  for (const auto& c : cases) {
    const FIG_ARROW arrow{0, 2, 0, c.stored, 1, 5.0};
    const Bytes bytes = StoreBytes([&](CArchive& ar) { WriteFigArrow(ar, &arrow); });
    LoadingArchive in(bytes);
    FIG_ARROW back{};
    ReadFigArrow(in.ar(), &back);
    EXPECT_EQ(back.angle, c.angle) << c.stored;
    EXPECT_EQ(back.angleKind, c.kind) << c.stored;
  }
}

TEST(FigAttributes, ShortRecordRaisesEndOfFileAndWrongDirectionRaises) {
  const FIG_FILL fill{1, 0, 0, 0, SampleGrad()};
  Bytes bytes = StoreBytes([&](CArchive& ar) { WriteFigFill(ar, &fill); });
  // One missing byte must raise an error instead of leaving a partly filled record that passes for
  // a whole one.
  bytes.resize(bytes.size() - 1);
  LoadingArchive in(bytes);
  FIG_FILL back{};
  EXPECT_EQ(ArchiveCause([&] { ReadFigFill(in.ar(), &back); }), CArchiveException::endOfFile);
  // The failed read has used up the archive, yet the cause is readOnly: the direction decides, not
  // the position.
  EXPECT_EQ(ArchiveCause([&] { WriteFigFill(in.ar(), &fill); }), CArchiveException::readOnly);
}

TEST(FigAttributes, SettingsKeysOfTheGradationStops) {
  // The colour key of stop 0 is spelled with a small t in "tbl", unlike the others. The comparison
  // is case-sensitive, so building all the keys from one pattern would fail here.
  EXPECT_STREQ(FigGradStopColorKey(0), "FigGradColortbl0");
  EXPECT_STREQ(FigGradStopColorKey(1), "FigGradColorTbl1");
  EXPECT_STREQ(FigGradStopColorKey(7), "FigGradColorTbl7");
  EXPECT_STREQ(FigGradStopPosKey(0), "FigGradColorPos0");
  EXPECT_STREQ(FigGradStopPosKey(5), "FigGradColorPos5");
}
