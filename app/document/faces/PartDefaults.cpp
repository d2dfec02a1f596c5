/*
 * Supplies the attributes that new text and figures start with and keeps the changeable ones in
 * the application's profile. ReadPartDefaults and WritePartDefaults are a pair that must agree on
 * key names and number forms, since a value written under one key comes back only through the same
 * key. The DefaultText functions build fixed values without reading the profile.
 * LoadDefaultAttributes gathers both kinds into the document, and GiveFigureDefaults hands the
 * figure blocks to a part.
 */
#include "app/document/faces/PartDefaults.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/sheetdefinitions/LeadingNumber.h"
#include "app/drawlib/parts/VwParts.h"
#include "platform/framework/documents/Document.h"

namespace {

// Shared by reader and writer; values saved under another section would not be found again.
constexpr LPCSTR kSection = "Settings";
constexpr UINT IDS_DEFAULT_TEXT_FACE = 32940;

// Holds only a reference to the application, so it must not outlive it; ReadPartDefaults uses it
// as a local.
class SettingsReader {
 public:
  explicit SettingsReader(const CLbxApp& app) : m_app(app) {}
  DWORD Int(LPCSTR key, int defaultValue) const { return m_app.GetProfileInt(kSection, key, defaultValue); }
  // Keeps the low 16 bits, so a profile value of -3 is held as 0xFFFD and 70000 becomes 4464.
  // SettingsWriter::Signed turns 0xFFFD back into -3.
  WORD Word(LPCSTR key, int defaultValue) const { return static_cast<WORD>(Int(key, defaultValue) & 0xFFFF); }
  // The default is given as text because a stored value and a missing one take the same path
  // through LeadingDouble.
  double Real(LPCSTR key, LPCSTR defaultValue) const {
    return LeadingDouble(m_app.GetProfileString(kSection, key, defaultValue));
  }
  CString Text(LPCSTR key, LPCSTR defaultValue) const { return m_app.GetProfileString(kSection, key, defaultValue); }

 private:
  const CLbxApp& m_app;
};

// Numbers follow the stem directly: stem "TextGradColorPos" with 3 gives "TextGradColorPos3".
CString IndexedKey(LPCSTR stem, int i) {
  CString key;
  key.Format("%s%d", stem, i);
  return key;
}

}  // namespace

// Every key has its own default, so an empty profile still gives a complete set. The odd
// spellings, such as "TextColumSpacing", are the stored names: changing one on either side would
// lose the users' saved value.
PART_DEFAULTS ReadPartDefaults(const CLbxApp& app) {
  const SettingsReader s(app);
  PART_DEFAULTS d{};

  TEXT_ARRANGEMENT& a = d.arrangement;
  a.direction = s.Int("TextDirection", 1);
  a.alignment = s.Int("TextAlign", 0);
  a.alignmentBase = s.Int("AlignBase", 0);
  a.columnSpacing = s.Word("TextColumSpacing", 0);
  a.lineSpacing = s.Word("TextLineSpacing", 0);

  TEXT_GRADATION_BLOCK& g = d.textGradation;
  g.kind = s.Word("TextGradation", 0);
  g.shape = s.Int("TextGradShape", 0);
  g.angle = s.Real("TextGradAngle", "0.0");
  g.startX = s.Real("TextGradStartPtX", "0.0");
  g.startY = s.Real("TextGradStartPtY", "0.0");
  g.stopCount = s.Int("TextGradColorNum", 2);
  g.stopPositions[0] = s.Int("TextGradColorPos0", 0);
  g.stopColors[0] = s.Int("TextGradColorTbl0", 255);
  g.stopPositions[1] = s.Int("TextGradColorPos1", 100);
  g.stopColors[1] = s.Int("TextGradColorTbl1", 0);
  // The first two stops have defaults of their own, running from position 0 to 100; the other six
  // start at zero. All eight are read whatever the stop count is.
  for (int i = 2; i < 8; ++i) {
    g.stopPositions[i] = s.Int(IndexedKey("TextGradColorPos", i), 0);
    g.stopColors[i] = s.Int(IndexedKey("TextGradColorTbl", i), 0);
  }

  TEXT_FONT& f = d.textFont;
  const CString face = s.Text("TextFontName", AfxLoadStringOr(IDS_DEFAULT_TEXT_FACE, "Arial"));
  // Copies at most one byte less than the array holds. The block was zeroed when it was declared,
  // so the last byte stays a terminator even when the name is cut.
  std::strncpy(f.faceName, face, sizeof f.faceName - 1);
  f.sizeUnit = s.Int("TextFontSizeUnit", 0);
  f.size = s.Word("TextFontSize", 140);
  f.shape = s.Int("TextFontShape", 0);
  f.heightRatio = s.Word("TextTyoutaiRitsu", 75);
  f.widthRatio = s.Word("TextHeitaiRitsu", 75);
  f.fontWidth = s.Word("TextFontWidth", 120);
  f.decoration = s.Word("TextDeco", 0);
  f.italicStyle = s.Int("TextItalicStyle", 0);
  f.italicAngle = s.Real("TextItalicAngle", "14.0");
  f.decorationFill = s.Int("TextDecoFill", 1);
  f.hatch = s.Int("TextHatch", 0);
  f.faceColor = s.Int("TextFaceColor", 0);
  f.backColor = s.Int("TextBackColor", 0xFFFFFF);
  f.extraColor = s.Int("TextMoreColor", 0);
  f.outline = s.Word("TextOutline", 0);
  f.outlineType = s.Int("TextOtlType", 0);
  f.outlineWidthUnit = s.Int("TextOtlWidthUnit", 0);
  f.outlineWidth = s.Word("TextOtlWidth", 0);
  f.outlineColor = s.Int("TextOtlColor", 0);
  f.shadow = s.Word("TextShadow", 0);
  f.shadowHorizontalOffset = s.Word("TextShadHorzOffset", 3);
  f.shadowVerticalOffset = s.Word("TextShadVertOffset", 3);
  f.shadowFill = s.Int("TextShadFill", 1);
  f.shadowHatch = s.Int("TextShadHatch", 0);
  f.shadowFaceColor = s.Int("TextShadFColor", 0);
  f.shadowBackColor = s.Int("TextShadBColor", 0xFFFFFF);
  f.shadowExtraColor = s.Int("TextShadMColor", 0);

  namespace key = FigSettingsKey;
  // Int returns a DWORD, and the cast back to int restores a negative number that was stored as
  // one.
  d.pen.style = static_cast<int>(s.Int(key::kPenStyle, 1));
  d.pen.width = s.Real(key::kPenWidth, "1.0");
  d.pen.color = s.Int(key::kPenColor, 0);
  d.arrow.shape = static_cast<int>(s.Int(key::kArrowShape, 0));
  d.arrow.position = static_cast<int>(s.Int(key::kArrowPos, 0));
  d.arrow.angle = static_cast<int>(s.Int(key::kArrowAngle, 30));
  d.arrow.angleKind = static_cast<int>(s.Int(key::kArrowAngleKind, 1));
  d.arrow.lengthKind = static_cast<int>(s.Int(key::kArrowLengthKind, 1));
  d.arrow.length = s.Real(key::kArrowLength, "20.0");
  d.fill.mode = static_cast<int>(s.Int(key::kFillMode, 1));
  d.fill.hatch = static_cast<int>(s.Int(key::kFillHatch, 0));
  d.fill.faceColor = s.Int(key::kFillFaceColor, 0xFFFFFF);
  d.fill.backColor = s.Int(key::kFillBackColor, 0);
  FIG_GRAD& fg = d.fill.grad;
  fg.shape = static_cast<int>(s.Int(key::kGradShape, 0));
  fg.dibSize = static_cast<int>(s.Int(key::kGradDibSize, 256));
  fg.angle = s.Real(key::kGradAngle, "0.0");
  fg.offsetX = s.Real(key::kGradOffsetX, "0.0");
  fg.offsetY = s.Real(key::kGradOffsetY, "0.0");
  fg.stopCount = static_cast<int>(s.Int(key::kGradColorNum, 2));
  fg.stopPos[0] = static_cast<int>(s.Int(FigGradStopPosKey(0), 0));
  fg.stopColor[0] = s.Int(FigGradStopColorKey(0), 0xFFFFFF);
  fg.stopPos[1] = static_cast<int>(s.Int(FigGradStopPosKey(1), 100));
  fg.stopColor[1] = s.Int(FigGradStopColorKey(1), 0);
  for (int i = 2; i < kFigGradStops; ++i) {
    fg.stopPos[i] = static_cast<int>(s.Int(FigGradStopPosKey(i), 0));
    fg.stopColor[i] = s.Int(FigGradStopColorKey(i), 0);
  }
  d.shape.roundness = {s.Real(key::kRoundnessX, "0.0"), s.Real(key::kRoundnessY, "0.0")};
  // The arc points have no keys. They start at zero here, and WritePartDefaults leaves them out.
  d.shape.arcPoint1 = d.shape.arcPoint2 = DPOINT{0.0, 0.0};
  d.shape.isStar = static_cast<int>(s.Int(key::kIsStar, 0));
  d.shape.cornerCount = static_cast<int>(s.Int(key::kPolyNum, 5));
  d.shape.ratio = s.Real(key::kPolyRatio, "38.0");
  return d;
}

namespace {

class SettingsWriter {
 public:
  explicit SettingsWriter(CLbxApp& app) : m_app(app) {}
  void Int(LPCSTR key, DWORD value) { m_app.WriteProfileInt(kSection, key, static_cast<int>(value)); }
  // For fields that hold a signed number in a WORD: 0xFFFD is written as -3, where Int would write
  // 65533. The spacings and the shadow offsets go through here.
  void Signed(LPCSTR key, WORD value) { m_app.WriteProfileInt(kSection, key, static_cast<SHORT>(value)); }
  // Written with six decimals, so 14.0 is stored as "14.000000", and anything finer than a
  // millionth is rounded away on saving.
  void Real(LPCSTR key, double value) {
    CString text;
    text.Format("%f", value);
    m_app.WriteProfileString(kSection, key, text);
  }
  void Text(LPCSTR key, LPCSTR value) { m_app.WriteProfileString(kSection, key, value); }

 private:
  CLbxApp& m_app;
};

}  // namespace

// Writes every value, including those that still equal their default, so after one call later
// changes to the defaults in ReadPartDefaults no longer show for this profile.
void WritePartDefaults(CLbxApp& app, const PART_DEFAULTS& d) {
  SettingsWriter s(app);
  const TEXT_ARRANGEMENT& a = d.arrangement;
  s.Int("TextDirection", a.direction);
  s.Int("TextAlign", a.alignment);
  s.Int("AlignBase", a.alignmentBase);
  s.Signed("TextColumSpacing", a.columnSpacing);
  s.Signed("TextLineSpacing", a.lineSpacing);

  const TEXT_GRADATION_BLOCK& g = d.textGradation;
  s.Int("TextGradation", g.kind);
  s.Int("TextGradShape", g.shape);
  s.Real("TextGradAngle", g.angle);
  s.Real("TextGradStartPtX", g.startX);
  s.Real("TextGradStartPtY", g.startY);
  s.Int("TextGradColorNum", g.stopCount);
  // All eight stops are saved, not just the first stopCount, so colours of stops not in use
  // survive a save and a read.
  for (int i = 0; i < 8; ++i) {
    s.Int(IndexedKey("TextGradColorPos", i), g.stopPositions[i]);
    s.Int(IndexedKey("TextGradColorTbl", i), g.stopColors[i]);
  }

  const TEXT_FONT& f = d.textFont;
  // One byte longer than the field and zeroed, because a face name may fill the whole field
  // without a terminator, while Text needs a string that ends.
  char face[sizeof f.faceName + 1] = {};
  std::memcpy(face, f.faceName, sizeof f.faceName);
  s.Text("TextFontName", face);
  s.Int("TextFontSizeUnit", f.sizeUnit);
  s.Int("TextFontSize", f.size);
  s.Int("TextFontShape", f.shape);
  s.Int("TextTyoutaiRitsu", f.heightRatio);
  s.Int("TextHeitaiRitsu", f.widthRatio);
  s.Int("TextFontWidth", f.fontWidth);
  s.Int("TextDeco", f.decoration);
  s.Int("TextItalicStyle", f.italicStyle);
  s.Real("TextItalicAngle", f.italicAngle);
  s.Int("TextDecoFill", f.decorationFill);
  s.Int("TextHatch", f.hatch);
  s.Int("TextFaceColor", f.faceColor);
  s.Int("TextBackColor", f.backColor);
  s.Int("TextMoreColor", f.extraColor);
  s.Int("TextOutline", f.outline);
  s.Int("TextOtlType", f.outlineType);
  s.Int("TextOtlWidthUnit", f.outlineWidthUnit);
  s.Int("TextOtlWidth", f.outlineWidth);
  s.Int("TextOtlColor", f.outlineColor);
  s.Int("TextShadow", f.shadow);
  s.Signed("TextShadHorzOffset", f.shadowHorizontalOffset);
  s.Signed("TextShadVertOffset", f.shadowVerticalOffset);
  s.Int("TextShadFill", f.shadowFill);
  s.Int("TextShadHatch", f.shadowHatch);
  s.Int("TextShadFColor", f.shadowFaceColor);
  s.Int("TextShadBColor", f.shadowBackColor);
  s.Int("TextShadMColor", f.shadowExtraColor);

  namespace key = FigSettingsKey;
  s.Int(key::kPenStyle, static_cast<DWORD>(d.pen.style));
  s.Real(key::kPenWidth, d.pen.width);
  s.Int(key::kPenColor, d.pen.color);
  s.Int(key::kArrowShape, static_cast<DWORD>(d.arrow.shape));
  s.Int(key::kArrowPos, static_cast<DWORD>(d.arrow.position));
  s.Int(key::kArrowAngle, static_cast<DWORD>(d.arrow.angle));
  s.Int(key::kArrowAngleKind, static_cast<DWORD>(d.arrow.angleKind));
  s.Int(key::kArrowLengthKind, static_cast<DWORD>(d.arrow.lengthKind));
  s.Real(key::kArrowLength, d.arrow.length);
  s.Int(key::kFillMode, static_cast<DWORD>(d.fill.mode));
  s.Int(key::kFillHatch, static_cast<DWORD>(d.fill.hatch));
  s.Int(key::kFillFaceColor, d.fill.faceColor);
  s.Int(key::kFillBackColor, d.fill.backColor);
  const FIG_GRAD& fg = d.fill.grad;
  s.Int(key::kGradShape, static_cast<DWORD>(fg.shape));
  s.Int(key::kGradDibSize, static_cast<DWORD>(fg.dibSize));
  s.Real(key::kGradAngle, fg.angle);
  s.Real(key::kGradOffsetX, fg.offsetX);
  s.Real(key::kGradOffsetY, fg.offsetY);
  s.Int(key::kGradColorNum, static_cast<DWORD>(fg.stopCount));
  for (int i = 0; i < kFigGradStops; ++i) {
    // The names built here have to equal those from FigGradStopPosKey and FigGradStopColorKey, by
    // which ReadPartDefaults looks the stops up.
    s.Int(IndexedKey("FigGradColorPos", i), static_cast<DWORD>(fg.stopPos[i]));
    s.Int(IndexedKey("FigGradColorTbl", i), fg.stopColor[i]);
  }
  s.Real(key::kRoundnessX, d.shape.roundness.x);
  s.Real(key::kRoundnessY, d.shape.roundness.y);
  s.Int(key::kIsStar, static_cast<DWORD>(d.shape.isStar));
  s.Int(key::kPolyNum, static_cast<DWORD>(d.shape.cornerCount));
  s.Real(key::kPolyRatio, d.shape.ratio);
}

namespace {

// A fill of one colour (black) whose gradation would run from white.
TEXTFILL DefaultTextFill() {
  TEXTFILL fill;
  fill.kind = TEXTFILL::kSolid;
  fill.hatch = 0;
  fill.faceColor = 0;
  fill.backColor = 0xFFFFFF;
  fill.gradShape = 0;
  fill.gradAngle = fill.centreX = fill.centreY = 0;
  fill.stopCount = 2;
  // All stops are cleared first and the two in use set afterwards: white at position 0 and black
  // at 100. The reverse order would wipe them.
  std::fill(std::begin(fill.stopPos), std::end(fill.stopPos), 0);
  std::fill(std::begin(fill.stopColor), std::end(fill.stopColor), 0);
  fill.stopPos[1] = 100;
  fill.stopColor[0] = 0xFFFFFF;
  fill.image = nullptr;
  return fill;
}

}  // namespace

// Takes nothing from the profile, so its size of 240 is independent of the "TextFontSize" default
// of 140 in ReadPartDefaults. The fields are set one by one; a field added to TEXTSTYLE needs its
// value here too.
TEXTSTYLE DefaultTextStyle() {
  TEXTSTYLE style;
  const CString face = AfxLoadStringOr(IDS_DEFAULT_TEXT_FACE, "Arial");
  // Zeroed first, since the copy below writes at most one byte less than the array and a long name
  // would otherwise have no terminator.
  std::memset(style.face, 0, sizeof style.face);
  std::strncpy(style.face, face, sizeof style.face - 1);
  style.size = 240;
  style.styleBits = 0;
  style.proportion = 0;
  style.condensedRatio = 75;
  style.flattenedRatio = 75;
  style.fill = DefaultTextFill();
  style.shadowOn = 0;
  style.shadowX = style.shadowY = 0;
  // Shadow and outline are off, yet both get complete values, so switching one on finds something
  // defined to draw with.
  style.shadowFill = DefaultTextFill();
  style.outlineOn = 0;
  style.outlineKind = 6;
  style.outlineWidth = 1;
  style.outlineColor = 0;
  return style;
}

// Text starts straight; the envelope and arc fields are filled in as well, so that a copied layout
// carries no undefined values.
TEXTLAYOUT DefaultTextLayout() {
  TEXTLAYOUT layout;
  layout.mode = TEXTLAYOUT::kStraight;
  layout.envelope = ENVELOPE_BLOCK{0xFFFF, 0, {}, 100};
  layout.arcSide = 0;
  layout.arcCentreX = layout.arcCentreY = 0;
  return layout;
}

// Horizontal text from the start edge, without extra spacing between characters or lines, and with
// automatic size on.
TEXTFORMAT DefaultTextFormat() {
  TEXTFORMAT format;
  format.horizontal = 1;
  format.alignment = TEXTFORMAT::kStart;
  format.charSpacing = format.lineSpacing = 0;
  format.autoSize = 1;
  return format;
}

// The part defaults come from the frame's block when the application has one, and from the profile
// otherwise. They are copied into the document, so later changes to the document's set do not
// reach the frame's.
void CLbxDoc::LoadDefaultAttributes() {
  defaults.textOptions[0] = defaults.textOptions[1] = defaults.textOptions[2] = 0;
  defaults.style = DefaultTextStyle();
  defaults.layout = DefaultTextLayout();
  defaults.format = DefaultTextFormat();
  const CLbxApp* app = CLbxApp::GetCurrent();
  defaults.parts = app->m_pFrameDefaults != nullptr ? *app->m_pFrameDefaults : ReadPartDefaults(*app);
  // Clears the arc points that the frame's block may carry, which gives the same start as
  // ReadPartDefaults does.
  if (app->m_pFrameDefaults != nullptr) defaults.parts.shape.arcPoint1 = defaults.parts.shape.arcPoint2 = {};
}

// Each block travels as an address in an integer, so the compiler cannot check its type: the
// attribute number must match the block, 20 for pen, 30 for arrow, 10 for fill and 40 for shape.
// The defaults have to stay alive at least during these calls.
void GiveFigureDefaults(CVwParts* part, const PART_DEFAULTS& defaults) {
  part->SetAttribute(20, reinterpret_cast<INT_PTR>(&defaults.pen), 0);
  part->SetAttribute(30, reinterpret_cast<INT_PTR>(&defaults.arrow), 0);
  part->SetAttribute(10, reinterpret_cast<INT_PTR>(&defaults.fill), 0);
  part->SetAttribute(40, reinterpret_cast<INT_PTR>(&defaults.shape), 0);
}
