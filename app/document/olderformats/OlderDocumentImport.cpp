/*
 * Converts an older chunked document into the application's faces. Run reads chunk after chunk;
 * paper and diameter chunks shape the form, a surface chunk picks the label, and the part chunks
 * after it build parts that AddPart hands to that label. State carries over between chunks: the
 * unit, the turned flag and the blur values hold for what comes later, so chunk order matters.
 * Positions pass through Convert and, on a turned sheet, through AddPart's rotation. Damage and
 * impossible references leave by exception; at the end the first face is loaded into the document.
 */
#include "app/document/olderformats/OlderDocumentImport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "app/document/faces/ChildDoc.h"
#include "app/document/faces/ChildView.h"
#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/TemporaryCopy.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/GradationPresets.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

constexpr WORD kMaxPenWidth = 200;
constexpr DWORD kMaxBackgroundFrame = 300;
constexpr COLORREF kPictureStandIn = 0xC0C0C0;
// Lies outside the 24 bits RGB can produce, so it cannot be mistaken for a colour read from the
// file.
constexpr COLORREF kNoColour = 0xFFFFFFFF;
// Scales coordinates when the file's unit is 1/360 inch: 360 of them become 254.
constexpr double kUnit360 = 254.0 / 360.0;

// Cut-out shapes of the picture attributes by the older shape code.
constexpr int kCutOutShapes[] = {-1, 5, 1, 4, -1, 2, 3, 8, 13, -1, 12};

// Codes past the table give -1, as do the table's own entries without a shape.
int CutOutShapeOf(WORD code) { return code < std::size(kCutOutShapes) ? kCutOutShapes[code] : -1; }

int LineStyleOf(WORD style) {
  switch (style) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 3;
    default: return 1;
  }
}

// The preset row of a gradation kind: radial 5, square 6, conical 7,
// linear 0.
const GRADATION_PRESET& PresetOf(int kind) { return GradationPresets[kind >= 1 && kind <= 3 ? 4 + kind : 0]; }

// The two colours of a reduced gradation: a stop at 0 (100 - p for the
// shaped kinds) starts it, one at 100 ends it; the last match wins.
void ReduceStops(const OlderGradation& g, int kind, COLORREF* start, COLORREF* end) {
  // Stops strictly between the ends are dropped, and an end that no stop matches keeps the
  // caller's colour. For a shaped kind a stop at 100 has p = 0 and so sets the start.
  for (const OlderGradationStop& stop : g.stops) {
    const int p = kind != 0 ? 100 - stop.position : stop.position;
    if (p == 0) *start = RGB(stop.red, stop.green, stop.blue);
    if (p == 100) *end = RGB(stop.red, stop.green, stop.blue);
  }
}

// The first stop's position 0 comes from the clearing, which also leaves the unused entries at
// zero.
void SetTwoStops(FIG_GRAD* g, COLORREF start, COLORREF end) {
  g->stopCount = 2;
  std::fill(std::begin(g->stopPos), std::end(g->stopPos), 0);
  std::fill(std::begin(g->stopColor), std::end(g->stopColor), 0);
  g->stopPos[1] = 100;
  g->stopColor[0] = start;
  g->stopColor[1] = end;
}

}  // namespace

COlderDocumentImport::COlderDocumentImport(CLbxDoc& doc, CArchive& ar)
    : m_doc(doc), m_app(*CLbxApp::GetCurrent()), m_reader(ar) {}

// Turns thousandths of a degree into degrees of the opposite sense, rounded to tenths: 45000 gives
// 450 tenths and so 315.0. Zero stays 0.0 instead of becoming 360.0.
double COlderDocumentImport::AngleOf(LONG rotation) {
  const LONG d = (rotation + 50) / 100;
  return d != 0 ? 360.0 - d / 10.0 : 0.0;
}

void COlderDocumentImport::Run() {
  m_reader.ReadHeader();
  // The end tag has no length after it, so the tag is tested before the length is read.
  for (DWORD tag = m_reader.U32(); tag != kOlderEndTag; tag = m_reader.U32()) ReadChunk(tag, m_reader.U32());
  // Without a surface chunk no face was made, and the first face used below would not be this
  // import's.
  if (m_facesMade == 0) AfxThrowInvalidArgException();
  // Reached only once the chunks have been read without an exception. The current face is set
  // before the first face is loaded into the document.
  m_doc.ClearContainers();
  m_app.m_nCurrentFace = 1;
  m_app.m_nJacketPart = 0;
  static_cast<CChildDoc*>(m_app.m_arrFaces[0])->LoadIntoDocument(TRUE);
}

// Only the paper, begin and unknown chunks use the length. The others read fixed fields, so each
// of their readers must consume its body to the last byte or the next tag is read from the wrong
// place.
void COlderDocumentImport::ReadChunk(DWORD tag, DWORD length) {
  switch (tag) {
    case OlderTag("SURF"): ChooseSurface(m_reader.I32()); break;
    // Must come before the paper chunk to have an effect, since ReadPaper is where the flag is
    // compared with the form's orientation.
    case OlderTag("PAOR"): m_paperFlag = m_reader.U16() == 0 ? 1 : 0; break;
    case OlderTag("PAPR"): ReadPaper(length); break;
    case OlderTag("CDIN"):
      // The file counts in tenths: 150 gives 15.
      m_app.m_nBore = static_cast<int>(m_reader.U32() / 10);
      PlaceDiscLabels();
      break;
    case OlderTag("CDOT"):
      m_app.m_nExternal = static_cast<int>(m_reader.U32() / 10);
      PlaceDiscLabels();
      break;
    case OlderTag("UNIT"): m_unit360 = m_reader.U32() == 2; break;
    // The three blur values are only stored here; BeginLabel applies them to the label when its
    // begin chunk comes.
    case OlderTag("CDBF"): m_blurOn = m_reader.U16(); break;
    case OlderTag("CDIB"): m_innerBlur = m_reader.U16(); break;
    case OlderTag("CDOB"): m_outerBlur = m_reader.U16(); break;
    case OlderTag("BEGI"):
      m_reader.Skip(length);
      BeginLabel();
      break;
    case OlderTag("RECT"): ReadFigure(false); break;
    case OlderTag("OVAL"): ReadFigure(true); break;
    case OlderTag("LINE"): ReadLine(); break;
    case OlderTag("ILST"): ReadPicture(); break;
    case OlderTag("STRG"): ReadText(); break;
    case OlderTag("BACK"): ReadBackground(); break;
    case OlderTag("ROLL"): m_reader.U32(); break;
    default: m_reader.Skip(length); break;
  }
}

void COlderDocumentImport::ReadPaper(DWORD length) {
  // The profile functions read from a path, so the embedded paper file is written out first. If
  // that fails, the lookups below give their fallbacks.
  const CTemporaryCopy paper(m_reader.Bytes(length));
  const auto readInt = [&](LPCSTR section, LPCSTR key, int fallback) {
    return paper.Ok() ? static_cast<int>(GetPrivateProfileIntA(section, key, fallback, paper.Path())) : fallback;
  };
  if (readInt("Paper Information File", "ApplicationFlag", 3) == 4) {
    char name[64] = "B00100";
    if (paper.Ok()) GetPrivateProfileStringA("Paper Information File", "PaperNameId", "B00100", name, sizeof name,
                                             paper.Path());
    const std::string id = name;
    // Unknown names take form 0, like the default name.
    m_app.FindJacketForm(&m_form, id == "B00200" ? 1 : id == "B00300" ? 2 : 0);
  } else {
    // A region's width in millimetres (the paper file's values are any ints).
    const auto span = [&](LPCSTR right, int rightFallback, LPCSTR left, int leftFallback) {
      // The difference is made in 64 bits because the two values may be any ints. The fallbacks
      // give (1160 - 0) / 10 = 116 for the outer and (795 - 365) / 10 = 43 for the inner diameter.
      return static_cast<int>(
          (std::int64_t{readInt("Layout1", right, rightFallback)} - readInt("Layout1", left, leftFallback)) / 10);
    };
    const int outer = span("Region1BotRightX", 1160, "Region1TopLeftX", 0);
    const int inner = span("Region2BotRightX", 795, "Region2TopLeftX", 365);
    m_app.ApplyDiscDiameters(&m_form, -1, outer, inner);
    RequireSheetLengths();
  }
  if (m_form.orientation == 0) m_form.definition.Rotate(TRUE);
  // Compared after the rotation above, with the orientation the form ends up with. The result
  // decides in Convert which way the label's sides are taken and in AddPart whether rectangular
  // parts are turned.
  m_turned = m_paperFlag != m_form.orientation;
}

// Called after either diameter changes. Forms of other groups keep their layout, but their lengths
// are checked all the same.
void COlderDocumentImport::PlaceDiscLabels() {
  if (m_form.definition.groupName == sheet_group::kLabel) m_app.ApplyDiscDiameters(&m_form);
  RequireSheetLengths();
}

void COlderDocumentImport::RequireSheetLengths() const {
  if (!m_form.definition.HasSheetLengths()) m_reader.Fail();
}

// The sign selects the face and the size the label: 3 is the third label of the front, -1 the
// first of the back. The face is made when it is first named.
void COlderDocumentImport::ChooseSurface(LONG value) {
  const int surface = value < 0 ? 1 : 0;
  // A back surface needs its front face first.
  if (surface > m_facesMade) AfxThrowInvalidArgException();
  if (surface == m_facesMade) {
    auto face = std::make_unique<CChildDoc>(m_form);
    face->document = &m_doc;
    // One container for each record of the form, so that the label index below can pick among
    // them.
    while (static_cast<int>(face->containers.size()) < m_form.definition.GetRecordCount()) {
      face->containers.push_back(std::make_unique<CVwPartsContainer>(&m_doc));
    }
    // From here the application's array holds the face; the unique pointer let go of it.
    m_app.m_arrFaces.SetAtGrow(surface, face.release());
    m_app.m_arrFaceViews.SetAtGrow(surface, new CChildView);
    m_app.m_nFaceCount = surface + 1;
    ++m_facesMade;
  }
  // Widened first because the smallest LONG has no positive counterpart. A value of 0 gives index
  // -1 and is refused below.
  const LONGLONG index = surface == 0 ? static_cast<LONGLONG>(value) - 1 : -static_cast<LONGLONG>(value) - 1;
  auto* face = static_cast<CChildDoc*>(m_app.m_arrFaces[surface]);
  DRECT rect{};
  int shape = sheet_shape::kNone;
  if (index < 0 || index >= static_cast<LONGLONG>(face->containers.size()) ||
      !m_form.definition.GetLabelRect(static_cast<int>(index), &rect, &shape)) {
    AfxThrowInvalidArgException();
  }
  // Borrowed from the face, which owns the container. The size and shape are kept with it because
  // Convert and ReadBackground need them for each part.
  m_label = face->containers[static_cast<std::size_t>(index)].get();
  m_labelWidth = rect.right - rect.left;
  m_labelHeight = rect.bottom - rect.top;
  m_labelShape = shape;
}

// A part chunk that comes before a surface chunk has no label to go to and ends the import.
CVwPartsContainer* COlderDocumentImport::CurrentLabel() {
  if (m_label == nullptr) AfxThrowInvalidArgException();
  return m_label;
}

// Empties the chosen label and gives it the blur read so far. With the blur switched off, the
// label's own setting is left alone.
void COlderDocumentImport::BeginLabel() {
  CVwPartsContainer* label = CurrentLabel();
  label->DeleteAll();
  if (m_blurOn == 0) return;
  FACE_BLUR blur = label->GetBlur();
  blur.target = 2;
  // Both edges share one strength, the mean of the two: 30 and 50 give 40. Strengths are held to
  // 99.
  if (m_innerBlur != 0 && m_outerBlur != 0) {
    blur.position = 2;
    blur.strength = std::min((m_innerBlur + m_outerBlur) / 2, 99);
  } else if (m_innerBlur != 0) {
    blur.position = 0;
    blur.strength = std::min<DWORD>(m_innerBlur, 99);
  } else if (m_outerBlur != 0) {
    blur.position = 1;
    blur.strength = std::min<DWORD>(m_outerBlur, 99);
  } else {
    // Switched on, but with both strengths 0: the target set above is taken back.
    blur.target = 0;
  }
  label->SetBlur(blur);
}

// Scales to the label's unit and flips y, which runs upwards in the file. Other labels than discs
// are measured from a corner there and from the centre here: on an unturned 100 x 60 label, (10,
// -20) becomes (-40, -10). On a turned sheet the sides change places, because AddPart turns the
// part only afterwards.
DPOINT COlderDocumentImport::Convert(LONG x, LONG y) const {
  const double s = m_unit360 ? kUnit360 : 1.0;
  DPOINT p{s * x, -s * y};
  if (m_labelShape != sheet_shape::kDisc) {
    p.x -= (m_turned ? m_labelHeight : m_labelWidth) / 2;
    p.y -= (m_turned ? m_labelWidth : m_labelHeight) / 2;
  }
  return p;
}

void COlderDocumentImport::ApplyFrame(CVwRectParts* part, const OlderFrame& frame) const {
  // Since y is flipped, y + h is the upper edge and gives the smaller converted y. The reader's
  // Frame has already refused corner sums out of range.
  const DPOINT a = Convert(frame.x, frame.y + frame.h);
  const DPOINT b = Convert(frame.x + frame.w, frame.y);
  const DRECT rect{a.x, a.y, b.x, b.y};
  part->SetFrameDRect(&rect);
  part->SetAngle(AngleOf(frame.r));
}

void COlderDocumentImport::AddPart(CVwParts* part) {
  // Holds the part until the label accepts it: if there is no label, or AddPart answers false, the
  // part is deleted.
  std::unique_ptr<CVwParts> owned(part);
  CVwPartsContainer* label = CurrentLabel();
  if (m_turned) {
    if (auto* rectangle = dynamic_cast<CVwRectParts*>(part)) {
      rectangle->UpdateTransformedPoints();
      const double angle = rectangle->GetAngle();
      const DPOINT origin{0.0, 0.0};
      // Position and own angle are turned separately. The frame first goes round the label's
      // centre with no angle of its own; then that angle is dropped and the saved one plus 270
      // applied, so a part at 30 degrees is rotated by 300.
      rectangle->SetAngle(0);
      rectangle->Rotate(270, &origin);
      rectangle->SetAngle(0);
      rectangle->Rotate(angle + 270, nullptr);
    }
  }
  if (label->AddPart(part)) owned.release();
}

// Consumes the value whatever its type, so that the next field is read from the right place.
// Gradations and pictures give the fallback, since a single colour is wanted.
COLORREF COlderDocumentImport::ColourOrNone(COLORREF fallback) {
  const OlderTagged t = m_reader.Tagged();
  switch (t.type) {
    case tagged_type::kColour: return m_reader.Colour();
    case tagged_type::kNone:
      m_reader.Skip(t.length);
      return kNoColour;
    case tagged_type::kGradation: m_reader.Gradation(); return fallback;
    default:
      m_reader.Skip(t.length);
      return fallback;
  }
}

void COlderDocumentImport::ReadGradationInto(FIG_GRAD* gradation) {
  const OlderGradation g = m_reader.Gradation();
  // Unknown kinds are treated as linear. Angle and centre come from the preset row, not from the
  // file.
  const int kind = g.kind >= 1 && g.kind <= 3 ? g.kind : 0;
  const GRADATION_PRESET& preset = PresetOf(kind);
  gradation->shape = kind;
  gradation->angle = preset.angle;
  gradation->offsetX = preset.centreX;
  gradation->offsetY = preset.centreY;
  // White to black stands where the file has no stop at an end.
  COLORREF start = RGB(255, 255, 255);
  COLORREF end = RGB(0, 0, 0);
  ReduceStops(g, kind, &start, &end);
  SetTwoStops(gradation, start, end);
}

// Serves both rectangles and ovals. The fields are read in file order while the pen, shape and
// fill are built up, and the part is handed over only at the end, so a read that raises deletes
// the half-made figure.
void COlderDocumentImport::ReadFigure(bool oval) {
  auto figure = std::make_unique<CVwFigParts>();
  ApplyFrame(figure.get(), m_reader.Frame());
  m_reader.U16();
  FIG_PEN pen{LineStyleOf(m_reader.U16()), 0.0, 0};
  pen.width = std::min<DWORD>(m_reader.U32(), kMaxPenWidth);
  const WORD roundness = m_reader.U16();
  FIG_SHAPE shape{};
  shape.roundness = DPOINT{static_cast<double>(roundness), static_cast<double>(roundness)};
  // An oval ignores the roundness here, though the field is there and has been read.
  figure->SetShape(oval ? CVwFigParts::kEllipse : roundness != 0 ? CVwFigParts::kRoundRect : CVwFigParts::kRectangle);
  pen.color = ColourOrNone(0);
  const WORD filled = m_reader.U16();
  FIG_FILL fill{};
  fill.mode = 0;
  fill.backColor = kNoColour;
  SetTwoStops(&fill.grad, RGB(255, 255, 255), 0);
  // The fill record is present even for an unfilled figure, so the later branches read it away
  // without using it.
  const OlderTagged t = m_reader.Tagged();
  if (filled != 0 && t.type == tagged_type::kColour) {
    fill.mode = 1;
    fill.faceColor = m_reader.Colour();
  } else if (filled != 0 && t.type == tagged_type::kGradation) {
    fill.mode = 3;
    ReadGradationInto(&fill.grad);
    // The figure's own rotation is added to the gradation's. The sum may pass a full turn, as 90 +
    // 315 = 405 does, hence the normalising.
    fill.grad.angle = NormalizeDegrees(fill.grad.angle + figure->GetAngle());
  } else if (filled != 0 && t.type == tagged_type::kPicture) {
    // A picture fill is not carried over; a plain grey takes its place.
    fill.mode = 1;
    fill.faceColor = kPictureStandIn;
    m_reader.Skip(t.length);
  } else if (t.type == tagged_type::kColour) {
    m_reader.Colour();
  } else if (t.type == tagged_type::kGradation) {
    m_reader.Gradation();
  } else {
    m_reader.Skip(t.length);
  }
  figure->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  figure->SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&shape), 0);
  const FIG_ARROW arrows{};
  figure->SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrows), 0);
  AddPart(figure.release());
}

void COlderDocumentImport::ReadLine() {
  auto line = std::make_unique<CVwLineParts>();
  const OlderFrame frame = m_reader.Frame();
  const DPOINT a = Convert(frame.x, frame.y + frame.h);
  const DPOINT b = Convert(frame.x + frame.w, frame.y);
  const double angle = AngleOf(frame.r);
  // A line is stored as a frame with an angle, and here becomes two end points. They lie half the
  // width either side of the middle of the upper edge: from x 0 with width 100, angle 0 ends at x
  // 0 and 100, while angle 90 puts both at x 50, 50 below and 50 above.
  const double theta = DegreesToRadians(angle);
  const double w = b.x - a.x;
  const double cx = a.x + w / 2;
  const DPOINT start{cx - std::cos(theta) * w / 2, a.y + std::sin(theta) * w / 2};
  const DPOINT end{cx + std::cos(theta) * w / 2, a.y - std::sin(theta) * w / 2};
  line->AddPoint(start);
  // The end is given as a distance from the start, not as a position.
  line->MovePoint(nullptr, 1, end.x - start.x, end.y - start.y);
  m_reader.U16();
  FIG_PEN pen{LineStyleOf(m_reader.U16()), 0.0, 0};
  pen.width = std::min<DWORD>(m_reader.U32(), kMaxPenWidth);
  m_reader.U16();
  pen.color = ColourOrNone(0);
  m_reader.U16();
  const OlderTagged t = m_reader.Tagged();
  m_reader.Skip(t.length);
  line->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  const FIG_ARROW arrows{};
  line->SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrows), 0);
  AddPart(line.release());
}

void COlderDocumentImport::ApplyCutOut(IMAGE_ATTR* adjust, const OlderCutOut& cut, int pictureWidth,
                                       int pictureHeight, bool background) {
  const int mapped = CutOutShapeOf(cut.shape);
  // A missing picture has size 0; at least 1 keeps the percentages below from dividing by zero.
  const int pw = std::max(pictureWidth, 1);
  const int ph = std::max(pictureHeight, 1);
  RECT area{cut.x, cut.y, cut.x + cut.w, cut.y + cut.h};
  // A negative width or height leaves the edges in reverse order, which would spoil the overlap
  // tests.
  if (area.left > area.right) std::swap(area.left, area.right);
  if (area.top > area.bottom) std::swap(area.top, area.bottom);
  const double angle = AngleOf(cut.r);
  // The picture lies centred on the origin, turned by the angle for a
  // background.
  bool meets = false;
  if (background && angle != 0.0) {
    DPOINT corners[4] = {{-pw / 2.0, -ph / 2.0}, {pw / 2.0, -ph / 2.0}, {pw / 2.0, ph / 2.0}, {-pw / 2.0, ph / 2.0}};
    // A turned picture is no upright rectangle, so its corners are rotated and a polygon region
    // decides whether the cut-out touches it.
    RotateDPoints(DegreesToRadians(angle), 0, 0, corners, 4);
    POINT points[4];
    for (int i = 0; i < 4; ++i) points[i] = POINT{RoundHalfAway(corners[i].x), RoundHalfAway(corners[i].y)};
    CRgn turned;
    meets = turned.CreatePolygonRgn(points, 4, ALTERNATE) && turned.RectInRegion(&area);
  } else {
    // For a picture 200 wide, a cut-out from 90 to 150 meets it, one from 100 to 150 does not.
    meets = area.left < pw / 2 && area.right > -pw / 2 && area.top < ph / 2 && area.bottom > -ph / 2;
  }
  // A background takes any code but 0, whereas a picture part needs one that has a shape in the
  // table.
  const bool applies = background ? cut.shape != 0 : mapped != -1;
  if (applies && meets) {
    if (background) {
      // A background's cut-out is measured against the shorter side: 150 on a 400 x 300 picture is
      // 50 percent. It has a lower limit of 10 but no upper one, unlike a picture part's, which is
      // held to 10..100 of each side.
      const int side = std::max(std::min(pw, ph), 1);
      adjust->cutOutWidth = std::max(MulDiv(100, cut.w, side), 10);
      adjust->cutOutHeight = std::max(MulDiv(100, cut.h, side), 10);
      adjust->rotation = angle;
    } else {
      adjust->cutOutShape = static_cast<SHORT>(mapped);
      adjust->cutOutWidth = std::clamp(MulDiv(100, cut.w, pw), 10, 100);
      adjust->cutOutHeight = std::clamp(MulDiv(100, cut.h, ph), 10, 100);
    }
    // Distance of the cut-out's middle from the picture's centre, in percent: x 10 and width 40 on
    // a 200 wide picture give 30 of 200, so 15.
    adjust->cutOutOffsetX = MulDiv(100, cut.w / 2 + cut.x, pw);
    adjust->cutOutOffsetY = MulDiv(100, cut.h / 2 + cut.y, ph);
  }
  // These colours follow the cut-out in the file, so they are read even when the cut-out is not
  // applied.
  ReadTransparentColours(adjust);
}

void COlderDocumentImport::ReadTransparentColours(IMAGE_ATTR* adjust) {
  const WORD count = m_reader.U16();
  // The whole list is read to stay in step with the file, but only the first four colours are
  // kept: a count of 6 stores 4.
  for (WORD i = 0; i < count; ++i) {
    const COLORREF colour = m_reader.Colour();
    if (i < 4) adjust->transparent[i] = colour;
  }
  adjust->transparentOn = std::min<DWORD>(count, 4);
  m_reader.Skip(4);
}

namespace {

void ApplyAdjustment(IMAGE_ATTR* adjust, const OlderAdjustment& a) {
  // Maps 0..100 with its middle at 50 to -100..100: 50 gives 0 and 75 gives 50. Gamma is in
  // tenths, so 10 is 1.0.
  adjust->brightness = 2 * a.brightness - 100;
  adjust->contrast = 2 * a.contrast - 100;
  adjust->gamma = a.gamma / 10.0;
  adjust->blur = a.blurCode == 2 ? 100 : a.blurCode == 3 ? 25 : 0;
  adjust->colorize = a.colourMode > 0 ? a.colourMode - 1u : 0u;
  // Modes 2 and 3 have fixed colours; the others use the one in the file.
  adjust->colorizeColor = a.colourMode == 2 ? RGB(0, 0, 0) : a.colourMode == 3 ? RGB(0x40, 0x80, 0x40) : a.colour;
}

struct PictureSize {
  int width = 0;
  int height = 0;
};

PictureSize SizeOf(HGLOBAL dib) {
  CDIB probe;
  if (dib == nullptr) return {};
  // Measured on a copy of the header only.
  const auto* p = static_cast<const BYTE*>(GlobalLock(dib));
  const DibHeader header = ReadDibHeader(p);
  GlobalUnlock(dib);
  // A bitmap stored top-down has a negative height, so the sizes are taken without their sign.
  return PictureSize{std::abs(header.width), std::abs(header.height)};
}

}  // namespace

void COlderDocumentImport::ReadPicture() {
  auto picture = std::make_unique<CVwImageParts>();
  ApplyFrame(picture.get(), m_reader.Frame());
  const OlderTagged t = m_reader.Tagged();
  HGLOBAL dib = m_reader.Picture(t.length);
  const PictureSize size = SizeOf(dib);
  IMAGE_ATTR adjust;
  adjust.frameLine = m_reader.U16();
  adjust.frameWidth = std::min<DWORD>(m_reader.U32(), kMaxPenWidth);
  const COLORREF frameColour = ColourOrNone(kNoColour);
  // No colour means no frame: the line is switched off and width and colour get plain values.
  if (frameColour == kNoColour) {
    adjust.frameLine = 0;
    adjust.frameWidth = 1;
    adjust.frameColor = 0;
  } else {
    adjust.frameColor = frameColour;
  }
  try {
    // The cut-out record is read as the argument, then the transparent colours inside the call and
    // the adjustment after it, which is their order in the file.
    ApplyCutOut(&adjust, m_reader.CutOut(), size.width, size.height, false);
    ApplyAdjustment(&adjust, m_reader.Adjustment());
  } catch (...) {
    // The part does not have the bitmap yet, so it is freed here before the exception goes on.
    GlobalFree(dib);
    throw;
  }
  adjust.washOut = 0;
  adjust.mosaic = 0;
  if (!picture->SetDib(dib)) {
    GlobalFree(dib);
    m_reader.Fail();
  }
  picture->SetAttribute(60, reinterpret_cast<INT_PTR>(&adjust), 0);
  AddPart(picture.release());
}

void COlderDocumentImport::ReadBackground() {
  auto background = std::make_unique<CRODurevBackGround>();
  background->ResetAttributes(TRUE);
  // Read only to move past it: a background covers its whole label, centred on the origin.
  m_reader.Frame();
  const DRECT label{-m_labelWidth / 2, -m_labelHeight / 2, m_labelWidth / 2, m_labelHeight / 2};
  background->SetFrameRect(&label);

  BG_PAINT& fill = background->m_fill.paint;
  HGLOBAL dib = nullptr;
  const OlderTagged t = m_reader.Tagged();
  switch (t.type) {
    case tagged_type::kNone:
      fill.kind = 0;
      fill.color = RGB(255, 255, 255);
      m_reader.Skip(t.length);
      break;
    case tagged_type::kColour:
      fill.kind = 0;
      fill.color = m_reader.Colour();
      break;
    case tagged_type::kGradation: {
      // Read into a figure's gradation first, since that is what the shared reader fills, then
      // copied over field by field.
      FIG_GRAD g{};
      ReadGradationInto(&g);
      fill.kind = 2;
      fill.gradKind = static_cast<DWORD>(g.shape);
      fill.angle = g.angle;
      fill.centreX = g.offsetX;
      fill.centreY = g.offsetY;
      fill.stopCount = 2;
      fill.stopPos[0] = 0;
      fill.stopPos[1] = 100;
      fill.stopColor[0] = g.stopColor[0];
      fill.stopColor[1] = g.stopColor[1];
      break;
    }
    case tagged_type::kPicture: dib = m_reader.Picture(t.length); break;
    default: m_reader.Skip(t.length); break;
  }
  try {
    const WORD tiling = m_reader.U16();
    // Values 1 to 3 switch tiling on with sizes 0 to 2; others switch it off.
    background->m_fill.tile = tiling >= 1 && tiling <= 3 ? 1 : 0;
    background->m_fill.tileSize = tiling >= 1 && tiling <= 3 ? tiling - 1u : 0u;
    background->m_fill.alternate = m_reader.U16();
    background->m_wExpansion = m_reader.U16() != 0 ? 20 : 0;
    background->m_bAddFrame = m_reader.U16();
    background->m_frame.width = std::min(m_reader.U32(), kMaxBackgroundFrame);
    const OlderTagged frame = m_reader.Tagged();
    if (frame.type == tagged_type::kColour) {
      background->m_frame.paint.kind = 0;
      background->m_frame.paint.color = m_reader.Colour();
    } else if (frame.type == tagged_type::kGradation || frame.type == tagged_type::kPicture) {
      // Only plain colours are carried over for the frame. One with a gradation or picture is
      // switched off, and its record still read away.
      background->m_bAddFrame = 0;
      if (frame.type == tagged_type::kGradation) {
        m_reader.Gradation();
      } else {
        m_reader.Skip(frame.length);
      }
    } else if (frame.type != tagged_type::kNone) {
      m_reader.Skip(frame.length);
    }
    // Measured before the picture is turned below, because the cut-out refers to the picture as
    // stored.
    const PictureSize size = SizeOf(dib);
    IMAGE_ATTR adjust = background->m_adjust;
    adjust.cutOutShape = 0;
    ApplyCutOut(&adjust, m_reader.CutOut(), size.width, size.height, true);
    ApplyAdjustment(&adjust, m_reader.Adjustment());
    if (dib != nullptr) {
      if (m_turned) {
        // The same 270 degrees that AddPart gives the parts. If the rotation yields nothing, the
        // picture is used as it stands.
        if (HGLOBAL turned = CDIB::RotateOrthogonal(dib, 270)) {
          GlobalFree(dib);
          dib = turned;
        }
      }
      const HGLOBAL taken = dib;
      // Cleared before the call, so the handler below cannot free a bitmap that has been handed to
      // the background.
      dib = nullptr;
      if (!background->SetImage(taken)) m_reader.Fail();
    }
    // The settings go in after the image, and the refresh comes last, when both are in place.
    background->m_adjust = adjust;
    background->RefreshAdjustedImage();
  } catch (...) {
    if (dib != nullptr) GlobalFree(dib);
    throw;
  }
  CurrentLabel()->SetBackground(background.release());
}

// Fills the text and its shadow alike; they differ only in the colour that replaces a picture.
// Black is the colour when the record gives none.
void COlderDocumentImport::ReadTextFill(TEXTFILL* fill, COLORREF pictureStandIn) {
  fill->kind = TEXTFILL::kSolid;
  fill->faceColor = 0;
  fill->gradShape = 0;
  fill->gradAngle = fill->centreX = fill->centreY = 0;
  FIG_GRAD gradation{};
  // The stops are set up even for a solid fill, because they are copied out at the end for each
  // kind.
  SetTwoStops(&gradation, RGB(255, 255, 255), 0);
  const OlderTagged t = m_reader.Tagged();
  switch (t.type) {
    case tagged_type::kColour: fill->faceColor = m_reader.Colour(); break;
    case tagged_type::kGradation:
      ReadGradationInto(&gradation);
      fill->kind = TEXTFILL::kGradation;
      fill->gradShape = static_cast<DWORD>(gradation.shape);
      fill->gradAngle = gradation.angle;
      fill->centreX = gradation.offsetX;
      fill->centreY = gradation.offsetY;
      break;
    case tagged_type::kPicture:
      m_reader.Skip(t.length);
      fill->faceColor = pictureStandIn;
      break;
    default: m_reader.Skip(t.length); break;
  }
  fill->stopCount = 2;
  std::fill(std::begin(fill->stopPos), std::end(fill->stopPos), 0);
  std::fill(std::begin(fill->stopColor), std::end(fill->stopColor), 0);
  fill->stopPos[1] = 100;
  fill->stopColor[0] = gradation.stopColor[0];
  fill->stopColor[1] = gradation.stopColor[1];
}

CString COlderDocumentImport::ReadUnits() {
  const DWORD count = m_reader.U32();
  const LONGLONG left = m_reader.BytesLeft();
  // A unit takes two bytes, so 10 bytes left admit 5 units at most. Checked before the text
  // reserves room for the count.
  if (left >= 0 && count > static_cast<ULONGLONG>(left) / 2) m_reader.Fail();
  WString text;
  text.reserve(count);
  for (DWORD i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(m_reader.U16()));
  return CString(std::string_view(WideToAnsi(text)));
}

DPOINT COlderDocumentImport::ArcCentre(const DPOINT& a, const DPOINT& b, double firstX) {
  // Points on one horizontal give no centre (the formula would divide by
  // zero): the arc is centred on the frame's corner.
  if (a.y == b.y) return DPOINT{0.0, 0.0};
  // Finds the point on the vertical through a that is equally far from (firstX, a.y) and from b,
  // by following the perpendicular at the middle of that chord. With a (30, 0), b (40, 20) and
  // firstX 0, the middle is (20, 10) and k is -2, so the centre is (30, -10).
  const double m = (a.y + b.y) / 2;
  const double base = (b.x + firstX) / 2;
  const double k = (b.x - base) / (m - b.y);
  return DPOINT{a.x, m + (a.x - base) * k};
}

void COlderDocumentImport::ReadText() {
  // Called for its check alone: without a label the import ends before a text is built.
  CurrentLabel();
  auto text = std::make_unique<CRodurevTextParts>();
  TEXTSTYLE& style = text->StyleInPlace();
  style.condensedRatio = style.flattenedRatio = 0;
  style.outlineOn = 0;
  style.outlineKind = 6;
  style.outlineWidth = 1;
  style.outlineColor = kNoColour;
  TEXTFORMAT& format = text->Format();
  format.autoSize = 0;
  std::fill(std::begin(format.reserved), std::end(format.reserved), 0);
  TEXTLAYOUT& layout = text->Layout();

  ApplyFrame(text.get(), m_reader.Frame());
  const DPOINT* frame = text->GetPointArray();
  // The arc's centre is stored relative to this corner, not to the label.
  const DPOINT topLeft{std::min(frame[0].x, frame[1].x), std::min(frame[0].y, frame[1].y)};
  const LONG ax = m_reader.I32();
  const LONG ay = m_reader.I32();
  const LONG bx = m_reader.I32();
  const LONG by = m_reader.I32();
  const DPOINT a = Convert(ax, ay);
  const DPOINT b = Convert(bx, by);
  if (a.x != b.x || a.y != b.y) {
    const DPOINT centre = ArcCentre(a, b, frame[0].x);
    const bool defined = a.y != b.y;
    layout.arcCentreX = defined ? centre.x - topLeft.x : 0.0;
    layout.arcCentreY = defined ? centre.y - topLeft.y : 0.0;
  } else {
    layout.arcCentreX = layout.arcCentreY = 0.0;
  }
  layout.arcSide = m_reader.U16();
  const WORD unicodeBlock = m_reader.U16();
  // When the flag is set, an extra run of text comes first. It is read and dropped, and the second
  // run is the one used.
  if (unicodeBlock != 0) ReadUnits();
  text->SetText(ReadUnits());
  text->IsEmptyText();
  const std::vector<BYTE> face = m_reader.Bytes(m_reader.U32());
  // Cleared first, and the copy stops one byte short of the array, so a long name is cut but still
  // ends in a zero.
  std::memset(style.face, 0, sizeof style.face);
  // A face name of no bytes leaves the face empty.
  if (!face.empty()) std::memcpy(style.face, face.data(), std::min<std::size_t>(face.size(), sizeof style.face - 1));
  format.autoSize = m_reader.U16() == 0 || unicodeBlock != 0 ? 1 : 0;
  style.size = m_reader.U16();
  const WORD mode = m_reader.U16();
  layout.mode = mode == TEXTLAYOUT::kArc ? TEXTLAYOUT::kArc : TEXTLAYOUT::kStraight;
  const WORD autoArch = m_reader.U16();
  text->SetDiscCentred(autoArch != 0);
  m_reader.U16();
  m_reader.U16();
  layout.envelope.preset = 0xFFFF;
  layout.envelope.strength = 100;
  if (m_reader.U16() == 1) {
    format.horizontal = 0;
    // Done after the arc's centre has been stored, because turning the frame has to move that
    // centre along.
    TurnTextFrame(text.get());
  } else {
    format.horizontal = 1;
  }
  style.styleBits = static_cast<WORD>(m_reader.U32() & 0xFFFF);
  const WORD alignment = m_reader.U16();
  format.alignment = alignment <= 3 ? alignment : 0;
  const WORD sizingAlignment = m_reader.U16();
  // The low 16 bits are taken as a signed number, so 0xFFFFFFFE is -2. Only the upper end is
  // limited, to 50.
  format.charSpacing = std::min<SHORT>(static_cast<SHORT>(m_reader.U32() & 0xFFFF), 50);
  format.lineSpacing = std::min<SHORT>(static_cast<SHORT>(m_reader.U32() & 0xFFFF), 50);
  ReadTextFill(&style.fill, RGB(0, 0, 0));
  const WORD shadow = m_reader.U16();
  const WORD direction = m_reader.U16();
  const SHORT d = static_cast<SHORT>(std::min<WORD>(m_reader.U16(), 100));
  // Steps run clockwise from the upper left, with y downwards: direction 2 at distance 5 gives (5,
  // -5).
  static constexpr int kShadowSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  if (direction < 8) {
    style.shadowOn = shadow != 0 ? 1 : 0;
    style.shadowX = static_cast<SHORT>(kShadowSteps[direction][0] * d);
    style.shadowY = static_cast<SHORT>(kShadowSteps[direction][1] * d);
  } else {
    style.shadowOn = 0;
    style.shadowX = style.shadowY = 0;
  }
  ReadTextFill(&style.shadowFill, kPictureStandIn);

  // The arc is settled on this part, with its points brought up to date first, before the wide
  // part is made from it.
  if (layout.mode == TEXTLAYOUT::kArc && text->IsDiscCentred()) {
    text->UpdateTransformedPoints();
    text->AdjustArcPosition();
  }
  // The text is edited as the wide part: made from this one, which goes.
  auto wide = std::make_unique<CCDWTextParts>(*text, 0, 0);
  // The style, format and layout references above belong to this part and must not be used from
  // here on; the wide part's own are asked instead.
  text.reset();
  if (wide->Layout().mode == TEXTLAYOUT::kStraight && wide->Format().autoSize == 1) {
    // Fitting the frame needs a device context to measure the text; a memory one will do.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    wide->AutoSizeFrameAligned(&screen, sizingAlignment);
  }
  // Sizing comes before this, so a turned sheet rotates the final frame.
  AddPart(wide.release());
}

// Swaps the frame's width and height about its centre and turns the arc's centre a quarter with
// it. A frame (0, 0)-(100, 40) becomes (30, -30)-(70, 70), and an arc centre stored as (10, 0)
// becomes (40, 10).
void COlderDocumentImport::TurnTextFrame(CRodurevTextParts* text) {
  const DPOINT* p = text->GetPointArray();
  const double cx = (p[0].x + p[1].x) / 2;
  const double cy = (p[0].y + p[1].y) / 2;
  const double halfW = std::abs(p[1].x - p[0].x) / 2;
  const double halfH = std::abs(p[1].y - p[0].y) / 2;
  TEXTLAYOUT& layout = text->Layout();
  const DPOINT oldTopLeft{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)};
  // Taken from the old corners before the new frame is set, as distances from the frame's centre;
  // the turn then maps (dx, dy) to (-dy, dx).
  const double dx = oldTopLeft.x + layout.arcCentreX - cx;
  const double dy = oldTopLeft.y + layout.arcCentreY - cy;
  const DRECT turned{cx - halfH, cy - halfW, cx + halfH, cy + halfW};
  text->SetFrameDRect(&turned);
  layout.arcCentreX = (cx - dy) - turned.left;
  layout.arcCentreY = (cy + dx) - turned.top;
}

// The importer lives for this call only; the archive must stand at the start of the older file's
// header.
void CLbxDoc::ImportOlderDocument(CArchive& ar) {
  COlderDocumentImport import(*this, ar);
  import.Run();
}
