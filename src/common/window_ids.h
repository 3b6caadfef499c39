// How the utility's windows, its companions and the tests address one another:
// the private window messages, the timers, the tray menu's commands and the
// fixed window titles. Each is defined here once and nowhere else. Plain
// numbers and texts, without <windows.h>, so that every program of the tree
// (the utility, the companions, the tools and the tests) spells them alike.
//
// Their values are fixed: other programs send some of the messages (a second
// copy of the utility, the firmware burn tool, the key hook library, the
// shell), and the titles are how open windows are found.
#pragma once

#include <cstddef>

#include "common/all_distinct.h"

namespace q730x {

// The private message ranges as <windows.h> defines them (WM_USER, WM_APP;
// checked against it in the window layer). Registered messages begin at 0xC000.
inline constexpr unsigned kWmUser = 0x400;
inline constexpr unsigned kWmApp = 0x8000;
inline constexpr unsigned kWmRegisteredFirst = 0xC000;

// ---- Messages to the main window ------------------------------------------

// From the tray icon (and a second copy of the utility): lParam, the mouse message.
inline constexpr unsigned kWmTrayCallback = 0x600;
inline constexpr unsigned kWmAppExit = 0x700;
inline constexpr unsigned kWmHideMain = 0x706;
inline constexpr unsigned kWmOpenMain = 0x707;
// From the firmware burn tool (and the keyboard page for the first one):
// wParam 1 shows the progress box; lParam, the position.
inline constexpr unsigned kWmFirmwareProgress = 0x70A;
inline constexpr unsigned kWmFirmwareDone = 0x70B;
inline constexpr unsigned kWmFirmwareFailed = 0x70C;
// The burn tool's process has ended; lParam, its exit code. Comes after
// every message the tool posted.
inline constexpr unsigned kWmBurnToolEnded = kWmApp + 0x70E;

// ---- Messages to the keyboard page ----------------------------------------

// From the update prompt: download the new firmware and burn it.
inline constexpr unsigned kWmFirmwareDownload = 0x708;
// The firmware image is in place: start the burn tool.
inline constexpr unsigned kWmStartBurnTool = 0x709;
// From the firmware download worker when the burn tool cannot start: wParam,
// the FirmwareDownloadResult (failed or rejected).
inline constexpr unsigned kWmFirmwareNotReady = kWmApp + 0x70F;

// ---- Messages to the keyboard session's window ----------------------------

// A download's result; wParam, the profile index it was started for.
inline constexpr unsigned kWmDownloadDone = 0x703;
inline constexpr unsigned kWmDownloadFailed = 0x704;
// A key event from the driver link's event thread; wParam, the event word.
inline constexpr unsigned kWmKeyEvent = 0x7EB;
// From the desktop-shell worker: a key's launch was refused.
inline constexpr unsigned kWmLaunchRefused = kWmApp + 0x26;

// ---- Messages to dialogs and controls -------------------------------------

// To the progress box (from the window thread or a download worker): wParam,
// the new position (signed 32 bits); answers 1.
inline constexpr unsigned kWmProgress = 0x42B;
// To the about dialog from the update check: wParam, the UpdateOutcome.
inline constexpr unsigned kWmUpdateCheckResult = 0x801;
// From the key hook library (KeyTap.dll) to the window it reports to:
// wParam, the virtual key; lParam, the low-level flags (key_tap_binding.h).
inline constexpr unsigned kWmKeyTapReport = 0x40A;
// From a bitmap button with mouse report on to its parent: wParam
// WM_LBUTTONDOWN or WM_LBUTTONUP, lParam the button's window.
inline constexpr unsigned kWmMouseReport = 0x70D;
// To a scroll frame when its control's own bars were laid out: wParam
// nonzero if the vertical bar shows, lParam nonzero if it is on the left.
inline constexpr unsigned kWmScrollRelayout = 0x464;
// From a list box to its notification target: wParam, the list's control id;
// lParam, the entry under the pointer (-1 for none), or the renamed entry.
inline constexpr unsigned kWmListSelection = 0x465;
inline constexpr unsigned kWmListEditDone = 0x470;
// To the macro assignment page: fill the list again (no parameters).
inline constexpr unsigned kWmRefillMacroList = 0x486;

// ---- Messages the tests' own windows use ----------------------------------

inline constexpr unsigned kWmTestCounted = kWmUser + 7;
inline constexpr unsigned kWmTestDeferred = kWmUser + 9;

// ---- Timers, by the window they run on ------------------------------------

// The main window.
inline constexpr unsigned kHidRetryTimer = 20;
inline constexpr unsigned kTrayRetryTimer = 21;
// The keyboard session's window.
inline constexpr unsigned kProgramLinkTimer = 18;
inline constexpr unsigned kDriverOpenTimer = 19;
inline constexpr unsigned kRateRejoinTimer = 21;
// A skinned scroll bar: the first repeat of a held arrow or page area, then the rest.
inline constexpr unsigned kScrollFirstRepeatTimer = 200;
inline constexpr unsigned kScrollRepeatTimer = 100;
// A scroll frame: the bars catch up with scrolling they did not see.
inline constexpr unsigned kScrollSyncTimer = 100;

// ---- Commands of the main window ------------------------------------------

// WM_COMMAND identifiers of the tray menu's items.
inline constexpr unsigned kCommandOpen = 0x6000;
inline constexpr unsigned kCommandExit = 0x6001;
inline constexpr unsigned kCommandAbout = 0x6002;
// The hidden system command (WM_SYSCOMMAND, low four bits ignored) that
// shows the plain about box.
inline constexpr unsigned kSysCommandPlainAbout = 0x10;
// The tray icon's identifier, as the shell knows it.
inline constexpr unsigned kTrayIconId = 128;

// ---- Fixed window titles ---------------------------------------------------

// The message box and the update prompt.
inline constexpr wchar_t kInfoBoxTitle[] = L"Info Box";
inline constexpr wchar_t kNoticeBoxTitle[] = L"Notice Box";
inline constexpr wchar_t kProgressBoxTitle[] = L"ProgressDlg.";
inline constexpr wchar_t kAboutBoxTitle[] = L"About Box";
inline constexpr wchar_t kSettingDialogTitle[] = L"KavexQ730XSetting";
inline constexpr wchar_t kBaseFunctionPageTitle[] = L"KavexQ730XKbBaseDlg";
inline constexpr wchar_t kAdvancedFunctionPageTitle[] = L"KavexQ730XKbAdvanceDlg";
inline constexpr wchar_t kKeyCombinationPageTitle[] = L"KavexQ730XKbSingleCombDlg";
inline constexpr wchar_t kMacroAssignmentPageTitle[] = L"KavexQ730XKbMacrosetDlg";
inline constexpr wchar_t kKeyboardPageTitle[] = L"KavexQ730XKeyboardConfig";
inline constexpr wchar_t kMacroManagerTitle[] = L"KavexQ730XMacroManager";
// Titles the main window's close sequence also looks for, though no window
// of the program carries them (its pages close with the main window).
inline constexpr wchar_t kKeyboardConfigCloseTitle[] = L"KavexQ730XKbConfig";
inline constexpr wchar_t kMacroManagerCloseTitle[] = L"KavexQ730XKbMacroManager";

// ---- What must differ ------------------------------------------------------

namespace window_ids {

// Private messages: never one of the system's, nor one of the dialog
// manager's own (DM_GETDEFID, DM_SETDEFID, DM_REPOSITION: WM_USER to
// WM_USER + 2), since most windows of the utility are dialogs.
template <std::size_t N>
constexpr bool AllPrivate(const unsigned (&numbers)[N]) {
  for (unsigned n : numbers)
    if (n <= kWmUser + 2 || n >= kWmRegisteredFirst) return false;
  return true;
}

// All messages differ, whichever window they go to: several windows hear
// from more than one sender (the main window from the shell, the burn tool
// and the pages), and one rule for all leaves no pair to overlook.
inline constexpr unsigned kMessages[] = {
    kWmTrayCallback, kWmAppExit, kWmHideMain, kWmOpenMain, kWmFirmwareProgress, kWmFirmwareDone,
    kWmFirmwareFailed, kWmBurnToolEnded, kWmFirmwareDownload, kWmStartBurnTool,
    kWmFirmwareNotReady, kWmDownloadDone, kWmDownloadFailed, kWmKeyEvent, kWmLaunchRefused,
    kWmProgress, kWmUpdateCheckResult, kWmKeyTapReport, kWmMouseReport, kWmScrollRelayout,
    kWmListSelection, kWmListEditDone, kWmRefillMacroList, kWmTestCounted, kWmTestDeferred};
static_assert(AllDistinct(kMessages), "two window messages share a number");
static_assert(AllPrivate(kMessages), "a window message is outside the private ranges");

// Timers differ among those of one window.
inline constexpr unsigned kMainWindowTimers[] = {kHidRetryTimer, kTrayRetryTimer};
inline constexpr unsigned kSessionTimers[] = {kProgramLinkTimer, kDriverOpenTimer, kRateRejoinTimer};
inline constexpr unsigned kScrollBarTimers[] = {kScrollFirstRepeatTimer, kScrollRepeatTimer};
static_assert(AllDistinct(kMainWindowTimers), "two timers of the main window share a number");
static_assert(AllDistinct(kSessionTimers), "two timers of the session's window share a number");
static_assert(AllDistinct(kScrollBarTimers), "two timers of a scroll bar share a number");

inline constexpr unsigned kCommands[] = {kCommandOpen, kCommandExit, kCommandAbout};
static_assert(AllDistinct(kCommands), "two tray menu commands share a number");

}  // namespace window_ids

}  // namespace q730x
