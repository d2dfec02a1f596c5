#pragma once
// The label document. It edits one face at a time in a working form of its
// own (the face's sheet definition, one parts container per label position
// and the face's print values); the faces themselves live in the
// application object, and the working form is copied back into its face
// before anything switches or stores faces. It reads and writes the label
// document archive (".kv4", and the earlier ".kv1" to ".kv3"), imports the
// older product's chunked ".vkq" documents, draws its sheet for views,
// printers and pictures, and takes the defaults of new parts from the
// profile.
//
// Document archive (little-endian):
//   LONG kind                 1 written; 0 or less: no preview, faces or
//                             trailer follow
//   64 bytes title            "ONDIX Kavelo for Windows", zero-padded
//   DWORD version             1280 written
//   font list                 DWORD count, count archive strings
//   DWORD container total     (kind >= 1) the first face's containers
//   preview                   (kind >= 1) version 1025 on: a picture record;
//                             earlier: 8 bytes, DWORD n, n bytes
//   blur record               16 bytes, only in documents of versions 768 to
//                             1024 and of the older product
//   4 DWORDs, 3 WORDs         the print values
//   128 bytes                 reserved, zero
//   DWORD face count
//   face records              (kind >= 1) one per face (ChildDoc.h)
//   trailer string            (kind >= 1) empty
// Every face is written and read; a document of one face is byte for byte
// what a one-face writer writes.

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "app/document/faces/ChildDoc.h"
#include "app/document/faces/FaceSettings.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/faces/PartDefaults.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/printing/HeaderFooter.h"
#include "platform/framework/documents/Document.h"

class CArchive;
class CDC;
class CDIB;
class CLbxDrawSink;
class CLbxViewLink;
class CRgn;
class CScreen;
class CVwFontList;
class CVwPartsContainer;

// What the drawing needs of a label's record, whichever layout it has.
struct LabelRecord {
  LONG shape = 0;
  double width = 0.0;
  double height = 0.0;
  DPOINT position{};  // top-left corner on the sheet
  DWORD margin = 0;
  const std::vector<FORMDATA_DECO>* decorations = nullptr;
  // The first decoration when it is a disc's hole, else null.
  const FORMDATA_DECO* Hole() const;
};

// A label's rectangle centred on the origin in whole units:
// (-w/2, -h/2, w - w/2, h - h/2).
RECT CentredLabelRect(double width, double height);
// A label drawn with a soft edge: its blur has a target and a strength.
bool HasSoftEdge(const CVwPartsContainer* container);
// A soft-edged label whose blur takes its parts with its background: its
// cached picture (RefreshBackgroundCache) holds the parts softened.
bool SoftEdgeTakesParts(const CVwPartsContainer* container);

class CLbxDoc : public CDocument {
  DECLARE_DYNCREATE(CLbxDoc)
 public:
  static constexpr LPCSTR kTitle = "ONDIX Kavelo for Windows";
  static constexpr LPCSTR kOlderProductTitle = "ONDIX Fenwory for Windows";
  static constexpr int kTitleBytes = 64;
  static constexpr int kPreviewSize = 200;
  // The bytes that tell a label document: its kind (4 bytes) and title.
  static constexpr int kHeadBytes = 4 + kTitleBytes;

  // Whether a file's first bytes (up to kHeadBytes of them, fewer for a
  // shorter file) start a label document.
  static bool StartsAsLabelDocument(std::span<const BYTE> head);
  // Why a file that is no label document is refused: "This is not an Ondix
  // Kavelo file or the file is damaged."
  static CString NotLabelDocumentText();

  CLbxDoc();
  ~CLbxDoc() override;

  // The document as an archive of it carries it, and back.
  CDocument* AsDocument() { return this; }
  // The label document of the archive, or null when it has none.
  static CLbxDoc* FromArchive(const CArchive& ar);

  // Framework overrides.
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  BOOL SaveModified() override;
  BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
  // Asks before the label replaces its file that another program changed
  // since it was opened or saved, naming the file: Yes replaces it, No (and
  // Escape) leaves it.
  BOOL ReplaceChangedFile(LPCSTR lpszPathName) override;
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;

  // The Save button: asks before an existing writable file is overwritten.
  void OnFileSaveChecked();
  // The print-position command of the document: the views show it as their
  // tool while it runs.
  void OnAdjustPrintPosition();

  // The working form.
  DPOINT GetSheetSize() const;
  // The sheet centred on the origin.
  DRECT GetSheetRect() const;
  void ClearContainers();
  // Rebuilds the working containers for the sheet, turning a sheet that is
  // used turned when the flag is set; answers the container count.
  int BuildContainers(BOOL flag);
  // The container of a label index (remembered as the current container),
  // or null.
  CVwPartsContainer* GetLabelContainer(int index);
  // The container whose label area holds the point (half-open: a point on
  // the right or bottom edge is outside), with its label index; a null
  // point gives the first container.
  CVwPartsContainer* HitTestLabel(const DPOINT* point, int* index);
  // Makes destination a copy of source (background, parts in order, blur
  // values, cached image); with mark, copying marks the document modified.
  void CopyContainer(CVwPartsContainer* destination, const CVwPartsContainer* source, BOOL mark);
  // The position of a container in the working list (0 for one that is not
  // in it).
  int ContainerIndex(const CVwPartsContainer* container) const;
  // The record of the container's label: the fixed record that holds it or
  // the free record at its position; null for other layouts.
  const FORMDATA_FIXED* FindLabelRecord(const CVwPartsContainer* container) const;
  const FORMDATA_FREE* GetLabelRecordAt(const CVwPartsContainer* container) const;
  // Either of the two as a LabelRecord; none for a null container or
  // another layout.
  std::optional<LabelRecord> GetLabelRecord(const CVwPartsContainer* container) const;
  // The label's size grown by twice its margin; the sheet's size for other
  // layouts or no container.
  DPOINT GetLabelSize(const CVwPartsContainer* container) const;
  // The view's current label centred on the origin.
  DRECT GetViewLabelRect(CLbxViewLink* view) const;
  void FitBackgroundsToLabels();
  // The print-position dialog for a printer; FALSE without a printer name,
  // without offsets for it or on Cancel.
  BOOL AdjustPrintPosition(LPCSTR printer);
  // Gives every part fonts that are installed in place of those that are
  // not (the file's list is fileFontList).
  void ReplaceMissingFonts();
  // The path becomes the bare file name and the title (a document of an
  // earlier version is always saved anew under a name the user confirms).
  void DetachFromOlderFile();
  void LoadDefaultAttributes();
  // The views of the document that are editing views.
  std::vector<CLbxViewLink*> GetEditingViews() const;

  // Drawing (LbxDocDraw.cpp and the files beside it).
  // Without a view, sinkWithoutView answers for the view's sink.
  void DrawSheet(CDC* dc, CLbxViewLink* view, BOOL all, CLbxDrawSink* sinkWithoutView = nullptr);
  void DrawLabelContents(CDC* dc, CVwPartsContainer* container, int mode, CLbxDrawSink* sink,
                         const DPOINT* position, const LabelRecord* record, int frameWidth);
  void DrawPartsInClip(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink);
  void DrawBackgroundPart(CDC* dc, CVwPartsContainer* container);
  BOOL BuildLabelRegion(CDC* dc, CRgn* region, double width, double height, int shape, int margin,
                        const FORMDATA_DECO* decoration, int blurPosition) const;
  BOOL BuildLabelDrawRegion(CDC* dc, CRgn* region, double width, double height, int shape, int margin,
                            const FORMDATA_DECO* decoration) const;
  static void DrawShapeOutline(CDC* dc, int left, int top, int right, int bottom, int shape, int style,
                               CBrush* brush);
  void ClipToLabel(CDC* dc, CVwPartsContainer* container, int blurPosition);
  int ClipToLabelShape(CDC* dc, CVwPartsContainer* container);
  void ClipLabelForDrawing(CDC* dc, CVwPartsContainer* container, int index, DPOINT position, DPOINT size,
                           int shape);
  void DrawLabelFrame(CDC* dc, CVwPartsContainer* container, int width, int style, CBrush* brush);
  void DrawLabelDecorations(CDC* dc, CVwPartsContainer* container, DPOINT size, CBrush* brush);
  void FillLabelArea(CDC* dc, CVwPartsContainer* container, BOOL whiteFill);
  void DrawHeaderFooter(CDC* dc);
  BOOL RenderBlurred(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink, CScreen* screen,
                     const DRECT& rect, BOOL partsFlag);
  // The label at the record's place on the sheet (the positions of a fixed
  // record may share one container).
  void DrawBlurredLabel(CDC* dc, CVwPartsContainer* container, const LabelRecord& record, CLbxDrawSink* sink);
  HGLOBAL RenderBackgroundDIB(CDC* dc, CVwPartsContainer* container, BOOL backgroundOnly);
  void RefreshBackgroundCache(CVwPartsContainer* container);
  // The label's background from its cached picture (soft-edged labels) or
  // drawn directly; with the parts too where the picture holds them as
  // they print (PrintsPartsSoftened), with nothing to draw when the label
  // has neither.
  void DrawLabelBackground(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink);
  // Whether the label's parts print softened with its background (a
  // soft-edged label of a fixed or free layout whose blur takes its
  // parts): the screen then shows them from the label's cached picture, as
  // they print.
  bool PrintsPartsSoftened(const CVwPartsContainer* container) const;
  // Every change of a label's parts marks the document (and every undo or
  // cancel marks it back): a cached picture that holds the parts is stale
  // then, and is made again when next drawn.
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  void FinishRoundLabel(CDC* dc, CVwPartsContainer* container, int index, DPOINT position, DPOINT size, int shape);
  void SetLabelOrigin(CDC* dc, POINT origin, const DRECT& sheetRect, DPOINT position, DPOINT size);
  // Thumbnails: one label fitted into a box (enlarged when smaller), and
  // the whole sheet; at the screen's 96 pixels per inch. The caller owns
  // the picture; null on failure.
  std::unique_ptr<CDIB> RenderFaceThumbnail(CVwPartsContainer* container, int maxWidth, int maxHeight,
                                            CLbxDrawSink* sink);
  std::unique_ptr<CDIB> RenderSheetThumbnail(int maxWidth, int maxHeight, int mode, CLbxDrawSink* sink);

  // The older chunked format (LbxDocOlderImport.cpp).
  void ImportOlderDocument(CArchive& ar);

  FORMDATA sheet;
  ContainerList containers;
  FACE_SETTINGS settings;
  CVwPartsContainer* currentContainer = nullptr;
  DWORD printCountOn = 0;
  DWORD printCountSkipped = 0;
  DWORD printCountAcrossCopies = 1;
  DWORD printOption4 = 1;
  WORD printWord1 = 0;
  WORD printWord2 = 0;
  WORD printWord3 = 1;
  // Where the next load reads the archive's font list; null when no load
  // is running (the list is then read and dropped).
  CVwFontList* fileFontList = nullptr;
  int version;
  // State kept for the disc-label and jacket print dialogs: the printer the
  // document was printed on (zero-terminated in 256 bytes) and the values
  // the dialog remembers with it.
  struct PrintState {
    std::array<BYTE, 256> bytes{};
    CString PrinterName() const;
    // A name of 256 bytes or more is cut to 255.
    void SetPrinterName(LPCSTR name);
  };
  // Media type and copies.
  struct LabelPrintState : PrintState {
    LONG values[2] = {283, 1};
  } labelPrintState;
  // Paper source, media type, quality (-1 none), copies, and the cutoff-line
  // and fold-line options (-1 until first chosen).
  struct JacketPrintState : PrintState {
    LONG values[6] = {7, 1, -1, 1, -1, -1};
  } jacketPrintState;
  CHeaderFooter headerFooter;
  DEFAULT_ATTRIBUTES defaults;
  // One band of a blurred label while it is drawn.
  std::unique_ptr<CDIB> scratchBitmap;

 protected:
  // The archive's two directions (LbxDocArchive.cpp).
  void StoreArchive(CArchive& ar);
  void LoadArchive(CArchive& ar);
  // Whether the file at the path, as GetFile opens it, is refused at its
  // start, told to the user: one that does not start as a label document
  // (an older chunked document: holds anything at all), and one whose first
  // bytes cannot be read, told as a read of it that fails is told, with why
  // (never as no label document). A file that cannot be opened is not
  // refused here: the framework's open reports why.
  bool RefusedAtItsStart(LPCSTR path);
  // "This is not an Ondix Kavelo file or the file is damaged.", below the
  // file's name.
  void ShowNotLabelDocument(LPCSTR path);
  // A document of the kind of the template: the members without the
  // document set-up.
  struct TemplateMarker {};
  explicit CLbxDoc(TemplateMarker);

  // The open document is read over only once the whole file was read: its
  // working form, its faces in the application and its views' labels wait
  // aside meanwhile, and a failed read gives them back, undo lists
  // included. Documents that are not the application's open one keep
  // nothing aside.
  void SetContentsAside() override;
  void DropContentsSetAside() override;
  BOOL RestoreContentsSetAside() override;

 private:
  struct ContentsSetAside;
  void ExchangeContents(ContentsSetAside& aside);
  // The print dialogs' states as a document starts with new contents: the
  // printer and the settings for it stay.
  void ResetPrintStates();
  std::unique_ptr<ContentsSetAside> m_setAside;

  // Which parts a drawing takes: those shown (hidden parts left out on
  // paper), those printed (hidden parts left out everywhere), or only those
  // a label's cached picture leaves out (its hidden parts, on screen).
  enum class PartsDrawn { kShown, kPrinted, kLeftOutOfPicture };
  // The parts of the container whose drawn frame touches the clip box,
  // bottom to top.
  void DrawPartsTouchingClip(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink, PartsDrawn which);
  // The disc-label sheet for the current tray and diameters, or the
  // built-in default sheet when the application has no disc-label form.
  FORMDATA DiscLabelSheet() const;
  // The disc diameters of the sheet's first label's hole, when the sheet is
  // a disc label that has one.
  std::optional<std::pair<int, int>> DiscDiametersOfSheet() const;

  DECLARE_MESSAGE_MAP()
};
