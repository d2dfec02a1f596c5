/*
 * Ties the About box to its dialog resource, leaving all behaviour to CDialog.
 */
#include "app/AboutDlg.h"

#include "app/res/resource.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) {}
