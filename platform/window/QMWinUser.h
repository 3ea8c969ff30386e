// Window, message-queue, keyboard, message-box, icon and notification-area
// calls, with the other platform's names and codes.
//
// Differences a caller can notice:
// - Borders are zero: window and client rectangles have the same size, and
//   AdjustWindowRectEx leaves the rectangle as it is.
// - A full-screen (WS_POPUP) window reports a 640 x 480 client area and mouse
//   positions mapped into it, whatever the desktop's size.
// - WM_SIZE, WM_MOVE and WM_ACTIVATE (with WM_KILLFOCUS after a deactivation)
//   are sent from inside ShowWindow, SetWindowPos and SetWindowLongA. Hiding
//   or minimising always deactivates, even with no window manager.
// - WM_PAINT, WM_SIZE/WM_MOVE after user moves, WM_EXITSIZEMOVE (once a burst
//   of them has settled) and focus changes made by the window manager are
//   queued and arrive through PeekMessageA.
// - One thread only; the message queue is the process's.
#pragma once

#include "platform/window/QMWinTypes.h"

// Window classes: bookkeeping; the procedure, icon and style are kept.
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Fails while a window of the class exists, or when the class is unknown.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE hInstance);

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE hInstance,
                     void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG GetWindowLongA(HWND hwnd, int index);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
HWND GetActiveWindow();

// Message queue.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR name);
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, MSG* msg);

// Keyboard: bit 15 = down now, bit 0 = pressed since the previous query of
// this key. Key-downs are recorded as the queue takes them from the system,
// so a tap shorter than the caller's polling interval still shows in bit 0.
SHORT GetAsyncKeyState(int vk);

// Texts are Windows-1252 bytes. With no display the box goes to stderr.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Icons are compiled into the program and found by resource id.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR name);
HANDLE LoadImageA(HINSTANCE hInstance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
BOOL DestroyIcon(HICON icon);
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);

// Notification area. With a tray manager the icon is docked there; without
// one NIM_ADD still succeeds and hiding the window minimises it instead, and
// the window manager's restore of it is reported as a left click on the icon.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);
