#pragma once
// CVwTwain: one picture from a scanner or camera through the scanner
// source manager ("TWAIN_32.DLL", entry point "DSM_Entry"): whether one is
// installed, the choice of the source, and one acquisition by native
// transfer with the source's own user interface, answered as a packed
// bitmap in movable global memory (the caller owns it). The identities,
// the open states and the last image are shared by every object, so that
// one acquisition runs at a time; failures show the program's messages.

#include "modules/twain/Twain.h"
#include "platform/ui/window/WinUser.h"

class CVwTwain {
 public:
  CVwTwain();
  ~CVwTwain();
  CVwTwain(const CVwTwain&) = delete;
  CVwTwain& operator=(const CVwTwain&) = delete;

  // The source manager lies in the Windows folder and loads.
  static BOOL IsAvailable();
  static void SetIdentity(LPCSTR productName, HWND parent);

  BOOL OpenSourceManager();
  BOOL CloseSourceManager();
  BOOL OpenSource();
  BOOL CloseSource();
  BOOL EnableSource();
  BOOL DisableSource();
  BOOL IsSourceOpen() const;
  BOOL IsSourceEnabled() const;
  // The return code, or -1 when the capability's container cannot be made.
  int SetTransferNative();
  int SetTransferCount(int count);
  // The source manager's selection of a source (the manager must be open).
  int SelectSource();
  // Forgets the chosen source: the manager's default is used.
  static void ForgetSource();
  BOOL Acquire(HGLOBAL* image);
  // Offers a message to the enabled source: 2 when the acquisition's loop
  // ends, 1 when the source took the message, else 0.
  int ProcessEvent(MSG* message);
  static void CloseAll();
  // The source's bitmap as this program's packed bitmap (header, a full
  // palette for 1, 4 and 8 bits, the rows); the source's block is freed in
  // every case. Null when memory runs out.
  static HGLOBAL ConvertNativeDib(HGLOBAL native);

  // The identity this program gives the source manager.
  static const TW_IDENTITY& ApplicationIdentity();

 private:
  TW_UINT16 Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data);
  int SetOneValue(TW_UINT16 capability, TW_UINT16 itemType, TW_UINT32 value);
  void TransferImages();

  DSMENTRYPROC m_pEntry = nullptr;
};
