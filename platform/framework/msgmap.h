// Message maps: each class that handles messages declares DECLARE_MESSAGE_MAP and
// lists its entries between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP. An entry holds
// the message (or command and notification code with a control ID range) and a
// small thunk that unpacks wParam and lParam and calls the handler through a
// member pointer of the exact signature, so a handler with a wrong signature
// does not compile. A map links to its base class's map; the first match from
// the most derived class wins.
#pragma once
#include "framework/fwdefs.h"

class CCmdTarget;

// Unpacks the message and calls one handler; returns the message result.
typedef LRESULT (*AFX_PMSG)(CCmdTarget* pTarget, UINT nMessage, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // window message, WM_COMMAND or WM_NOTIFY
  UINT nCode;                // control notification code (commands and notifications)
  UINT nID;                  // first control ID (0 for window messages)
  UINT nLastID;              // last control ID of the range
  const UINT* pnRegistered;  // registered message number (ON_REGISTERED_MESSAGE)
  AFX_PMSG pfn;              // null ends the map
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();  // null for the root of the chain
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Marks a registered-message entry; the number is read through pnRegistered.
#define FW_REGISTERED_MESSAGE 0xC000u
// Command notification code of menu and accelerator commands and button clicks.
#define CN_COMMAND 0
// The old single colour message: ON_WM_CTLCOLOR takes every WM_CTLCOLOR* message.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Framework private messages.
#define WM_COMMANDHELP 0x0365
#define WM_KICKIDLE 0x036A
#define WM_QUERY3DCONTROLS 0x036F

#define DECLARE_MESSAGE_MAP()                             \
 protected:                                               \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();   \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                           \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheBaseClass;                                                    \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                              \
  {0, 0, 0, 0, nullptr, nullptr}};                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
  return &messageMap;                                                                  \
  }

// A window-message entry whose thunk body sees `self` (the object), `w`, `l`, `msg`.
#define FW_MSG_ENTRY(message, ...)                                                       \
  {message, 0, 0, 0, nullptr,                                                            \
   [](CCmdTarget* t, UINT msg, WPARAM w, LPARAM l) -> LRESULT {                          \
     ThisClass* self = static_cast<ThisClass*>(t);                                       \
     (void)msg; (void)w; (void)l;                                                        \
     __VA_ARGS__                                                                         \
   }},

// Member pointers of fixed types: the handler must have exactly this signature.
#define FW_PMF(name, ...) using Pmf = __VA_ARGS__; Pmf pfn = &ThisClass::name;

#define ON_COMMAND(id, memberFxn)                                                         \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), nullptr,          \
   [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                                    \
     void (ThisClass::*pfn)() = &ThisClass::memberFxn;                                     \
     (static_cast<ThisClass*>(t)->*pfn)();                                                 \
     return 0;                                                                             \
   }},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                           \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr,      \
   [](CCmdTarget* t, UINT, WPARAM w, LPARAM) -> LRESULT {                                  \
     void (ThisClass::*pfn)(UINT) = &ThisClass::memberFxn;                                 \
     (static_cast<ThisClass*>(t)->*pfn)(LOWORD(w));                                        \
     return 0;                                                                             \
   }},
#define ON_CONTROL(code, id, memberFxn)                                                   \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),      \
   nullptr,                                                                                \
   [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                                    \
     void (ThisClass::*pfn)() = &ThisClass::memberFxn;                                     \
     (static_cast<ThisClass*>(t)->*pfn)();                                                 \
     return 0;                                                                             \
   }},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)

#define ON_NOTIFY(code, id, memberFxn)                                                    \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),       \
   nullptr,                                                                                \
   [](CCmdTarget* t, UINT, WPARAM, LPARAM l) -> LRESULT {                                  \
     void (ThisClass::*pfn)(NMHDR*, LRESULT*) = &ThisClass::memberFxn;                     \
     LRESULT result = 0;                                                                   \
     (static_cast<ThisClass*>(t)->*pfn)(reinterpret_cast<NMHDR*>(l), &result);             \
     return result;                                                                        \
   }},

#define ON_MESSAGE(message, memberFxn)                                                    \
  {static_cast<UINT>(message), 0, 0, 0, nullptr,                                           \
   [](CCmdTarget* t, UINT, WPARAM w, LPARAM l) -> LRESULT {                                \
     LRESULT (ThisClass::*pfn)(WPARAM, LPARAM) = &ThisClass::memberFxn;                    \
     return (static_cast<ThisClass*>(t)->*pfn)(w, l);                                      \
   }},
// nMessageVariable is a UINT holding the number RegisterWindowMessage returned.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                \
  {FW_REGISTERED_MESSAGE, 0, 0, 0, &nMessageVariable,                                      \
   [](CCmdTarget* t, UINT, WPARAM w, LPARAM l) -> LRESULT {                                \
     LRESULT (ThisClass::*pfn)(WPARAM, LPARAM) = &ThisClass::memberFxn;                    \
     return (static_cast<ThisClass*>(t)->*pfn)(w, l);                                      \
   }},

// Window messages with the standard handler names and signatures.
#define ON_WM_CREATE() \
  FW_MSG_ENTRY(WM_CREATE, FW_PMF(OnCreate, int (ThisClass::*)(LPCREATESTRUCT)) \
               return (self->*pfn)(reinterpret_cast<LPCREATESTRUCT>(l));)
#define ON_WM_DESTROY() \
  FW_MSG_ENTRY(WM_DESTROY, FW_PMF(OnDestroy, void (ThisClass::*)()) (self->*pfn)(); return 0;)
#define ON_WM_NCDESTROY() \
  FW_MSG_ENTRY(WM_NCDESTROY, FW_PMF(OnNcDestroy, void (ThisClass::*)()) (self->*pfn)(); return 0;)
#define ON_WM_CLOSE() \
  FW_MSG_ENTRY(WM_CLOSE, FW_PMF(OnClose, void (ThisClass::*)()) (self->*pfn)(); return 0;)
#define ON_WM_PAINT() \
  FW_MSG_ENTRY(WM_PAINT, FW_PMF(OnPaint, void (ThisClass::*)()) (self->*pfn)(); return 0;)
#define ON_WM_ERASEBKGND() \
  FW_MSG_ENTRY(WM_ERASEBKGND, FW_PMF(OnEraseBkgnd, BOOL (ThisClass::*)(CDC*)) \
               return (self->*pfn)(CDC::FromHandle(reinterpret_cast<HDC>(w)));)
#define ON_WM_CTLCOLOR()                                                                    \
  FW_MSG_ENTRY(WM_CTLCOLOR, FW_PMF(OnCtlColor, HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT))    \
               return reinterpret_cast<LRESULT>((self->*pfn)(                               \
                   CDC::FromHandle(reinterpret_cast<HDC>(w)),                               \
                   CWnd::FromHandle(reinterpret_cast<HWND>(l)), msg - WM_CTLCOLORMSGBOX));)
#define ON_WM_SIZE() \
  FW_MSG_ENTRY(WM_SIZE, FW_PMF(OnSize, void (ThisClass::*)(UINT, int, int)) \
               (self->*pfn)(static_cast<UINT>(w), static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))); return 0;)
#define ON_WM_TIMER() \
  FW_MSG_ENTRY(WM_TIMER, FW_PMF(OnTimer, void (ThisClass::*)(UINT_PTR)) (self->*pfn)(w); return 0;)
#define ON_WM_SETFOCUS() \
  FW_MSG_ENTRY(WM_SETFOCUS, FW_PMF(OnSetFocus, void (ThisClass::*)(CWnd*)) \
               (self->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(w))); return 0;)
#define ON_WM_KILLFOCUS() \
  FW_MSG_ENTRY(WM_KILLFOCUS, FW_PMF(OnKillFocus, void (ThisClass::*)(CWnd*)) \
               (self->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(w))); return 0;)
#define ON_WM_ACTIVATE()                                                                   \
  FW_MSG_ENTRY(WM_ACTIVATE, FW_PMF(OnActivate, void (ThisClass::*)(UINT, CWnd*, BOOL))     \
               (self->*pfn)(LOWORD(w), CWnd::FromHandle(reinterpret_cast<HWND>(l)), HIWORD(w) != 0); return 0;)
#define ON_WM_GETDLGCODE() \
  FW_MSG_ENTRY(WM_GETDLGCODE, FW_PMF(OnGetDlgCode, UINT (ThisClass::*)()) return (self->*pfn)();)
#define ON_WM_CONTEXTMENU()                                                                \
  FW_MSG_ENTRY(WM_CONTEXTMENU, FW_PMF(OnContextMenu, void (ThisClass::*)(CWnd*, CPoint))   \
               (self->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(w)), CPoint(l)); return 0;)
#define ON_WM_HELPINFO() \
  FW_MSG_ENTRY(WM_HELP, FW_PMF(OnHelpInfo, BOOL (ThisClass::*)(HELPINFO*)) \
               return (self->*pfn)(reinterpret_cast<HELPINFO*>(l));)
#define ON_WM_SYSCOMMAND() \
  FW_MSG_ENTRY(WM_SYSCOMMAND, FW_PMF(OnSysCommand, void (ThisClass::*)(UINT, LPARAM)) \
               (self->*pfn)(static_cast<UINT>(w), l); return 0;)
#define ON_WM_PALETTECHANGED() \
  FW_MSG_ENTRY(WM_PALETTECHANGED, FW_PMF(OnPaletteChanged, void (ThisClass::*)(CWnd*)) \
               (self->*pfn)(CWnd::FromHandle(reinterpret_cast<HWND>(w))); return 0;)
#define ON_WM_CANCELMODE() \
  FW_MSG_ENTRY(WM_CANCELMODE, FW_PMF(OnCancelMode, void (ThisClass::*)()) (self->*pfn)(); return 0;)

// Keys: (virtual key or character, repeat count, flags = the high word of lParam).
#define FW_KEY_ENTRY(message, name)                                                         \
  FW_MSG_ENTRY(message, FW_PMF(name, void (ThisClass::*)(UINT, UINT, UINT))                \
               (self->*pfn)(static_cast<UINT>(w), LOWORD(l), HIWORD(l)); return 0;)
#define ON_WM_KEYDOWN() FW_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() FW_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() FW_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() FW_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)

// Mouse: (key flags, point in client coordinates).
#define FW_MOUSE_ENTRY(message, name)                                                       \
  FW_MSG_ENTRY(message, FW_PMF(name, void (ThisClass::*)(UINT, CPoint))                    \
               (self->*pfn)(static_cast<UINT>(w), CPoint(l)); return 0;)
#define ON_WM_LBUTTONDOWN() FW_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() FW_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() FW_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() FW_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() FW_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() FW_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
