/*
 * Runs dialog windows built from template bytes, modal or modeless. The bytes come from a resource
 * or from the caller's memory, and CreateFromTemplate turns them into a window tied to the C++
 * object for both kinds. A modal run needs m_template filled first, by a constructor or
 * InitModalIndirect; DoModal then creates the window and hands it to a modal loop. Data exchange
 * brackets the dialog's life: OnInitDialog fills the controls, and OnOK reads them back before it
 * ends the dialog.
 */
#include "platform/ui/dialogs/Dialog.h"

#include "platform/framework/core/FrameworkIds.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/DialogCreation.h"
#include "platform/ui/detail/DialogState.h"
#include "platform/ui/detail/ModalLoop.h"

namespace {

// Templates never say how long they are; a template in memory is read up to
// its last item.
constexpr size_t kUnboundedTemplate = static_cast<size_t>(-1) / 2;

std::vector<BYTE> CopyTemplate(LPCDLGTEMPLATE dialogTemplate) {
  // A template in memory does not say how long it is: parsing it finds out.
  const auto* bytes = reinterpret_cast<const BYTE*>(dialogTemplate);
  const auto parsed = ui::ParseDialogTemplate(bytes, kUnboundedTemplate);
  // A template that can't be parsed gives an empty vector, which InitModalIndirect reports as
  // FALSE and DoModal as -1.
  if (!parsed) return {};
  return std::vector<BYTE>(bytes, bytes + parsed->byteSize);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_COMMAND(ID_HELP, &CDialog::OnHelp)
END_MESSAGE_MAP()

CDialog::CDialog(LPCDLGTEMPLATE dialogTemplate, CWnd* parent) { InitModalIndirect(dialogTemplate, parent); }

CDialog::CDialog(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  m_hInstance = AfxGetResourceHandle();
  // A constructor can't return a failure, so a missing resource just leaves m_template empty and
  // shows up later as -1 from DoModal.
  const auto [bytes, size] = ui::detail::FindResourceBytes(m_hInstance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  if (bytes) m_template.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_hInstance = AfxGetResourceHandle();
  const auto [bytes, size] = ui::detail::FindResourceBytes(m_hInstance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  if (!bytes) return FALSE;
  m_template.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  return CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), parent);
}

void CDialog::OnHelp() {
  // The help context of a dialog is its template's number on the resource base.
  if (CWinApp* app = AfxGetApp()) app->WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent) {
  m_template = CopyTemplate(dialogTemplate);
  m_pParentWnd = parent;
  return m_template.empty() ? FALSE : TRUE;
}

BOOL CDialog::InitModalIndirect(const std::vector<BYTE>& dialogTemplate, CWnd* parent) {
  m_template = dialogTemplate;
  m_pParentWnd = parent;
  return m_template.empty() ? FALSE : TRUE;
}

HWND CDialog::CreateFromTemplate(const void* bytes, HWND parent, DLGPROC proc, LPARAM init) {
  PreTranslateInModalLoops();
  // The hook must be set just before the window is created and removed right after, even when
  // creation fails; otherwise a later, unrelated window could be tied to this object.
  AfxHookWindowCreate(this);
  const HWND dialog = ui::detail::CreateDialogFromTemplateBytes(m_hInstance, bytes, kUnboundedTemplate, parent, proc, init);
  AfxUnhookWindowCreate();
  return dialog;
}

INT_PTR CDialog::DoModal() {
  if (m_template.empty()) return -1;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : GetActiveWindow();
  // A parent that is itself a child window is replaced by its top-level window, so the dialog
  // belongs to the whole frame and not to one view or control.
  if (parent) parent = GetAncestor(parent, GA_ROOT);
  const HWND owner = ui::detail::ModalOwner(parent);
  const HWND dialog = CreateFromTemplate(m_template.data(), parent);
  return ui::detail::RunDialogBox(dialog, owner);
}

// Uses the caller's bytes directly and leaves m_template as it was, so a later DoModal doesn't
// pick up this template. The vector overload below keeps a copy first.
BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent) {
  m_pParentWnd = parent;
  return CreateFromTemplate(dialogTemplate, parent ? parent->m_hWnd : nullptr) != nullptr;
}

BOOL CDialog::CreateIndirect(const std::vector<BYTE>& dialogTemplate, CWnd* parent) {
  m_template = dialogTemplate;
  return CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template.data()), parent);
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// The last argument 1 marks WPARAM as a window handle; with 0, as in the two methods above, WPARAM
// is a direction: 0 for next, 1 for previous.
void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}
void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
// The reply packs two values: the id in the low word and DC_HASDEFID in the high word, or 0 when
// there is no default button. With IDOK as default it is 0x534B0001, so take LOWORD before
// comparing.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::HandleInitDialog(WPARAM, LPARAM, LRESULT* result) {
  *result = OnInitDialog();
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the data exchange fails the dialog stays open, so the user can correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
