#include "app/elevated_restart.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "model/win_handles.h"

namespace q730x {

namespace {

constexpr wchar_t kReplacesSwitch[] = L"/replaces";

void Say(const std::wstring& text) { OutputDebugStringW((L"Q730X: " + text + L"\n").c_str()); }

}  // namespace

bool StartCopyAsAdministrator(HWND owner) {
  wchar_t program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring parameters = std::wstring(kReplacesSwitch) + L" " + std::to_wstring(GetCurrentProcessId());
  SHELLEXECUTEINFOW start{};
  start.cbSize = sizeof start;
  // The process handle says that it started; no asynchronous work of the
  // shell may be left behind, since this process ends right after.
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  start.hwnd = owner;
  start.lpVerb = L"runas";
  start.lpFile = program;
  start.lpParameters = parameters.c_str();
  start.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&start)) {
    const DWORD error = GetLastError();
    // ERROR_CANCELLED: the user declined; he has seen the prompt.
    Say(error == ERROR_CANCELLED ? L"the restart as administrator was declined"
                                 : L"the utility could not be started as administrator (error " +
                                       std::to_wstring(error) + L")");
    return false;
  }
  const UniqueHandle started(start.hProcess);
  return started.valid();
}

bool WaitForReplacedCopy() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return false;
  DWORD replaced = 0;
  for (int i = 1; i + 1 < count; ++i)
    if (_wcsicmp(arguments[i], kReplacesSwitch) == 0) replaced = DWORD(std::wcstoul(arguments[i + 1], nullptr, 10));
  LocalFree(arguments);
  if (replaced == 0) return false;
  // Only waited for: an identifier that names another process (or none)
  // costs at most the wait.
  if (const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, replaced)); process.valid())
    if (WaitForSingleObject(process.get(), kReplacedCopyWaitMs) == WAIT_TIMEOUT)
      Say(L"the copy this one replaces has not ended; it is left to run");
  return true;
}

}  // namespace q730x
