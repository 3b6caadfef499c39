// The firmware burn tool, started so that its end is seen: a tool that ends
// without its last word (kWmFirmwareDone, kWmFirmwareFailed) would otherwise
// leave the update running for ever, and the tray icon deaf with it.
#pragma once

#include <windows.h>

#include <string>

#include "common/window_ids.h"

namespace q730x {

// Starts tool with "-KAVEX" through the shell, and watches its process on a
// thread of its own, which posts kWmBurnToolEnded to mainWindow when the
// process has ended. False when it does not start.
bool StartWatchedBurnTool(const std::wstring& tool, HWND mainWindow);

}  // namespace q730x
