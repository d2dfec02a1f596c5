// The state of each window object shown by its widgets: a window's title,
// a button's label, image and check, a label's text, an edit's text, a
// scroll bar's, track bar's or progress bar's position, a tab control's
// tabs; the lists, the windows' own scroll bars and the top-level windows'
// state have files of their own.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/gtk/GtkBackendImpl.h"
#include "platform/ui/gtk/GtkEntries.h"
#include "platform/ui/gtk/GtkKeys.h"
#include "platform/ui/resources/IconResources.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui {

namespace {

// Windows ends lines with CR LF; GTK with LF.
std::string WithGtkLineEnds(const std::string& text) {
  std::string clean;
  for (char c : text) {
    if (c != '\r') clean += c;
  }
  return clean;
}

std::string WithoutMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (text[i] != '&') {
      out += text[i];
    }
  }
  return WithGtkLineEnds(out);
}

}  // namespace

using namespace gtk;

void GtkBackend::Impl::Sync(Record& r) {
  Syncing guard;
  const HWND hwnd = r.hwnd;
  // A disabled top-level window keeps its look (HandleEvent).
  if (r.outer && r.kind != Kind::TopLevel) gtk_widget_set_sensitive(r.outer, IsWindowEnabled(hwnd));
  switch (r.kind) {
    case Kind::TopLevel:
      gtk_window_set_title(GTK_WINDOW(r.outer), TextOf(hwnd).c_str());
      if (r.inner) {
        RECT client{};
        GetClientRect(hwnd, &client);
        gtk_widget_set_size_request(r.inner, std::max<int>(1, client.right), std::max<int>(1, client.bottom));
        gtk_widget_queue_draw(r.inner);
      }
      SyncWindowState(r);
      break;
    case Kind::PushButton:
      gtk_button_set_label(GTK_BUTTON(r.inner), Mnemonic(TextOf(hwnd)).c_str());
      gtk_button_set_use_underline(GTK_BUTTON(r.inner), TRUE);
      SyncButtonImage(r);
      break;
    case Kind::CheckButton:
    case Kind::RadioButton: {
      gtk_button_set_label(GTK_BUTTON(r.inner), Mnemonic(TextOf(hwnd)).c_str());
      gtk_button_set_use_underline(GTK_BUTTON(r.inner), TRUE);
      SyncButtonImage(r);
      const LRESULT check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);
      const bool active = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(r.inner));
      if (r.kind == Kind::RadioButton && check != BST_CHECKED && active) {
        // A radio button lets go only when another of its group is active.
        if (GtkWidget* anchor = AnchorOf(hwnd)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(anchor), TRUE);
      } else {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(r.inner), check == BST_CHECKED);
      }
      gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(r.inner), check == BST_INDETERMINATE);
      break;
    }
    case Kind::GroupBox: {
      const std::string text = WithoutMnemonic(TextOf(hwnd));
      gtk_frame_set_label(GTK_FRAME(r.inner), text.empty() ? nullptr : text.c_str());
      break;
    }
    case Kind::Label:
      gtk_label_set_text(GTK_LABEL(r.inner), WithoutMnemonic(TextOf(hwnd)).c_str());
      break;
    case Kind::Entry: {
      const auto caret = CaretOf(GTK_ENTRY(r.inner));
      ShowEntryText(GTK_ENTRY(r.inner), TextOf(hwnd));
      KeepCaret(GTK_ENTRY(r.inner), caret);
      gtk_editable_set_editable(GTK_EDITABLE(r.inner), !(Style(hwnd) & ES_READONLY));
      gtk_entry_set_visibility(GTK_ENTRY(r.inner), SendMessageW(hwnd, EM_GETPASSWORDCHAR, 0, 0) == 0);
      break;
    }
    case Kind::TextView: {
      // What the user typed, an '&' among it, is not a label's mnemonic.
      ShowBufferText(GTK_TEXT_VIEW(r.inner), WithGtkLineEnds(TextOf(hwnd)));
      gtk_text_view_set_editable(GTK_TEXT_VIEW(r.inner), !(Style(hwnd) & ES_READONLY));
      break;
    }
    case Kind::Combo:
      SyncCombo(r);
      break;
    case Kind::List:
      SyncList(r);
      break;
    case Kind::ListView:
      SyncListView(r);
      break;
    case Kind::Tree:
      SyncTree(r);
      break;
    case Kind::ScrollBar: {
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      GetScrollInfo(hwnd, SB_CTL, &info);
      gtk_range_set_adjustment(GTK_RANGE(r.inner),
                               gtk_adjustment_new(info.nPos, info.nMin, info.nMax + 1, 1, info.nPage, std::max<UINT>(info.nPage, 1)));
      break;
    }
    case Kind::Scale: {
      const double low = static_cast<double>(SendMessageW(hwnd, TBM_GETRANGEMIN, 0, 0));
      const double high = static_cast<double>(SendMessageW(hwnd, TBM_GETRANGEMAX, 0, 0));
      gtk_range_set_range(GTK_RANGE(r.inner), low, std::max(high, low + 1));
      gtk_range_set_value(GTK_RANGE(r.inner), static_cast<double>(SendMessageW(hwnd, TBM_GETPOS, 0, 0)));
      break;
    }
    case Kind::Progress: {
      PBRANGE range{};
      SendMessageW(hwnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
      const double pos = static_cast<double>(SendMessageW(hwnd, PBM_GETPOS, 0, 0));
      const double span = std::max(1, range.iHigh - range.iLow);
      gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(r.inner), (pos - range.iLow) / span);
      break;
    }
    case Kind::Notebook:
      SyncNotebook(r);
      break;
    case Kind::Drawing:
      SyncScrollBars(r);
      gtk_widget_queue_draw(r.inner);
      break;
    case Kind::Container:
    case Kind::Spin:
    case Kind::Separator:
      if (r.inner && GTK_IS_DRAWING_AREA(r.inner)) gtk_widget_queue_draw(r.inner);
      break;
  }
}

void GtkBackend::Impl::SyncNotebook(Record& r) {
  const HWND hwnd = r.hwnd;
  // The tabs are made anew only when they differ: a change of the
  // selection may come while GTK is still switching pages, and taking
  // its pages away then pulls them from under it.
  GtkNotebook* book = GTK_NOTEBOOK(r.inner);
  const int count = static_cast<int>(SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0));
  std::vector<std::string> labels;
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    TCITEMW item{TCIF_TEXT, 0, 0, text, 128, 0, 0};
    SendMessageW(hwnd, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    labels.push_back(WithoutMnemonic(Utf16ToUtf8(text)));
  }
  bool same = gtk_notebook_get_n_pages(book) == count;
  for (int i = 0; same && i < count; ++i) {
    const char* shown = gtk_notebook_get_tab_label_text(book, gtk_notebook_get_nth_page(book, i));
    same = shown != nullptr && labels[static_cast<size_t>(i)] == shown;
  }
  if (!same) {
    while (gtk_notebook_get_n_pages(book) > 0) gtk_notebook_remove_page(book, -1);
    for (const std::string& label : labels) {
      GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_widget_show(page);
      gtk_notebook_append_page(book, page, gtk_label_new(label.c_str()));
    }
  }
  const int selected = static_cast<int>(SendMessageW(hwnd, TCM_GETCURSEL, 0, 0));
  if (selected >= 0 && selected != gtk_notebook_get_current_page(book)) gtk_notebook_set_current_page(book, selected);
}

void GtkBackend::Impl::SyncButtonImage(Record& r) {
  // A bitmap button (the pictures of a position grid, say) shows its bitmap
  // at its own size; an icon is shown at the size of a line of the text.
  int width = 0, height = 0;
  std::vector<std::uint32_t> bitmap;
  const std::uint32_t* pixels = nullptr;
  int shownWidth = 16, shownHeight = 16;
  if (BitmapPixels(reinterpret_cast<HBITMAP>(SendMessageW(r.hwnd, BM_GETIMAGE, IMAGE_BITMAP, 0)), &width, &height, &bitmap)) {
    for (std::uint32_t& pixel : bitmap) pixel |= 0xFF000000u;
    pixels = bitmap.data();
    shownWidth = width;
    shownHeight = height;
  } else if (const auto icon = reinterpret_cast<HICON>(SendMessageW(r.hwnd, BM_GETIMAGE, IMAGE_ICON, 0))) {
    pixels = IconPixels(icon, &width, &height);
  }
  if (!pixels || width <= 0 || height <= 0) {
    gtk_button_set_image(GTK_BUTTON(r.inner), nullptr);
    return;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface), pixels + y * width,
                static_cast<size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  GdkPixbuf* full = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  GdkPixbuf* shown = gdk_pixbuf_scale_simple(full, shownWidth, shownHeight, GDK_INTERP_BILINEAR);
  gtk_button_set_image(GTK_BUTTON(r.inner), gtk_image_new_from_pixbuf(shown));
  gtk_button_set_always_show_image(GTK_BUTTON(r.inner), TRUE);
  g_object_unref(shown);
  g_object_unref(full);
  cairo_surface_destroy(surface);
}

}  // namespace ui
