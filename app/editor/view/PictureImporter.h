#pragma once
// CPictureImporter: lets the user pick a picture, a background or a
// template and turns the choice into a part (an image or metafile part), a
// background part, or the chosen template file. Pictures come from files,
// from the scanner and from the clipboard. The picture and template
// browser installs itself as the chooser; until it does, files are chosen
// with the file dialog.

#include "platform/framework/types/String.h"
#include "platform/ui/window/WinUser.h"

class CDIB;
class CRODurevBackGround;
class CVwParts;
class CWnd;

class CPictureImporter {
 public:
  // The browser's answers after OK (kNoBackground: the face is to have no
  // background).
  enum Kind { kCancelled = 0, kFile = 1, kFileToAdjust = 2, kScan = 3, kClipboard = 4, kNoBackground = 5 };
  // What the browser is asked for: its caption (a string id), and for a
  // background the one to start from (the importer keeps it: the browser
  // edits a copy) and a preview of the current one. A browser that edited
  // its copy hands it back in `chosen`, which the importer then owns.
  struct Request {
    UINT caption = 0;
    CRODurevBackGround* background = nullptr;
    const CDIB* preview = nullptr;
    CRODurevBackGround* chosen = nullptr;
  };
  // The browser: answers a kind, with the chosen file's path.
  using Browser = int (*)(CWnd* parent, Request* request, CString* path);
  static Browser SetBrowser(Browser browser);

  BOOL SelectPicture(CWnd* parent, CVwParts** part);
  // The caller passes its background (or null) and keeps it; a new one
  // (owned by the caller), or null for no background, comes back with TRUE.
  BOOL SelectBackground(CWnd* parent, CRODurevBackGround** background, const CDIB* preview);
  BOOL SelectTemplate(CWnd* parent);
  const CString& GetTemplatePath() const { return m_strTemplate; }

  // A part from a file: a metafile part for ".WMF" and ".EMF", else an
  // image part (a Photo CD file with the profile's codes).
  static BOOL LoadPicturePart(LPCSTR path, CVwParts** part, const void* adjustment);
  static BOOL LoadImagePart(LPCSTR path, CVwParts** part, const void* adjustment);
  // The Photo CD codes of Config/PcdImageSize and Config/PcdColor.
  static void PhotoCdCodes(int* resolution, int* colour);
  HGLOBAL AcquireScan(CWnd* parent);
  HGLOBAL PasteClipboardDib(CWnd* parent);

 private:
  CString m_strTemplate;
};

// A copy of a global memory block (movable, zero-initialised), or null.
HGLOBAL CopyGlobalMemory(HGLOBAL block);
