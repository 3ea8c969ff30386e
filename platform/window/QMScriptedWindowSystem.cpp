/*
 * Keeps each window as an SWindow record owned by windows_ and uses the record's address as its
 * HWND, so Find maps a handle back by scanning that list. The window calls change the record at
 * once and append one word to calls, while the Push methods queue SItem records that Poll hands
 * out first in, first out. Each record holds two placements: facts is what Query reports, and
 * normal is the placement Restore returns to, which Move, Resize and Poll keep current. Destroyed
 * records move to destroyed_, so their addresses stay taken.
 */
#include "platform/window/QMScriptedWindowSystem.h"

#include <algorithm>

struct CQMScriptedWindowSystem::SWindow {
  SQMWindowFacts facts;
  SQMWindowFacts normal;  // placement to come back to from minimised/maximised/full screen
  // Kept apart from facts: only creation and SetFullscreen change it, so Restore, which copies
  // normal over facts, leaves full screen as it was.
  bool fullscreen = false;
  // Only the caller's pointer is kept; the image itself is not owned here.
  const SQMIconImage* icon = nullptr;
  std::string title;
};

CQMScriptedWindowSystem::CQMScriptedWindowSystem() = default;
CQMScriptedWindowSystem::~CQMScriptedWindowSystem() = default;

// Only live windows are searched, so a destroyed or unknown handle gives null and the calls below
// ignore it.
CQMScriptedWindowSystem::SWindow* CQMScriptedWindowSystem::Find(HWND hwnd) const {
  for (auto& w : windows_) {
    if (reinterpret_cast<HWND>(w.get()) == hwnd) return w.get();
  }
  return nullptr;
}

void CQMScriptedWindowSystem::PushMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SItem item;
  item.event.kind = SQMRawEvent::QMRAW_MESSAGE;
  item.event.msg.hwnd = hwnd;
  item.event.msg.message = message;
  item.event.msg.wParam = wParam;
  item.event.msg.lParam = lParam;
  script_.push_back(item);
}

void CQMScriptedWindowSystem::PushWindowChange(HWND hwnd, const SQMWindowFacts& facts) {
  SItem item;
  item.event.kind = SQMRawEvent::QMRAW_WINDOWCHANGED;
  item.event.msg.hwnd = hwnd;
  // The new facts are applied when Poll takes this item out, not when it is pushed.
  item.setsFacts = true;
  item.facts = facts;
  script_.push_back(item);
}

void CQMScriptedWindowSystem::PushExpose(HWND hwnd) {
  SItem item;
  item.event.kind = SQMRawEvent::QMRAW_EXPOSED;
  item.event.msg.hwnd = hwnd;
  script_.push_back(item);
}

// One message is queued per matching icon, carrying the icon's callback message, the id as wParam
// and the mouse message as lParam; with no matching icon, for instance after TrayAdd failed,
// nothing is queued.
void CQMScriptedWindowSystem::PushTrayClick(HWND hwnd, UINT id, UINT mouseMessage) {
  for (const auto& t : trayIcons) {
    if (t.hwnd == hwnd && t.id == id) PushMessage(hwnd, t.callback, id, mouseMessage);
  }
}

// Find's result is used unchecked, so the handle must belong to a live window.
SQMWindowFacts& CQMScriptedWindowSystem::Facts(HWND hwnd) { return Find(hwnd)->facts; }

// Gives the newest live window; once that one is destroyed, the one before it.
HWND CQMScriptedWindowSystem::LastWindow() const {
  return windows_.empty() ? nullptr : reinterpret_cast<HWND>(windows_.back().get());
}

bool CQMScriptedWindowSystem::Fullscreen(HWND hwnd) const {
  SWindow* w = Find(hwnd);
  return w && w->fullscreen;
}

const SQMIconImage* CQMScriptedWindowSystem::Icon(HWND hwnd) const {
  SWindow* w = Find(hwnd);
  return w ? w->icon : nullptr;
}

std::string CQMScriptedWindowSystem::Title(HWND hwnd) const {
  SWindow* w = Find(hwnd);
  return w ? w->title : std::string();
}

HWND CQMScriptedWindowSystem::CreateNativeWindow(const char* utf8Title, bool fullscreen, int x,
                                                 int y, int width, int height) {
  // Recorded even when creation is made to fail.
  calls.push_back("Create");
  if (failCreate) return nullptr;
  auto w = std::make_unique<SWindow>();
  w->title = utf8Title;
  w->fullscreen = fullscreen;
  // CW_USEDEFAULT places the window at 40,30. For example, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600
  // gives facts 40,30 at 800x600, and normal starts as a copy of that.
  w->facts.x = x == CW_USEDEFAULT ? 40 : x;
  w->facts.y = y == CW_USEDEFAULT ? 30 : y;
  w->facts.width = width;
  w->facts.height = height;
  w->normal = w->facts;
  windows_.push_back(std::move(w));
  return LastWindow();
}

void CQMScriptedWindowSystem::DestroyNativeWindow(HWND hwnd) {
  calls.push_back("Destroy");
  // Kept, not freed, so a later window never gets the same handle.
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [hwnd](const auto& w) { return reinterpret_cast<HWND>(w.get()) == hwnd; });
  // An unknown handle is ignored, though "Destroy" has already been recorded.
  if (it == windows_.end()) return;
  destroyed_.push_back(std::move(*it));
  windows_.erase(it);
}

void CQMScriptedWindowSystem::SetIcon(HWND hwnd, const SQMIconImage* icon) {
  if (SWindow* w = Find(hwnd)) w->icon = icon;
}

void CQMScriptedWindowSystem::Hide(HWND hwnd) {
  calls.push_back("Hide");
  if (SWindow* w = Find(hwnd)) {
    w->facts.visible = false;
    // Hiding also drops focus, while Show gives focus back only when activate is set.
    w->facts.focused = false;
  }
}

void CQMScriptedWindowSystem::Show(HWND hwnd, bool activate) {
  calls.push_back("Show");
  if (SWindow* w = Find(hwnd)) {
    w->facts.visible = true;
    if (activate) w->facts.focused = true;
  }
}

void CQMScriptedWindowSystem::Minimize(HWND hwnd) {
  calls.push_back("Minimize");
  if (SWindow* w = Find(hwnd)) {
    w->facts.minimized = true;
    // Position and size stay as they are; Restore later brings back normal.
    w->facts.focused = false;
  }
}

void CQMScriptedWindowSystem::Maximize(HWND hwnd) {
  calls.push_back("Maximize");
  if (SWindow* w = Find(hwnd)) {
    w->facts.minimized = false;
    w->facts.maximized = true;
    // Fills from the origin with maximizedWidth by maximizedHeight (1280x1000 unless a test
    // changes them), and normal is left alone for Restore.
    w->facts.x = w->facts.y = 0;
    w->facts.width = maximizedWidth;
    w->facts.height = maximizedHeight;
  }
}

void CQMScriptedWindowSystem::Restore(HWND hwnd) {
  calls.push_back("Restore");
  if (SWindow* w = Find(hwnd)) {
    // Placement and the minimised and maximised flags come from normal, but visibility and focus
    // keep their present values, because normal's copies of them date from whenever it was last
    // set.
    const bool visible = w->facts.visible, focused = w->facts.focused;
    w->facts = w->normal;
    w->facts.visible = visible;
    w->facts.focused = focused;
  }
}

void CQMScriptedWindowSystem::SetFullscreen(HWND hwnd, bool fullscreen) {
  calls.push_back(fullscreen ? "Fullscreen" : "Windowed");
  if (SWindow* w = Find(hwnd)) w->fullscreen = fullscreen;
}

void CQMScriptedWindowSystem::Move(HWND hwnd, int x, int y) {
  calls.push_back("Move");
  if (SWindow* w = Find(hwnd)) {
    // normal always takes the new position, but facts only does so while the window is neither
    // maximised nor minimised. For example, a window maximised at 0,0 and then moved to 100,50
    // still reports 0,0 until Restore, which gives 100,50.
    w->normal.x = x;
    w->normal.y = y;
    if (!w->facts.maximized && !w->facts.minimized) {
      w->facts.x = x;
      w->facts.y = y;
    }
  }
}

void CQMScriptedWindowSystem::Resize(HWND hwnd, int width, int height) {
  calls.push_back("Resize");
  if (SWindow* w = Find(hwnd)) {
    w->normal.width = width;
    w->normal.height = height;
    if (!w->facts.maximized && !w->facts.minimized) {
      w->facts.width = width;
      w->facts.height = height;
    }
  }
}

SQMWindowFacts CQMScriptedWindowSystem::Query(HWND hwnd) {
  SWindow* w = Find(hwnd);
  // An unknown handle gives default-constructed facts.
  return w ? w->facts : SQMWindowFacts{};
}

// Every window gets the same size; the handle is not used.
void CQMScriptedWindowSystem::MaximizedSize(HWND, int* width, int* height) {
  *width = maximizedWidth;
  *height = maximizedHeight;
}

bool CQMScriptedWindowSystem::Poll(SQMRawEvent* event) {
  if (script_.empty()) return false;
  SItem item = script_.front();
  script_.pop_front();
  // The scripted facts replace the window's before the event is handed out. normal follows only
  // when they are neither minimised nor maximised, so a scripted maximise keeps the earlier
  // placement for a later Restore.
  if (item.setsFacts) {
    if (SWindow* w = Find(item.event.msg.hwnd)) {
      w->facts = item.facts;
      if (!item.facts.minimized && !item.facts.maximized) w->normal = item.facts;
    }
  }
  *event = item.event;
  return true;
}

void CQMScriptedWindowSystem::ShowMessageBox(const char* utf8Text, const char* utf8Caption,
                                             UINT kind) {
  // The box is only recorded and returns at once; nothing is added to calls.
  boxes.push_back(SBox{utf8Text, utf8Caption, kind});
}

bool CQMScriptedWindowSystem::TrayAdd(HWND hwnd, UINT id, UINT callback, const SQMIconImage* icon) {
  calls.push_back("TrayAdd");
  // Without trayManager the add fails, though "TrayAdd" is still recorded.
  if (!trayManager) return false;
  // Nothing checks for duplicates: a second add with the same hwnd and id makes a second entry,
  // which TraySetIcon and TrayDelete then handle together and PushTrayClick answers with a second
  // message.
  trayIcons.push_back(STrayIcon{hwnd, id, callback, icon});
  return true;
}

void CQMScriptedWindowSystem::TraySetIcon(HWND hwnd, UINT id, const SQMIconImage* icon) {
  for (auto& t : trayIcons) {
    if (t.hwnd == hwnd && t.id == id) t.icon = icon;
  }
}

void CQMScriptedWindowSystem::TrayDelete(HWND hwnd, UINT id) {
  calls.push_back("TrayDelete");
  trayIcons.erase(std::remove_if(trayIcons.begin(), trayIcons.end(),
                                 [&](const STrayIcon& t) { return t.hwnd == hwnd && t.id == id; }),
                  trayIcons.end());
}
