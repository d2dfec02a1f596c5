// kavelo-make-browser-data: writes what the browser shows of the program's
// own: the label templates ("*.tc4" in the sub-folders "Circle", "Square",
// "Rectangle" and "W_Square" of "Template"), written with the label
// document's own writer, and the pictures of the albums ("Illust/text",
// "Illust/border" and the backgrounds of "Bg"). A template's first label is
// what File > Template copies, so each is a document whose sheet is one
// label of its kind: a disc, a front cover, a back cover with its spines,
// or a folded booklet. What data/browser holds was made with it; run it
// again when it is to change.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/browser/albums/TemplateFolders.h"
#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/application/LbxDocumentHost.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/processes/OutputFolderArgument.h"
#include "tools/labelkit/LabelKit.h"

namespace {

// Label and decoration shape 1: a rectangle.
constexpr LONG kRectangleLabel = 1;

constexpr const char* kUsage =
    "usage: kavelo-make-browser-data FOLDER\n"
    "Writes the label templates into FOLDER/Template and the album pictures into FOLDER/Illust and FOLDER/Bg.\n";

// A two-colour gradation over the label: kind 0 linear at the angle, 1
// radial from the centre.
CRODurevBackGround* Gradation(DWORD kind, double angle, COLORREF from, COLORREF to) {
  // The callers hand the new background straight to a label's SetBackground.
  auto* background = new CRODurevBackGround;
  BG_PAINT& paint = background->m_fill.paint;
  paint.kind = 2;
  paint.gradKind = kind;
  paint.angle = angle;
  paint.centreX = 50;
  paint.centreY = 50;
  paint.stopCount = 2;
  // The stops lie at the two ends of the gradation, so the first colour runs fully into the
  // second. Giving the same colour twice, as CoverStripes does with white, makes a plain ground.
  paint.stopPos[0] = 0;
  paint.stopPos[1] = 100;
  paint.stopColor[0] = from;
  paint.stopColor[1] = to;
  return background;
}

// A sheet of one label of the size: what a template of that kind holds.
FORMDATA OneLabelForm(const FORMDATA& kind, double width, double height, LONG shape,
                      std::vector<FORMDATA_DECO> decorations = {}) {
  // Starts from a copy, so whatever is not set below stays as in the form passed in.
  FORMDATA form = kind;
  CSheetDefinition& sheet = form.definition;
  // The copied records have to go first, or the kind's own labels would stand on the sheet beside
  // the new one.
  sheet.RemoveAllRecords();
  sheet.layoutKind = sheet_layout::kFree;
  sheet.sheetUse = "Template";
  // The sheet is exactly as large as its label, which is why the size of the sheet can later serve
  // as the size of the design.
  sheet.width = width;
  sheet.height = height;
  FORMDATA_FREE label;
  label.shape = shape;
  label.width = width;
  label.height = height;
  label.decorations = std::move(decorations);
  sheet.freeRecords.push_back(label);
  return form;
}

// A template's file name and the function that draws it. The function gets the size of the sheet
// and draws around the label's centre, with x from -w/2 to w/2 and negative y above the middle.
// The units are tenths of a millimetre.
struct Design {
  const char* file;
  std::function<void(CVwPartsContainer*, double w, double h)> fill;
};

// The disc designs ignore the size passed in and use fixed distances. Here the texts are placed
// 330 above and 350 below the centre, between the hole's edge at 215 and the rim at 580.
void DiscSky(CVwPartsContainer* label, double, double) {
  label->SetBackground(Gradation(1, 0, RGB(235, 245, 255), RGB(40, 110, 200)));
  label->AddPart(Text("MY MUSIC", DPOINT{0, -330}, 420, RGB(20, 40, 110)));
  label->AddPart(Text("Volume 1", DPOINT{0, 350}, 300, RGB(250, 250, 250)));
}

// The middle of a disc is its hole, which takes no ink: the title stands
// on the ring above it, in a band that two rings by the hole and two by the
// rim leave free (the disc of 116 mm with its hole of 43 mm takes ink from
// 215 to 580 units off its centre).
void DiscRings(CVwPartsContainer* label, double, double) {
  label->SetBackground(Gradation(0, 90, RGB(255, 210, 120), RGB(210, 60, 40)));
  const FIG_FILL none{};
  // The radii leave the band from 290 to 510 free, and the title is placed at 400, its middle.
  for (const double r : {250, 290, 510, 550}) {
    label->AddPart(Figure(DRECT{-r, -r, r, r}, CVwFigParts::kEllipse, none, RGB(255, 245, 220), 8));
  }
  label->AddPart(Text("PHOTOS", DPOINT{0, -400}, 320, RGB(90, 20, 10), 300));
}

void DiscDots(CVwPartsContainer* label, double, double) {
  label->SetBackground(Gradation(1, 0, RGB(250, 250, 235), RGB(120, 180, 120)));
  // Sixteen steps of an eighth of pi make a full turn. The dots reach from 405 to 495 units off
  // the centre, inside the part that takes ink, and neighbouring centres are about 176 apart, so
  // dots 90 wide do not touch.
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8;
    const DPOINT c{std::cos(a) * 450, std::sin(a) * 450};
    // The factors keep both channels within a byte: at the last dot, i = 15, red is 60 + 165 = 225
    // and blue is 220 - 135 = 85. More dots would need smaller factors.
    const COLORREF colour = RGB(static_cast<BYTE>(60 + i * 11), 150, static_cast<BYTE>(220 - i * 9));
    label->AddPart(Figure(DRECT{c.x - 45, c.y - 45, c.x + 45, c.y + 45}, CVwFigParts::kEllipse, SolidFill(colour),
                          0xFFFFFFFF, 0));
  }
  label->AddPart(Text("DATA", DPOINT{0, -340}, 360, RGB(30, 70, 30)));
}

void CoverFrame(CVwPartsContainer* label, double w, double h) {
  label->SetBackground(Gradation(0, 45, RGB(240, 240, 255), RGB(120, 120, 210)));
  // The frame is inset by 60 units on each side: on the front cover of 1200 by 1200 it runs from
  // -540 to 540 both ways.
  label->AddPart(Figure(DRECT{-w / 2 + 60, -h / 2 + 60, w / 2 - 60, h / 2 - 60}, CVwFigParts::kRectangle, FIG_FILL{},
                        RGB(255, 255, 255), 14));
  label->AddPart(Text("TITLE", DPOINT{0, -h / 4}, 600, RGB(30, 30, 90)));
  label->AddPart(Text("Artist", DPOINT{0, h / 4}, 360, RGB(250, 250, 250)));
}

void CoverStripes(CVwPartsContainer* label, double w, double h) {
  label->SetBackground(Gradation(0, 0, RGB(255, 255, 255), RGB(255, 255, 255)));
  const COLORREF colours[] = {RGB(230, 80, 60), RGB(250, 180, 60), RGB(90, 170, 90), RGB(60, 120, 200)};
  for (int i = 0; i < 4; ++i) {
    // Each stripe fills the upper half of a quarter of the height. With h = 1200 they start at
    // -600, -300, 0 and 300 and are 150 high, which leaves the last 150 units at the foot free.
    const double top = -h / 2 + i * h / 4;
    label->AddPart(Figure(DRECT{-w / 2, top, w / 2, top + h / 8}, CVwFigParts::kRectangle, SolidFill(colours[i]),
                          0xFFFFFFFF, 0));
  }
  label->AddPart(Text("STRIPES", DPOINT{0, h / 2 - 150}, 400, RGB(40, 40, 40)));
}

void BackTracks(CVwPartsContainer* label, double w, double h) {
  label->SetBackground(Gradation(0, 90, RGB(250, 250, 250), RGB(200, 215, 235)));
  label->AddPart(Text("TRACKS", DPOINT{0, -h / 2 + 130}, 360, RGB(30, 50, 100)));
  for (int i = 0; i < 8; ++i) {
    // With h = 1180 the eight lines stand from -330 to 370, within the edge at 590. Their ends,
    // 200 units in from the sides, keep clear of the spines, which are 65 wide.
    const double y = -h / 2 + 260 + i * 100;
    label->AddPart(Line(DPOINT{-w / 2 + 200, y}, DPOINT{w / 2 - 200, y}, RGB(120, 140, 180), 3));
  }
}

void BackPlain(CVwPartsContainer* label, double w, double h) {
  label->SetBackground(Gradation(1, 0, RGB(255, 250, 240), RGB(230, 200, 160)));
  // The inset of 90 at the sides keeps the frame on the face between the spines: with w = 1510 it
  // starts at -665, while the spine's fold is at -690.
  label->AddPart(Figure(DRECT{-w / 2 + 90, -h / 2 + 40, w / 2 - 90, h / 2 - 40}, CVwFigParts::kRoundRect, FIG_FILL{},
                        RGB(150, 100, 50), 6));
  label->AddPart(Text("NOTES", DPOINT{0, 0}, 480, RGB(120, 70, 30)));
}

void BookletFold(CVwPartsContainer* label, double w, double h) {
  label->SetBackground(Gradation(0, 90, RGB(255, 240, 250), RGB(160, 90, 160)));
  // The fold's line ends within the cut edges: its round ends reach half
  // its width past its end points.
  label->AddPart(Line(DPOINT{-w / 2 + 2, 0}, DPOINT{w / 2 - 2, 0}, RGB(255, 255, 255), 4));
  // A quarter of the height off the fold is the middle of each half: with h = 2400 the two texts
  // are placed at -600 and 600.
  label->AddPart(Text("BOOKLET", DPOINT{0, -h / 4}, 560, RGB(80, 20, 80)));
  label->AddPart(Text("inside", DPOINT{0, h / 4}, 400, RGB(255, 255, 255)));
}


// The album pictures, drawn with cairo and written as PNG.
using Painter = std::function<void(cairo_t*, double w, double h)>;

// If the surface cannot be made, cairo returns one in an error state on which drawing does
// nothing, and the PNG call then reports the failure. That is why only the last status is tested.
bool WritePicture(const std::string& path, int width, int height, const Painter& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new surface of this format is black, so it is painted white before the painter runs. Word
  // and Border leave much of that ground showing.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  paint(cr, width, height);
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// Takes a colour as 0xRRGGBB, the reverse byte order of a COLORREF, and scales each part to 0..1:
// 0xC03060 gives about 0.75, 0.19 and 0.38.
void Rgb(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// The painter runs later, in WritePicture, and holds the text by its pointer, so the text has to
// live until then, as the string literals passed here do.
Painter Word(const char* text, unsigned colour, unsigned shadow) {
  return [=](cairo_t* cr, double w, double h) {
    cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.55);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // A word wider than nine tenths of the picture is scaled down to that width. At a height of
    // 160 the size starts at 88; a word 540 wide in a picture of 480 would get 88 * 432 / 540 =
    // 70.4. It is measured again because the centring below needs the new extents.
    if (e.width > w * 0.9) {
      cairo_set_font_size(cr, h * 0.55 * w * 0.9 / e.width);
      cairo_text_extents(cr, text, &e);
    }
    // The bearings lead from the text's origin to the corner of its ink, so subtracting them
    // centres the ink and not the origin. The vertical one is negative for ink above the baseline,
    // which moves the baseline down.
    const double x = (w - e.width) / 2 - e.x_bearing;
    const double y = (h - e.height) / 2 - e.y_bearing;
    // The shadow goes first, four pixels right and down, so that the word covers it.
    Rgb(cr, shadow);
    cairo_move_to(cr, x + 4, y + 4);
    cairo_show_text(cr, text);
    Rgb(cr, colour);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
  };
}

Painter Border(unsigned colour, int kind) {
  return [=](cairo_t* cr, double w, double h) {
    Rgb(cr, colour);
    cairo_set_line_width(cr, 10);
    if (kind == 0) {
      // A line is centred on its path: the outer one, 10 wide at 15, covers 10 to 20 pixels from
      // the edge, and the inner one, 3 wide at 32, covers 30.5 to 33.5, so a gap stays between
      // them.
      cairo_rectangle(cr, 15, 15, w - 30, h - 30);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 3);
      cairo_rectangle(cr, 32, 32, w - 64, h - 64);
      cairo_stroke(cr);
    } else {
      // At a width of 400 the dots stand at 20, 60 and so on to 380, so these two rows include the
      // corners.
      for (double x = 20; x < w - 10; x += 40) {
        // Both circles are in one path, and cairo joins them with a line. It runs from the right
        // end of one to the right end of the other and closes back along itself, so the fill gains
        // no area.
        cairo_arc(cr, x, 20, 12, 0, 2 * kPi);
        cairo_arc(cr, x, h - 20, 12, 0, 2 * kPi);
        cairo_fill(cr);
      }
      // The side columns leave the corners to the rows. At a height of 300 they stop at 220,
      // because a dot at 260 would overlap the bottom row at 280.
      for (double y = 60; y < h - 50; y += 40) {
        cairo_arc(cr, 20, y, 12, 0, 2 * kPi);
        cairo_arc(cr, w - 20, y, 12, 0, 2 * kPi);
        cairo_fill(cr);
      }
    }
  };
}

Painter Backdrop(unsigned inner, unsigned outer, int kind) {
  return [=](cairo_t* cr, double w, double h) {
    // The radius of 0.7 of the width almost reaches the corners of a square picture, which lie at
    // about 0.707; beyond it cairo continues the outer colour. The other kinds run from the top
    // left corner to the bottom right.
    cairo_pattern_t* p = kind == 0 ? cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.7)
                                   : cairo_pattern_create_linear(0, 0, w, h);
    const auto stop = [&](double at, unsigned rgb) {
      cairo_pattern_add_color_stop_rgb(p, at, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                       (rgb & 0xFF) / 255.0);
    };
    stop(0, inner);
    stop(1, outer);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    if (kind == 2) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
      // The remainders scatter the discs without a random source, so each run draws the same
      // picture. At a width of 400, disc 1 lies at (148, 244) with a radius of 20; the radii
      // repeat through 12, 20, 28 and 36.
      for (int i = 0; i < 12; ++i) {
        cairo_arc(cr, w * ((i * 37) % 100) / 100.0, h * ((i * 61) % 100) / 100.0, w * (0.03 + (i % 4) * 0.02), 0,
                  2 * kPi);
        cairo_fill(cr);
      }
    }
  };
}

bool WritePictures(const std::string& root, int* written) {
  struct Picture {
    const char* folder;
    const char* name;
    int width, height;
    Painter paint;
  };
  const Picture pictures[] = {
      {"Illust/text", "Birthday.png", 480, 160, Word("Happy Birthday", 0xC03060, 0xF0C0D0)},
      {"Illust/text", "Holiday.png", 480, 160, Word("Holiday", 0x2060B0, 0xB0D0F0)},
      {"Illust/text", "Party.png", 480, 160, Word("Party!", 0xD07010, 0xF8D8A0)},
      {"Illust/border", "Frame.png", 400, 300, Border(0x305080, 0)},
      {"Illust/border", "Pearls.png", 400, 300, Border(0xB08030, 1)},
      {"Bg", "Ocean.png", 400, 400, Backdrop(0xBFE6FF, 0x1F5A99, 0)},
      {"Bg", "Dawn.png", 400, 400, Backdrop(0xFFE3B0, 0xD0506A, 1)},
      {"Bg", "Bubbles.png", 400, 400, Backdrop(0x9ED8B0, 0x2E7A58, 2)},
      {"Bg", "Dusk.png", 400, 400, Backdrop(0x3A2A6A, 0x101030, 0)},
  };
  // Stops at the first picture that cannot be written. The count then holds those finished before
  // it, and their files stay in place.
  for (const Picture& picture : pictures) {
    const std::string folder = JoinPath(root, picture.folder);
    // Runs for each picture, also when its folder was made for an earlier one. If the folder is
    // still not there afterwards, writing the PNG fails and is reported below.
    CreateFolderChain(folder, 0755);
    const std::string path = JoinPath(folder, picture.name);
    if (!WritePicture(path, picture.width, picture.height, picture.paint)) {
      std::fprintf(stderr, "kavelo-make-browser-data: cannot write %s\n", path.c_str());
      return false;
    }
    ++*written;
  }
  return true;
}

bool Write(const std::string& path, const FORMDATA* form, int labelKind, const Design& design) {
  CLbxApp* app = CLbxApp::GetCurrent();
  // The document's constructor and OnNewDocument take no arguments, so the form and the kind of
  // label are left in the application, and have to be there before the document is set up. The
  // form is null for the discs.
  app->m_pNewForm = form;
  app->m_nLabelKind = labelKind;
  auto* doc = new CLbxDoc;
  // The unique_ptr owns the document, so it must not also delete itself.
  doc->m_bAutoDelete = FALSE;
  std::unique_ptr<CLbxDoc> owned(doc);
  // The second test protects the call to front() below, since the design is drawn on the first
  // label.
  if (!doc->OnNewDocument() || doc->containers.empty()) return false;
  const DRECT size = doc->GetSheetRect();
  design.fill(doc->containers.front().get(), size.right - size.left, size.bottom - size.top);
  // Comes after the design, which sets the background, and before saving, so that the file holds
  // the fitted one.
  doc->FitBackgroundsToLabels();
  return doc->OnSaveDocument(path.c_str()) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<std::string> folder =
      ReadOutputFolderArgument(argc, argv, "kavelo-make-browser-data", kUsage, &status);
  // Without a folder the parser has already decided the exit code, and that is passed on.
  if (!folder) return status;
  const std::string& output = *folder;
  CLbxApp app;
  std::string error;
  if (!app.LoadFormDefinitions(&error)) {
    std::fprintf(stderr, "kavelo-make-browser-data: %s\n", error.c_str());
    return 1;
  }
  // Loading can succeed and still leave no sheets, which is an error here too, as the covers are
  // built from a jacket form.
  if (app.m_listForms.empty()) {
    std::fprintf(stderr, "kavelo-make-browser-data: no sheet definitions in %s\n", app.m_strProgramFolder.GetString());
    return 1;
  }
  // Texts find their faces in the application's font list; without it the
  // previews would draw them in the context's default font.
  CVwFontList fonts;
  {
    // The device context is needed only while the fonts are listed, so it lives in a block of its
    // own.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    fonts.Enumerate(&screen);
  }
  app.m_pFontList = &fonts;
  // The three cover sheets are copies of this one jacket form, each with its single label replaced
  // by one of its own size.
  FORMDATA jacket;
  app.FindJacketForm(&jacket, 1);
  const FORMDATA front = OneLabelForm(jacket, 1200, 1200, kRectangleLabel);
  // The two lines are the folds of the spines, 65 units from either side: 1510 - 65 = 1445, which
  // leaves a face 1380 wide. Decorations are measured from the label's top left corner, not from
  // its centre as the designs are.
  const FORMDATA back = OneLabelForm(jacket, 1510, 1180, kRectangleLabel,
                                     {FORMDATA_DECO{sheet_shape::kLine, 65, 0, 65, 1180},
                                      FORMDATA_DECO{sheet_shape::kLine, 1445, 0, 1445, 1180}});
  // Two squares of 1200 one above the other, with the fold at half the height.
  const FORMDATA booklet = OneLabelForm(jacket, 1200, 2400, kRectangleLabel,
                                        {FORMDATA_DECO{sheet_shape::kLine, 0, 1200, 1200, 1200}});
  // One sub-folder of templates. The form points to one of the locals above, which therefore have
  // to outlive the table and the calls to Write.
  struct Folder {
    const char* name;
    const FORMDATA* form;
    int kind;
    std::vector<Design> designs;
  };
  const Folder folders[] = {
      {"Circle", nullptr, CLbxApp::kLabelDisc, {{"Sky.tc4", DiscSky}, {"Rings.tc4", DiscRings}, {"Dots.tc4", DiscDots}}},
      {"Square", &front, CLbxApp::kLabelJacket, {{"Frame.tc4", CoverFrame}, {"Stripes.tc4", CoverStripes}}},
      {"Rectangle", &back, CLbxApp::kLabelJacket, {{"Tracks.tc4", BackTracks}, {"Notes.tc4", BackPlain}}},
      {"W_Square", &booklet, CLbxApp::kLabelJacket, {{"Booklet.tc4", BookletFold}}},
  };
  ToolDocumentHost host("kavelo-make-browser-data");
  // Set before the first document is made, and taken away again after the last one is gone.
  AfxSetDocumentHost(&host);
  bool ok = true;
  int written = 0;
  const std::string templates = JoinPath(output, kTemplateRootName);
  for (const Folder& folder : folders) {
    const std::string path = JoinPath(templates, folder.name);
    CreateFolderChain(path, 0755);
    for (const Design& design : folder.designs) {
      if (!Write(JoinPath(path, design.file), folder.form, folder.kind, design)) {
        std::fprintf(stderr, "kavelo-make-browser-data: cannot write %s\n", JoinPath(path, design.file).c_str());
        ok = false;
        // Leaves only this folder's designs. The next folders are still tried, but the run then
        // ends with status 1 and writes no pictures.
        break;
      }
      ++written;
    }
  }
  // The forms, the font list and the host are locals declared after the application, so they are
  // destroyed before it. Clearing the pointers keeps it from holding addresses of objects that are
  // gone.
  app.m_pNewForm = nullptr;
  app.m_pFontList = nullptr;
  AfxSetDocumentHost(nullptr);
  int pictures = 0;
  if (!ok || !WritePictures(output, &pictures)) return 1;
  std::printf("wrote %d templates and %d album pictures into %s\n", written, pictures, output.c_str());
  return 0;
}
