#include <gtest/gtest.h>

#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/document/faces/PartDefaults.h"

namespace {

// What the main window writes when it goes is what the next start reads,
// whatever the values; reals are kept as text and negative 16-bit values
// as negative numbers.
TEST(PartDefaultsWriter, WhatIsWrittenReadsBackTheSame) {
  CLbxApp app;
  app.m_profile.SetProfileName("PartDefaultsWriter");
  PART_DEFAULTS d = ReadPartDefaults(app);
  d.arrangement.columnSpacing = static_cast<WORD>(-2);
  d.arrangement.lineSpacing = static_cast<WORD>(-300);
  d.textGradation.startY = -12.25;
  d.textGradation.stopColors[7] = 0x123456;
  std::strcpy(d.textFont.faceName, "Liberation Serif");
  d.textFont.size = 105;
  d.textFont.shadowHorizontalOffset = static_cast<WORD>(-3);
  d.pen.width = 2.5;
  d.fill.grad.stopColor[0] = 0xABCDEF;
  d.fill.grad.stopPos[5] = 77;
  d.shape.ratio = 41.5;
  d.shape.roundness = {3.0, 4.0};
  WritePartDefaults(app, d);

  const PART_DEFAULTS r = ReadPartDefaults(app);
  EXPECT_EQ(r.arrangement.columnSpacing, d.arrangement.columnSpacing);
  EXPECT_EQ(r.arrangement.lineSpacing, d.arrangement.lineSpacing);
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "TextColumSpacing", 0)), -2);
  EXPECT_EQ(app.GetProfileString("Settings", "TextGradStartPtY", ""), CString("-12.250000"));
  EXPECT_DOUBLE_EQ(r.textGradation.startY, -12.25);
  EXPECT_EQ(r.textGradation.stopColors[7], 0x123456u);
  EXPECT_STREQ(r.textFont.faceName, "Liberation Serif");
  EXPECT_EQ(r.textFont.size, 105);
  EXPECT_EQ(r.textFont.shadowHorizontalOffset, d.textFont.shadowHorizontalOffset);
  EXPECT_DOUBLE_EQ(r.pen.width, 2.5);
  // The reader's key of the first stop colour differs in case only.
  EXPECT_EQ(r.fill.grad.stopColor[0], 0xABCDEFu);
  EXPECT_EQ(r.fill.grad.stopPos[5], 77);
  EXPECT_DOUBLE_EQ(r.shape.ratio, 41.5);
  EXPECT_DOUBLE_EQ(r.shape.roundness.y, 4.0);
}

}  // namespace
