// The main window's resources and class. The messages and commands it
// answers are in common/window_ids.h.
#pragma once

#include <windows.h>

#include "common/window_ids.h"

namespace q730x {

constexpr int kMainIconId = 128;
constexpr int kMainWindowTemplate = 102;
// The main window's own dialog class (named in its template), by which a
// second copy of the program finds the first whatever its title.
constexpr wchar_t kMainWindowClass[] = L"Q730XMainWindow";
constexpr int kWizardAboutTemplate = 100;

}  // namespace q730x
