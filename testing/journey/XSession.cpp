/*
 * Finds windows, reads pixels and sends input on an X server, with Xlib for the queries and XTest
 * for the pointer and keys. All of it runs over the connection that Open makes and the destructor
 * closes, so Open has to succeed before the other methods are used. Searches for client windows
 * start from a fresh walk of the window tree: Windows turns what Clients collects into records,
 * and Find and Titled pick from those, topmost first. The input methods sync with the server as
 * they go, so it has taken their events when they return. Waiting is done by polling through
 * WaitUntil rather than by blocking on X events.
 */
#include "testing/journey/XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cctype>
#include <thread>

namespace journey {

namespace {

// Reads a text property of a window. One that is absent, of another type or not made of bytes
// gives an empty string, which Title takes as a cue to try the older name.
std::string Property(Display* display, Window window, const char* name, Atom type) {
  Atom atom = XInternAtom(display, name, False);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  // The length counts units of four bytes, so 4096 reads at most 16384 bytes and a longer text is
  // cut there.
  if (XGetWindowProperty(display, window, atom, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (format == 8) value.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return value;
}

// The UTF-8 name wins. WM_NAME is read only as STRING, so a window that gives that name in another
// encoding, and has no UTF-8 name, gets an empty title here.
std::string Title(Display* display, Window window) {
  std::string title = Property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
  if (title.empty()) title = Property(display, window, "WM_NAME", XA_STRING);
  return title;
}

// The process a client window says it belongs to (_NET_WM_PID), or 0.
long ProcessOf(Display* display, Window window) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long process = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                         &actual, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands over items of format 32 as C longs, even where a long has 64 bits, so the data
    // has to be read through a long and not through a 32-bit type.
    if (format == 32 && count == 1) process = *reinterpret_cast<const long*>(data);
    XFree(data);
  }
  return process;
}

// WM_CLASS holds an instance name and a class name, and only the class is kept. Xlib allocates
// both strings, so both are freed, the unused one too.
std::string ClassName(Display* display, Window window) {
  XClassHint hint{};
  std::string name;
  if (XGetClassHint(display, window, &hint)) {
    if (hint.res_class != nullptr) name = hint.res_class;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  }
  return name;
}

bool HasState(Display* display, Window window) {
  // True asks for the atom only if somebody has already made it. Without it no window can carry
  // the property, so the answer is false at once.
  Atom state = XInternAtom(display, "WM_STATE", True);
  if (state == None) return false;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Only the presence of the property counts, not its value: any type is accepted, and an absent
  // property comes back with the type None.
  const bool has = XGetWindowProperty(display, window, state, 0, 2, False, AnyPropertyType, &actual, &format, &count,
                                      &after, &data) == Success &&
                   actual != None;
  if (data != nullptr) XFree(data);
  return has;
}

// The client windows (those the window manager manages: with WM_STATE)
// under `window`, in stacking order.
void Clients(Display* display, Window window, std::vector<Window>* found) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  // XQueryTree lists children from bottom to top. Visiting them in that order, and descending at
  // the place of each, keeps the whole result in stacking order, which Find and Titled rely on.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window that is not viewable is skipped with everything under it. The same test passes over
    // a window that went away after it was listed.
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    // A window manager usually wraps a client in a frame of its own that has no WM_STATE, so such
    // a window is searched deeper. A client is taken whole, and its inner windows are not looked
    // at.
    if (HasState(display, children[i])) {
      found->push_back(children[i]);
    } else {
      Clients(display, children[i], found);
    }
  }
  if (children != nullptr) XFree(children);
}

// Replaces Xlib's default handler, which ends the process on a protocol error. With this one, a
// request about a window that has gone just fails, and the callers see that in its result.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XSession::~XSession() {
  if (m_display != nullptr) XCloseDisplay(m_display);
}

// The reason is written only on failure. If XTest is missing, the connection stays open until the
// destructor closes it.
bool XSession::Open(std::string* why) {
  m_display = XOpenDisplay(nullptr);
  if (m_display == nullptr) {
    *why = "cannot open the display";
    return false;
  }
  // A window may go between listing it and asking about it.
  XSetErrorHandler(IgnoreErrors);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
    *why = "the X server has no XTest extension";
    return false;
  }
  return true;
}

std::vector<ShownWindow> XSession::Windows() {
  std::vector<Window> clients;
  Clients(m_display, DefaultRootWindow(m_display), &clients);
  std::vector<ShownWindow> shown;
  for (Window client : clients) {
    XWindowAttributes attributes{};
    // The window may have gone since Clients listed it, in which case it is left out rather than
    // shown with an empty frame.
    if (!XGetWindowAttributes(m_display, client, &attributes)) continue;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, often the window manager's frame, so
    // the client's own corner is translated to the root. A client at (4, 24) in a borderless frame
    // at (100, 100) gets x = 104 and y = 124, and with a width of 300 its right edge is 404.
    XTranslateCoordinates(m_display, client, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    shown.push_back(ShownWindow{client, Title(m_display, client), ClassName(m_display, client),
                                Box{x, y, x + attributes.width, y + attributes.height}, ProcessOf(m_display, client)});
  }
  return shown;
}

std::vector<Box> XSession::Popups() {
  std::vector<Box> popups;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return popups;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // Override-redirect marks a window that the window manager leaves alone. Those a pixel wide or
    // high are dropped, since they show a person nothing.
    if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable ||
        !attributes.override_redirect || attributes.width <= 1 || attributes.height <= 1) {
      continue;
    }
    // These are direct children of the root, so their positions are screen coordinates already and
    // need no translation, unlike those in Windows.
    popups.push_back(Box{attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height});
  }
  if (children != nullptr) XFree(children);
  return popups;
}

// The title matches as a part and with its case, so "Scan" also finds "Scan settings". An empty
// class name accepts every class.
std::optional<ShownWindow> XSession::Find(const std::string& title, const std::string& className) {
  const auto windows = Windows();
  // The topmost first: a dialog shown over another of the same title wins.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (it->title.find(title) == std::string::npos) continue;
    if (!className.empty() && it->className != className) continue;
    return *it;
  }
  return std::nullopt;
}

std::optional<ShownWindow> XSession::Titled(const std::string& title) {
  const auto windows = Windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (it->title == title) return *it;
  return std::nullopt;
}

std::optional<ShownWindow> XSession::WaitFor(const std::string& title, std::chrono::milliseconds limit,
                                             const std::string& className) {
  std::optional<ShownWindow> found;
  // Each poll overwrites the result, so after the limit it holds the empty answer of the last
  // search, and the caller needs no separate flag.
  WaitUntil([&] { return (found = Find(title, className)).has_value(); }, limit);
  return found;
}

// Looks at windows of every class and matches part of the title, so another program's window with
// the text in its title also keeps it waiting.
bool XSession::WaitGone(const std::string& title, std::chrono::milliseconds limit) {
  return WaitUntil([&] { return !Find(title).has_value(); }, limit);
}

std::vector<std::string> XSession::States(unsigned long window) {
  std::vector<std::string> names;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                         &actual, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    // The format is tested before any item is read as an atom. At most 64 states are fetched, and
    // a window without the property gives an empty list.
    for (unsigned long i = 0; i < count && format == 32; ++i) {
      if (char* name = XGetAtomName(m_display, atoms[i])) {
        names.emplace_back(name);
        XFree(name);
      }
    }
    XFree(data);
  }
  return names;
}

unsigned long XSession::OwnerOf(unsigned long window) {
  Window owner = 0;
  return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
}

// The window manager keeps this property on the root window. The result is 0 when the property is
// missing, and also when it names no window.
unsigned long XSession::ActiveWindow() {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long active = 0;
  if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False),
                         0, 1, False, XA_WINDOW, &actual, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 1) active = *reinterpret_cast<const Window*>(data);
    XFree(data);
  }
  return active;
}

int XSession::ScreenWidth() const { return DisplayWidth(m_display, DefaultScreen(m_display)); }
int XSession::ScreenHeight() const { return DisplayHeight(m_display, DefaultScreen(m_display)); }

bool XSession::AnswersPing(unsigned long window, std::chrono::milliseconds limit) {
  const Window root = DefaultRootWindow(m_display);
  const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
  // The program answers on the root window, to whoever listens there for
  // its windows' changes: the window manager, and this session meanwhile.
  XWindowAttributes attributes{};
  XGetWindowAttributes(m_display, root, &attributes);
  // An event mask belongs to one client of the server, so widening this session's mask leaves the
  // window manager's alone. The old mask is kept in the attributes and put back at the end.
  XSelectInput(m_display, root, attributes.your_event_mask | SubstructureNotifyMask);
  // A new number for each ping stands where a time stamp would. A late answer to an earlier ping
  // carries the old number and is not taken for an answer to this one.
  const long stamp = ++m_pings;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = stamp;
  event.xclient.data.l[2] = static_cast<long>(window);
  // With an empty event mask the server delivers the message to the client that created the
  // window, which is the program being asked.
  XSendEvent(m_display, window, False, NoEventMask, &event);
  Sync();
  const bool answered = WaitUntil(
      [&] {
        XEvent reply{};
        bool found = false;
        // Each poll empties the queue of client messages, even after a match, because the root
        // window also receives messages that have nothing to do with the ping.
        while (XCheckTypedEvent(m_display, ClientMessage, &reply)) {
          const long* data = reply.xclient.data.l;
          found = found || (reply.xclient.message_type == protocols && data[0] == static_cast<long>(ping) &&
                            data[1] == stamp && data[2] == static_cast<long>(window));
        }
        return found;
      },
      limit);
  XSelectInput(m_display, root, attributes.your_event_mask);
  // What came meanwhile of the root window's other changes is no concern here.
  XSync(m_display, True);
  return answered;
}

Picture XSession::Screen() { return Capture(Box{0, 0, ScreenWidth(), ScreenHeight()}); }

Picture XSession::Capture(const Box& wanted) {
  XSync(m_display, False);
  // The picture begins at the clipped corner, not at the wanted one: a box from -10 to 50 gives a
  // picture 50 pixels wide whose column 0 is screen column 0. A box wholly off the screen gives an
  // empty picture.
  const Box box{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, ScreenWidth()),
                std::min(wanted.bottom, ScreenHeight())};
  if (box.Empty()) return Picture();
  XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), box.left, box.top,
                            static_cast<unsigned>(box.Width()), static_cast<unsigned>(box.Height()), AllPlanes, ZPixmap);
  if (image == nullptr) return Picture();
  Picture picture(box.Width(), box.Height());
  // The mask keeps the 24 colour bits, so that whatever a server puts above them cannot make two
  // equal colours differ.
  for (int y = 0; y < box.Height(); ++y)
    for (int x = 0; x < box.Width(); ++x)
      picture.SetPixel(x, y, static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return picture;
}

// Waits until the server has processed the requests. It does not wait for the program to handle
// the events they cause, hence the pauses and polling elsewhere.
void XSession::Sync() { XSync(m_display, False); }

void XSession::MoveTo(int x, int y) {
  // A hand's pointer passes through the places between: a window it enters
  // hears of it by a crossing and then by moves inside, and a window that
  // held the pointer lets it go on the first of them. One jump would give
  // the window under the target only the crossing.
  Window root = 0, child = 0;
  int fromX = x, fromY = y, winX = 0, winY = 0;
  unsigned mask = 0;
  XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &fromX, &fromY, &winX, &winY, &mask);
  // The last steps are a pixel apart, both over the target.
  constexpr int kSteps = 4;
  // One pixel short of the target on the side the pointer comes from. When the pointer is already
  // in the target's column this is the column beside it, so the last step still moves.
  const int nearX = x == fromX ? x : (x > fromX ? x - 1 : x + 1);
  // From (100, 50) to (200, 80) the steps are (133, 60), (166, 70), (199, 80) and (200, 80): three
  // equal parts to the near point, then the last pixel.
  for (int i = 1; i <= kSteps; ++i) {
    const bool last = i == kSteps;
    XTestFakeMotionEvent(m_display, -1, last ? x : fromX + (nearX - fromX) * i / (kSteps - 1),
                         last ? y : fromY + (y - fromY) * i / (kSteps - 1), CurrentTime);
    Sync();
    if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(8));
  }
}

void XSession::Press(int button) {
  XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
  Sync();
}

void XSession::Release(int button) {
  XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
  Sync();
}

void XSession::Click(int x, int y, int button) {
  MoveTo(x, y);
  // A pointer that just arrived has its crossing events delivered before
  // the press, as a hand's would.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Press(button);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Release(button);
}

void XSession::DoubleClick(int x, int y) {
  MoveTo(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The four events reach the server together: waiting for it after each
  // one would, on a busy machine, put the presses farther apart than a
  // double click's time.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  }
  Sync();
}

void XSession::Drag(int fromX, int fromY, int toX, int toY) {
  MoveTo(fromX, fromY);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Press(1);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The division comes last, so the eighth stop is exactly the target: from 0 to 100 the stops
    // are 12, 25, 37, 50, 62, 75, 87 and 100. MoveTo splits each stretch again into its own steps.
    MoveTo(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Release(1);
}

void XSession::KeyCode(unsigned code, bool down) {
  XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
  Sync();
}

void XSession::Key(const std::string& name, const std::vector<std::string>& modifiers, int times) {
  std::vector<unsigned> held;
  // Modifiers go down in the order given and come up in reverse, as fingers leave a chord. Key
  // adds no Shift of its own, unlike Type: "A" presses the same key as "a" unless Shift_L is
  // given.
  for (const auto& modifier : modifiers) held.push_back(XKeysymToKeycode(m_display, XStringToKeysym(modifier.c_str())));
  for (unsigned code : held) KeyCode(code, true);
  const unsigned code = XKeysymToKeycode(m_display, XStringToKeysym(name.c_str()));
  for (int i = 0; i < times; ++i) {
    KeyCode(code, true);
    KeyCode(code, false);
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) KeyCode(*it, false);
}

void XSession::Type(const std::string& text) {
  for (char c : text) {
    // The X symbols of printable ASCII have the characters' own codes, so a cast is enough. A
    // newline has no such code and becomes the Return key.
    const KeySym sym = c == ' ' ? XK_space : c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    const unsigned code = XKeysymToKeycode(m_display, sym);
    // A character that no key of the current layout produces is left out, and the rest of the text
    // is still typed.
    if (code == 0) continue;
    // The character needs Shift when the key's plain symbol is another one.
    const bool shifted = XkbKeycodeToKeysym(m_display, static_cast<::KeyCode>(code), 0, 0) != sym;
    const unsigned shift = XKeysymToKeycode(m_display, XK_Shift_L);
    // For "A" the key's plain symbol is "a", so Shift goes down around the key. For "a" the two
    // agree and the key goes alone.
    if (shifted) KeyCode(shift, true);
    KeyCode(code, true);
    KeyCode(code, false);
    if (shifted) KeyCode(shift, false);
  }
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds every) {
  // A steady clock keeps the limit right even if the system's time is set meanwhile.
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The condition is tested before the time, so it runs at least once even with a limit of zero,
    // and once more after the last sleep. The call can therefore outlast the limit by one pause
    // and the time of one test.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(every);
  }
}

}  // namespace journey
