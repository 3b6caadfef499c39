#include "skin/display_scale.h"

namespace q730x {

namespace {

// The per-monitor functions arrived with Windows 10 1607; the utility also
// runs where they are missing, so they are looked up once by name.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : kDesignDpi;
}

UINT WindowDpi(HWND window) {
  static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (forWindow && window)
    if (const UINT dpi = forWindow(window)) return dpi;
  return SystemDpi();
}

int ScaleToDpi(int design, UINT dpi) { return MulDiv(design, int(dpi), int(kDesignDpi)); }

RECT ScaleToDpi(const RECT& design, UINT dpi) {
  return {ScaleToDpi(int(design.left), dpi), ScaleToDpi(int(design.top), dpi),
          ScaleToDpi(int(design.right), dpi), ScaleToDpi(int(design.bottom), dpi)};
}

POINT ScaleToDpi(POINT design, UINT dpi) {
  return {ScaleToDpi(int(design.x), dpi), ScaleToDpi(int(design.y), dpi)};
}

POINT ScaleToDesign(POINT atDpi, UINT dpi) {
  const auto down = [dpi](LONG v) {
    const long long scaled = static_cast<long long>(v) * kDesignDpi;
    const long long d = dpi ? dpi : kDesignDpi;
    return LONG(scaled >= 0 ? scaled / d : -((-scaled + d - 1) / d));
  };
  return {down(atDpi.x), down(atDpi.y)};
}

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto forDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), int(dpi), int(SystemDpi()));
}

}  // namespace q730x
