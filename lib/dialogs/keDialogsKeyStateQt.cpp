// The desktop's key-state query (DesktopKeyState of keSysUtilsKeys.h), part
// of the window code so that programs without windows link none of it.
//
// On an X display the state comes from the X server itself: the key map of
// keys that are down, the lock indicators and the pointer's buttons. libX11
// is loaded when first needed, so a program runs without it (it then uses
// the toolkit's state). Elsewhere (Wayland, the offscreen platform) the
// toolkit knows the modifier keys and the mouse buttons, but neither the
// sides of a modifier nor the other keys nor the lock states: Left and Right
// Shift both read as Shift, and keys it does not know read as up.
#include <QCoreApplication>
#include <QGuiApplication>

#include <dlfcn.h>

#include <cstdint>
#include <mutex>

#include "keSysUtilsKeys.h"

#if __has_include(<X11/XKBlib.h>)
#define KE_HAVE_X11_HEADERS 1
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#else
#define KE_HAVE_X11_HEADERS 0
#endif

namespace {

constexpr int16_t kDown = INT16_MIN;
constexpr int16_t kToggledOn = 1;

// A toolkit application of the window kind runs in this program.
bool HaveGuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// ---- Toolkit state ----

int16_t ToolkitKeyState(int32_t Key) {
  Qt::KeyboardModifier Modifier = Qt::NoModifier;
  Qt::MouseButton Button = Qt::NoButton;
  switch (Key) {
    case 1: Button = Qt::LeftButton; break;
    case 2: Button = Qt::RightButton; break;
    case 4: Button = Qt::MiddleButton; break;
    case 5: Button = Qt::XButton1; break;
    case 6: Button = Qt::XButton2; break;
    case 16: case 160: case 161: Modifier = Qt::ShiftModifier; break;
    case 17: case 162: case 163: Modifier = Qt::ControlModifier; break;
    case 18: case 164: case 165: Modifier = Qt::AltModifier; break;
    case 91: case 92: Modifier = Qt::MetaModifier; break;
    default: return 0;
  }
  if (Button != Qt::NoButton) return (QGuiApplication::mouseButtons() & Button) ? kDown : 0;
  return (QGuiApplication::queryKeyboardModifiers() & Modifier) ? kDown : 0;
}

#if KE_HAVE_X11_HEADERS

// ---- X keyboard state ----

// Virtual-key codes and the X key symbols of the keys that send them.
struct TKeyMapping {
  uint8_t Key;
  KeySym Syms[2];
};

constexpr TKeyMapping kKeyMappings[] = {
    {8, {XK_BackSpace}}, {9, {XK_Tab}}, {12, {XK_Clear}}, {13, {XK_Return, XK_KP_Enter}},
    {16, {XK_Shift_L, XK_Shift_R}}, {17, {XK_Control_L, XK_Control_R}}, {18, {XK_Alt_L, XK_Alt_R}},
    {19, {XK_Pause}}, {20, {XK_Caps_Lock}}, {27, {XK_Escape}}, {32, {XK_space}},
    {33, {XK_Prior}}, {34, {XK_Next}}, {35, {XK_End}}, {36, {XK_Home}},
    {37, {XK_Left}}, {38, {XK_Up}}, {39, {XK_Right}}, {40, {XK_Down}},
    {41, {XK_Select}}, {42, {XK_Print}}, {43, {XK_Execute}}, {44, {XK_Print}},
    {45, {XK_Insert}}, {46, {XK_Delete}}, {47, {XK_Help}},
    {91, {XK_Super_L}}, {92, {XK_Super_R}}, {93, {XK_Menu}},
    {106, {XK_KP_Multiply}}, {107, {XK_KP_Add}}, {108, {XK_KP_Separator}},
    {109, {XK_KP_Subtract}}, {110, {XK_KP_Decimal}}, {111, {XK_KP_Divide}},
    {144, {XK_Num_Lock}}, {145, {XK_Scroll_Lock}},
    {160, {XK_Shift_L}}, {161, {XK_Shift_R}}, {162, {XK_Control_L}}, {163, {XK_Control_R}},
    {164, {XK_Alt_L}}, {165, {XK_Alt_R, XK_ISO_Level3_Shift}},
    {186, {XK_semicolon}}, {187, {XK_equal}}, {188, {XK_comma}}, {189, {XK_minus}},
    {190, {XK_period}}, {191, {XK_slash}}, {192, {XK_grave}}, {219, {XK_bracketleft}},
    {220, {XK_backslash}}, {221, {XK_bracketright}}, {222, {XK_apostrophe}}, {226, {XK_less}},
};

// The key symbols of Key; false for a code that no key sends.
bool SymsOf(int32_t Key, KeySym (&Syms)[2]) {
  Syms[0] = Syms[1] = NoSymbol;
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) {
    Syms[0] = Key >= 'A' ? XK_a + (Key - 'A') : XK_0 + (Key - '0');
    return true;
  }
  if (Key >= 96 && Key <= 105) {
    Syms[0] = XK_KP_0 + (Key - 96);
    return true;
  }
  if (Key >= 112 && Key <= 135) {
    Syms[0] = XK_F1 + (Key - 112);
    return true;
  }
  for (const TKeyMapping& M : kKeyMappings) {
    if (M.Key == Key) {
      Syms[0] = M.Syms[0];
      Syms[1] = M.Syms[1];
      return true;
    }
  }
  return false;
}

// The names of the lock indicators.
const char* IndicatorOf(int32_t Key) {
  switch (Key) {
    case 20: return "Caps Lock";
    case 144: return "Num Lock";
    case 145: return "Scroll Lock";
  }
  return nullptr;
}

// libX11, loaded at run time, with its own connection to the display.
class TXKeyboard {
 public:
  // The connection, or nullptr when there is no X display or no libX11.
  static TXKeyboard* Get() {
    static std::once_flag Once;
    static TXKeyboard* Instance = nullptr;
    std::call_once(Once, [] {
      auto* K = new TXKeyboard;  // kept for the life of the program
      if (K->Open()) {
        Instance = K;
      } else {
        delete K;
      }
    });
    return Instance;
  }

  int16_t State(int32_t Key) {
    if (Key == 1 || Key == 2 || Key == 4) {
      Window Root = 0, Child = 0;
      int RX = 0, RY = 0, WX = 0, WY = 0;
      unsigned Mask = 0;
      if (!FQueryPointer(FDisplay, FDefaultRootWindow(FDisplay), &Root, &Child, &RX, &RY, &WX, &WY, &Mask))
        return 0;
      const unsigned Bit = Key == 1 ? Button1Mask : Key == 2 ? Button3Mask : Button2Mask;
      return (Mask & Bit) ? kDown : 0;
    }
    int16_t State = 0;
    KeySym Syms[2];
    if (SymsOf(Key, Syms)) {
      char Map[32] = {};
      FQueryKeymap(FDisplay, Map);
      for (KeySym S : Syms) {
        if (S == NoSymbol) continue;
        const KeyCode Code = FKeysymToKeycode(FDisplay, S);
        if (Code != 0 && (static_cast<unsigned char>(Map[Code >> 3]) >> (Code & 7)) & 1) State = kDown;
      }
    }
    if (const char* Name = IndicatorOf(Key)) {
      Bool Lit = False;
      int Index = 0;
      Bool Real = False;
      XkbIndicatorMapRec IndicatorMap{};
      const Atom A = FInternAtom(FDisplay, Name, False);
      if (A != None && FGetNamedIndicator(FDisplay, A, &Index, &Lit, &IndicatorMap, &Real) && Lit)
        State |= kToggledOn;
    }
    return State;
  }

 private:
  template <class F>
  bool Load(F& Fn, const char* Name) {
    Fn = reinterpret_cast<F>(dlsym(FLib, Name));
    return Fn != nullptr;
  }

  bool Open() {
    FLib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!FLib) return false;
    Display* (*OpenDisplay)(const char*) = nullptr;
    if (!Load(OpenDisplay, "XOpenDisplay") || !Load(FQueryKeymap, "XQueryKeymap") ||
        !Load(FKeysymToKeycode, "XKeysymToKeycode") || !Load(FDefaultRootWindow, "XDefaultRootWindow") ||
        !Load(FQueryPointer, "XQueryPointer") || !Load(FInternAtom, "XInternAtom") ||
        !Load(FGetNamedIndicator, "XkbGetNamedIndicator")) {
      dlclose(FLib);
      return false;
    }
    FDisplay = OpenDisplay(nullptr);  // the display that DISPLAY names
    if (!FDisplay) {
      dlclose(FLib);
      return false;
    }
    return true;
  }

  void* FLib = nullptr;
  Display* FDisplay = nullptr;
  int (*FQueryKeymap)(Display*, char*) = nullptr;
  KeyCode (*FKeysymToKeycode)(Display*, KeySym) = nullptr;
  Window (*FDefaultRootWindow)(Display*) = nullptr;
  Bool (*FQueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*) = nullptr;
  Atom (*FInternAtom)(Display*, const char*, Bool) = nullptr;
  Bool (*FGetNamedIndicator)(Display*, Atom, int*, Bool*, XkbIndicatorMapPtr, Bool*) = nullptr;
};

// The X state is read when the program runs on an X display: a toolkit on
// its X platform, or no toolkit and a display that opens.
TXKeyboard* XKeyboard() {
  if (HaveGuiApp() && QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  return TXKeyboard::Get();
}

#endif

}  // namespace

int16_t DesktopKeyState(int32_t Key) {
  if (Key < 0 || Key > 255) return 0;
#if KE_HAVE_X11_HEADERS
  if (TXKeyboard* X = XKeyboard()) return X->State(Key);
#endif
  return HaveGuiApp() ? ToolkitKeyState(Key) : 0;
}
