/*
 * Docks notification-area icons in the X11 system tray. Add looks up the tray manager that owns
 * the per-screen selection, creates a small window for the icon, marks it as mapped in its XEmbed
 * info, and asks the manager to dock it; the icon is then kept in icons_, keyed by hwnd and id.
 * HandleEvent must be given the connection's X events: it redraws on expose or resize, turns
 * button presses into callback messages, and notices when a manager or an icon window is
 * destroyed. display_ is stored by the first Add that finds a manager and is used afterwards by
 * Draw and Delete.
 */
#include "platform/window/QMX11Tray.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/window/QMIconResource.h"

namespace {

// Opcode of the dock request sent to the manager, and the mapped flag written into the window's
// XEmbed info.
constexpr long kRequestDock = 0;
constexpr long kXEmbedMapped = 1;
// Painted behind the icon when its window is created, and mixed in by Blend wherever the icon is
// transparent.
constexpr unsigned long kBackground = 0x303030;

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// Icon pixel p (ARGB) laid over the background colour.
unsigned long Blend(std::uint32_t p) {
  // Each of the low three bytes is blended by alpha: c*a + b*(255-a), divided by 255. For example,
  // a=128, c=255, b=48 gives (32640+6096)/255 = 151. The top byte of the result stays 0.
  const unsigned a = p >> 24;
  unsigned long out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned c = (p >> shift) & 0xFF;
    const unsigned b = (kBackground >> shift) & 0xFF;
    out |= static_cast<unsigned long>((c * a + b * (255 - a)) / 255) << shift;
  }
  return out;
}

}  // namespace

// Deleting from the back keeps each erase cheap, and Delete also destroys each window on the
// server.
CQMX11Tray::~CQMX11Tray() {
  while (!icons_.empty()) Delete(icons_.back().hwnd, icons_.back().id);
}

// The returned pointer is invalidated by any push_back or erase on icons_.
CQMX11Tray::SIcon* CQMX11Tray::Find(HWND hwnd, UINT id) {
  for (auto& i : icons_) {
    if (i.hwnd == hwnd && i.id == id) return &i;
  }
  return nullptr;
}

bool CQMX11Tray::Add(void* display, HWND hwnd, UINT id, UINT callback, const SQMIconImage* icon) {
  Display* d = Dpy(display);
  // A repeated (hwnd, id) pair is refused, so each pair has at most one icon.
  if (!d || Find(hwnd, id)) return false;
  const int screen = DefaultScreen(d);
  char name[64];
  std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
  const Atom selection = XInternAtom(d, name, False);
  XGrabServer(d);  // the manager must not vanish between the lookup and the watch
  const Window manager = XGetSelectionOwner(d, selection);
  // Watching the manager's structure is what makes its DestroyNotify reach HandleEvent.
  if (manager != None) XSelectInput(d, manager, StructureNotifyMask);
  XUngrabServer(d);
  // The flush sends the ungrab to the server before returning, even though nothing was docked.
  if (manager == None) {
    XFlush(d);
    return false;
  }
  display_ = display;

  // The window starts at 16x16; the tray sets its real size, which Draw reads back.
  const Window window = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 16, 16, 0, 0, kBackground);
  XSelectInput(d, window, ButtonPressMask | ExposureMask | StructureNotifyMask);
  XSizeHints hints{};
  hints.flags = PMinSize | PBaseSize;
  hints.min_width = hints.base_width = 16;
  hints.min_height = hints.base_height = 16;
  XSetWMNormalHints(d, window, &hints);
  XStoreName(d, window, "Z7 Zuved");
  // Version 0, with the mapped flag set, tells the embedder to show the window once it is docked.
  const long info[2] = {0, kXEmbedMapped};
  const Atom xembedInfo = XInternAtom(d, "_XEMBED_INFO", False);
  XChangeProperty(d, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);

  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = manager;
  request.xclient.message_type = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = CurrentTime;
  request.xclient.data.l[1] = kRequestDock;
  request.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(d, manager, False, NoEventMask, &request);
  XFlush(d);
  // Nothing is drawn here; the first picture comes from the Expose the tray causes.
  icons_.push_back(SIcon{hwnd, id, callback, icon, window, manager});
  return true;
}

void CQMX11Tray::SetIcon(HWND hwnd, UINT id, const SQMIconImage* icon) {
  if (SIcon* i = Find(hwnd, id)) {
    i->image = icon;
    Draw(*i);
  }
}

void CQMX11Tray::Delete(HWND hwnd, UINT id) {
  SIcon* i = Find(hwnd, id);
  if (!i) return;
  // window is None once HandleEvent has seen it destroyed, and then there is nothing left to free.
  if (i->window != None) {
    // A tray manager that died may have taken the window with it already.
    Display* d = Dpy(display_);
    // The first sync flushes pending errors to the previous handler. The second sync makes any
    // BadWindow from the destroy arrive while the silent handler is installed.
    XSync(d, False);
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XDestroyWindow(d, i->window);
    XSync(d, False);
    XSetErrorHandler(previous);
  }
  icons_.erase(icons_.begin() + (i - icons_.data()));
}

// Walking backwards keeps the lower indices valid while Delete erases entries.
void CQMX11Tray::DeleteAll(HWND hwnd) {
  for (std::size_t n = icons_.size(); n-- > 0;) {
    if (icons_[n].hwnd == hwnd) Delete(hwnd, icons_[n].id);
  }
}

unsigned long CQMX11Tray::IconWindow(HWND hwnd, UINT id) const {
  for (const auto& i : icons_) {
    if (i.hwnd == hwnd && i.id == id) return i.window;
  }
  return 0;
}

void CQMX11Tray::Draw(const SIcon& icon) {
  Display* d = Dpy(display_);
  // There is nothing to draw before Add has stored a display, after the window is gone, or while
  // no image is set.
  if (!d || icon.window == None || !icon.image) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, icon.window, &attributes)) return;
  const int w = std::max(attributes.width, 1), h = std::max(attributes.height, 1);
  if (attributes.depth != 24 && attributes.depth != 32) return;
  char* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(w) * h * 4));
  if (!data) return;
  XImage* image = XCreateImage(d, attributes.visual, attributes.depth, ZPixmap, 0, data, w, h, 32, 0);
  if (!image) {
    std::free(data);
    return;
  }
  // Nearest-neighbour scaling into whatever size the tray gave the icon.
  const SQMIconImage& src = *icon.image;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Example: a 32-wide source in a 22-wide window maps x=21 to 21*32/22 = 30.
      const int sx = x * src.width / w, sy = y * src.height / h;
      XPutPixel(image, x, y, Blend(src.pixels[sy * src.width + sx]));
    }
  }
  XPutImage(d, icon.window, DefaultGC(d, DefaultScreen(d)), image, 0, 0, 0, 0, w, h);
  XDestroyImage(image);
  XFlush(d);
}

void CQMX11Tray::HandleEvent(const void* xevent, std::deque<SQMRawEvent>& out) {
  const XEvent& e = *static_cast<const XEvent*>(xevent);
  for (std::size_t n = 0; n < icons_.size(); ++n) {
    SIcon& icon = icons_[n];
    // Every icon docked with the dead manager gets a left click message {hwnd, callback, id,
    // WM_LBUTTONDOWN}, so that its owner restores a hidden window.
    if (e.type == DestroyNotify && e.xdestroywindow.window == icon.manager) {
      icon.manager = None;
      SQMRawEvent click;
      click.msg = MSG{icon.hwnd, icon.callback, icon.id, WM_LBUTTONDOWN, 0, {0, 0}};
      out.push_back(click);
      continue;
    }
    if (e.xany.window != icon.window) continue;
    switch (e.type) {
      case Expose:
        // count 0 marks the last Expose of a series, so the icon is drawn once per series.
        if (e.xexpose.count == 0) Draw(icon);
        break;
      case ConfigureNotify: Draw(icon); break;
      // Clearing window makes Draw and Delete skip the gone window.
      case DestroyNotify: icon.window = None; break;
      case ButtonPress: {
        // Buttons 1, 3 and 2 are left, right and middle. Any other button, such as a wheel step,
        // maps to 0 and sends nothing.
        const UINT message = e.xbutton.button == Button1   ? WM_LBUTTONDOWN
                             : e.xbutton.button == Button3 ? WM_RBUTTONDOWN
                             : e.xbutton.button == Button2 ? WM_MBUTTONDOWN
                                                           : 0;
        if (message && icon.callback) {
          SQMRawEvent click;
          click.msg = MSG{icon.hwnd, icon.callback, icon.id, static_cast<LPARAM>(message), 0, {0, 0}};
          out.push_back(click);
        }
        break;
      }
      default: break;
    }
  }
}
