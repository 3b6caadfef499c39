// The scale of the display a window is shown on, and the utility's design
// sizes made for it. Every rectangle, font and metric of the utility is
// designed at 96 DPI (100 %); a window shown at another scale gets each of
// them scaled, and its pictures drawn for that scale (scaled_pictures.h).
#pragma once

#include <windows.h>

namespace q730x {

inline constexpr UINT kDesignDpi = USER_DEFAULT_SCREEN_DPI;  // 96

// The DPI `window` is shown at: GetDpiForWindow where the system has it
// (Windows 10 1607 and later), else the system DPI; never 0.
UINT WindowDpi(HWND window);
// The DPI of the system (the primary display's, for programs that are not
// aware of each monitor's); never 0.
UINT SystemDpi();

// A design length at `dpi`, rounded to the nearest pixel (halves away from
// zero, as the art generator rounds a picture's size).
int ScaleToDpi(int design, UINT dpi);
// A design rectangle at `dpi`: each edge is scaled on its own, so that
// rectangles that meet in the design still meet.
RECT ScaleToDpi(const RECT& design, UINT dpi);
POINT ScaleToDpi(POINT design, UINT dpi);
// A point of a window at `dpi` in design units, for hit tests against the
// design rectangles (rounded down, so a pixel belongs to one design unit).
POINT ScaleToDesign(POINT atDpi, UINT dpi);

// GetSystemMetrics for `dpi`: GetSystemMetricsForDpi where the system has it,
// else the system's value scaled from the system DPI.
int SystemMetricForDpi(int index, UINT dpi);

}  // namespace q730x
