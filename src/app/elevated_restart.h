// Starting the utility again with administrator rights, when the user asks
// for it in the box that tells him a change needs them (pages/rights_box.h).
// The new copy is started with the shell's "runas" verb, for which Windows
// asks for consent or an administrator's password, and is told on its
// command line which copy it replaces ("/replaces <process id>"). This copy
// ends only once the new one has started; the new one waits for it to end
// before it looks for a running copy, and then opens its window.
#pragma once

#include <windows.h>

namespace q730x {

// How long a new copy waits for the one it replaces to end.
constexpr DWORD kReplacedCopyWaitMs = 20000;

// Starts the new copy; true once it has started. False when the user
// declined or it could not be started (this copy then carries on).
bool StartCopyAsAdministrator(HWND owner);

// In a copy started so: waits until the copy it replaces has ended (at most
// kReplacedCopyWaitMs). True when the command line named one.
bool WaitForReplacedCopy();

}  // namespace q730x
