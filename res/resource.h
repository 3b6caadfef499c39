// The identifiers of the utility's resources: its icons, embedded pictures,
// dialog templates and the controls the templates hold, and the main
// window's dialog class. The resource compiler reads it (q730x.rc), and so do
// the program, the gallery and the tests; only #defines above, so that the
// resource compiler understands all of it.
#pragma once

// Icons: the program's own (also the tray icon's), and the tray menu's.
#define IDI_MAIN 128
#define IDI_MENU_OPEN 145
#define IDI_MENU_EXIT 147
#define IDI_MENU_ABOUT 174

// Embedded pictures. Each skinned window has a normal picture (also its
// background and shape) and one for the hovered and the pressed look of its
// buttons; the update prompt uses its hovered picture for both.
#define IDB_MAIN_NORMAL 135
#define IDB_MAIN_HOVER 137
#define IDB_MAIN_PRESSED 138
#define IDB_KEYBOARD_NORMAL 151
#define IDB_KEYBOARD_HOVER 153
#define IDB_KEYBOARD_PRESSED 154
#define IDB_MACROS_NORMAL 155
#define IDB_MACROS_HOVER 156
#define IDB_MACROS_PRESSED 157
#define IDB_RATE_NORMAL 165
#define IDB_RATE_HOVER 163
#define IDB_RATE_PRESSED 164
#define IDB_ABOUT_NORMAL 170
#define IDB_ABOUT_HOVER 168
#define IDB_ABOUT_PRESSED 169
#define IDB_PROMPT_NORMAL 171
#define IDB_PROMPT_HOVER 172
// The skinned scroll bars' parts (163 x 54: 18-pixel cells).
#define IDB_SCROLL_PARTS 176
// Each of these pictures is embedded at the other scales too, as PNG data
// (RCDATA) under its identifier plus this step times the scale's place in
// kPictureScales below; the art generator lists them (scaled_pictures.rc).
#define IDB_SCALED_STEP 1000

// Dialog templates.
#define IDD_PLAIN_ABOUT 100
#define IDD_MAIN 102
#define IDD_MESSAGE_BOX 130
#define IDD_KEYBOARD_PAGE 131
#define IDD_MACRO_MANAGER 132
#define IDD_NOTICE_BOX 134
#define IDD_KEY_SETTING 139
#define IDD_BASE_FUNCTION 140
#define IDD_ADVANCED_FUNCTION 141
#define IDD_KEY_COMBINATION 142
#define IDD_MACRO_ASSIGNMENT 143
#define IDD_PROGRESS_BOX 149
#define IDD_REPORT_RATE 161
#define IDD_ABOUT 166
#define IDD_UPDATE_PROMPT 167

// Controls of the templates.
#define IDC_PROFILE_TEXT 1000  // keyboard page: the profile's text field
#define IDC_MACRO_REPEAT 1001  // macro manager: the repeat count
#define IDC_MACRO_VALUE 1002   // macro manager: the selected step's value

// The main window's own dialog class, named in its template, by which a
// second copy of the program and the burn tool find it whatever its title.
#define MAIN_WINDOW_CLASS "Q730XMainWindow"

#ifndef RC_INVOKED

#include "common/all_distinct.h"

namespace q730x {

inline constexpr wchar_t kMainWindowClass[] = L"" MAIN_WINDOW_CLASS;

namespace resource_ids {

// Identifiers differ among the resources of one type.
inline constexpr int kIcons[] = {IDI_MAIN, IDI_MENU_OPEN, IDI_MENU_EXIT, IDI_MENU_ABOUT};
inline constexpr int kBitmaps[] = {
    IDB_MAIN_NORMAL, IDB_MAIN_HOVER, IDB_MAIN_PRESSED, IDB_KEYBOARD_NORMAL, IDB_KEYBOARD_HOVER,
    IDB_KEYBOARD_PRESSED, IDB_MACROS_NORMAL, IDB_MACROS_HOVER, IDB_MACROS_PRESSED, IDB_RATE_NORMAL,
    IDB_RATE_HOVER, IDB_RATE_PRESSED, IDB_ABOUT_NORMAL, IDB_ABOUT_HOVER, IDB_ABOUT_PRESSED,
    IDB_PROMPT_NORMAL, IDB_PROMPT_HOVER, IDB_SCROLL_PARTS};
inline constexpr int kDialogs[] = {
    IDD_PLAIN_ABOUT, IDD_MAIN, IDD_MESSAGE_BOX, IDD_KEYBOARD_PAGE, IDD_MACRO_MANAGER,
    IDD_NOTICE_BOX, IDD_KEY_SETTING, IDD_BASE_FUNCTION, IDD_ADVANCED_FUNCTION, IDD_KEY_COMBINATION,
    IDD_MACRO_ASSIGNMENT, IDD_PROGRESS_BOX, IDD_REPORT_RATE, IDD_ABOUT, IDD_UPDATE_PROMPT};
static_assert(AllDistinct(kIcons), "two icons share an identifier");
static_assert(AllDistinct(kBitmaps), "two embedded pictures share an identifier");
static_assert(AllDistinct(kDialogs), "two dialog templates share an identifier");

}  // namespace resource_ids

// The scales every picture is drawn at, in percent: those Windows offers
// for a display (96 DPI is 100 %).
inline constexpr int kPictureScales[] = {100, 125, 150, 175, 200, 250};
inline constexpr int kPictureScaleCount = int(sizeof kPictureScales / sizeof kPictureScales[0]);
// The identifier of embedded picture `id` at kPictureScales[step] (step > 0).
constexpr int ScaledPictureId(int id, int step) { return id + step * IDB_SCALED_STEP; }
static_assert([] {
  for (int id : resource_ids::kBitmaps)
    if (id <= 0 || id >= IDB_SCALED_STEP) return false;
  return true;
}(), "an embedded picture's identifier would meet another picture's at another scale");
static_assert(ScaledPictureId(IDB_SCROLL_PARTS, kPictureScaleCount - 1) < 0x8000,
              "scaled identifiers stay in the range of resource numbers");

}  // namespace q730x

#endif  // RC_INVOKED
