#include "pages/program_links.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "model/profile_buffers.h"
#include "model/win_handles.h"

namespace q730x {

namespace {

std::wstring LinkName(int profile) {
  const std::u16string_view program = buffers::ProCfg[profile].Program();
  return std::wstring(program.begin(), program.end());
}

}  // namespace

std::wstring FileNamePart(std::wstring_view path) {
  const std::size_t slash = path.rfind(L'\\');
  return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

bool LinkedAlready(std::wstring_view name, int current) {
  if (name.empty()) return false;
  for (int i = 0; i < kProfileCount; ++i) {
    if (i == current) continue;
    const std::wstring link = FileNamePart(LinkName(i));
    // Whole names, letter case ignored, as the file system compares them.
    if (CompareStringOrdinal(link.data(), int(link.size()), name.data(), int(name.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

std::optional<int> ProfileLinkedTo(std::wstring_view program, int current) {
  for (int i = 0; i < kProfileCount; ++i) {
    if (buffers::ProCfg[i].enabled == 0) continue;
    const std::wstring link = LinkName(i);
    if (link.empty()) continue;
    if (FileNamePart(link) == program && i != current) return i;
  }
  return std::nullopt;
}

bool AnyLinkEnabled() {
  for (const ProgramLink& link : buffers::ProCfg)
    if (link.enabled != 0) return true;
  return false;
}

namespace {

// The base name of the main module of a process, as the module name was;
// empty when it cannot be read.
std::wstring ProgramNameOf(DWORD processId) {
  // Only the limited query right: anti-cheat drivers refuse their games'
  // memory (PROCESS_VM_READ) to every other program, but not their names.
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  std::wstring path(32768, L'\0');  // a program may lie deeper than MAX_PATH
  DWORD length = DWORD(path.size());
  if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length) || length == 0) return {};
  path.resize(length);
  return path.substr(path.find_last_of(L"\\/") + 1);
}

// A Store app's window is a child of a frame window that belongs to
// ApplicationFrameHost.exe; the program the user sees is the process of the
// frame's child that belongs to another process. 0 when there is none (a
// frame still starting, or a suspended app).
DWORD HostedAppProcess(HWND frame, DWORD frameProcess) {
  struct Search {
    DWORD frameProcess;
    DWORD found;
  } search{frameProcess, 0};
  EnumChildWindows(
      frame,
      [](HWND child, LPARAM context) -> BOOL {
        Search& s = *reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(child, &owner);
        if (owner == 0 || owner == s.frameProcess) return TRUE;
        s.found = owner;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::wstring ForegroundProgramName() {
  const std::wstring unknown = L"Unknow";
  HWND foreground = GetForegroundWindow();
  if (!foreground) return unknown;
  DWORD processId = 0;
  GetWindowThreadProcessId(foreground, &processId);
  std::wstring name = ProgramNameOf(processId);
  if (name.empty()) return unknown;
  static constexpr std::wstring_view kFrameHost = L"ApplicationFrameHost.exe";
  if (CompareStringOrdinal(name.data(), int(name.size()), kFrameHost.data(), int(kFrameHost.size()),
                           TRUE) == CSTR_EQUAL)
    if (const DWORD app = HostedAppProcess(foreground, processId))
      if (std::wstring appName = ProgramNameOf(app); !appName.empty()) return appName;
  return name;
}

}  // namespace q730x
