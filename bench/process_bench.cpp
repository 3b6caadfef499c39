// The utility as a process against the barest tray program (bare_tray.exe),
// in the same run: the time from the start to the notification-area icon,
// the private memory while hidden (never opened) and with both pages opened,
// and the time from the exit request to the process being gone. Under Wine
// the icon's arrival is seen from outside by asking the shell to change
// nothing about it, which it accepts only for an icon it holds.
// Run: build/test-session.sh start; build/wine-run.sh build/bench-bin/process_bench.exe [FOLDER...]
// Each FOLDER is another build's program folder (a copy of a dist folder
// with another Q730X.exe, say): its utility is measured in the same rounds,
// alternately with this build's, so that two versions compare in one run.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "common/window_ids.h"
#include "resource.h"
#include "virtual_keyboard_instance.h"

namespace {

using q730x::bench::Median;

// Whether the shell holds the icon `id` of `window`: a change that changes
// nothing is accepted only for an icon it has. This holds however the shell
// shows its icons (under Wine: windows of their own, or inside its tray
// window, depending on the desktop).
bool HasTrayIcon(HWND window, UINT id) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

struct Run {
  double toIconMs = 0, hiddenMb = 0, privateMb = 0, exitMs = 0;
};

double PrivateMb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX memory{};
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  // Wine leaves PrivateUsage at 0; its commit charge is the same figure there.
  return double(memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage) / 1048576.0;
}

// Every window of the thread that owns `main`, children included.
int WindowsOfThread(HWND main) {
  int count = 0;
  const auto countTop = [](HWND top, LPARAM c) -> BOOL {
    ++*reinterpret_cast<int*>(c);
    EnumChildWindows(top, [](HWND, LPARAM n) -> BOOL { return ++*reinterpret_cast<int*>(n), TRUE; }, c);
    return TRUE;
  };
  EnumThreadWindows(GetWindowThreadProcessId(main, nullptr), countTop, LPARAM(&count));
  return count;
}

// Starts exe, waits for one more tray icon, measures the private memory of
// the process as it settles hidden, lets opened() run, measures it again,
// asks it to end with closeRequest and waits for the process.
template <typename Opened>
bool Measure(const std::wstring& exe, const wchar_t* windowClass, UINT iconId, UINT closeRequest, Opened opened,
             Run& run, const std::wstring& arguments = L"") {
  std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const double start = Now();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  HWND window = nullptr;
  while (Now() - start < 30000) {
    if (!window) window = FindWindowW(windowClass, nullptr);
    if (window && HasTrayIcon(window, iconId)) break;
    Sleep(1);
  }
  run.toIconMs = Now() - start;
  if (!window || !HasTrayIcon(window, iconId)) {
    TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return false;
  }
  Sleep(500);
  run.hiddenMb = PrivateMb(info.hProcess);
  opened(window);
  Sleep(500);
  run.privateMb = PrivateMb(info.hProcess);
  const double exitStart = Now();
  PostMessageW(window, closeRequest, 0, 0);
  WaitForSingleObject(info.hProcess, 30000);
  run.exitMs = Now() - exitStart;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

// Clicks a button of the main window by the point it covers.
void Click(HWND main, POINT at) {
  if (HWND button = ChildWindowFromPoint(main, at); button && button != main)
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(button));
}

// The figures of one program over the rounds.
struct Series {
  std::wstring exe;
  std::vector<double> icon, hidden, memory, exit;
  void Add(const Run& run) {
    icon.push_back(run.toIconMs), hidden.push_back(run.hiddenMb), memory.push_back(run.privateMb);
    exit.push_back(run.exitMs);
  }
};

}  // namespace

int main() {
  q730x::test::VirtualKeyboardInstance keyboard;
  if (!keyboard.Start("process-bench")) {
    std::fprintf(stderr, "cannot start the virtual keyboard\n");
    return 1;
  }
  // Builds from before the administrators' switches found the virtual
  // keyboard through these variables, which their processes inherit.
  SetEnvironmentVariableW(L"Q730X_DEVICE", L"virtual");
  SetEnvironmentVariableW(L"Q730X_VKB_PIPE", keyboard.pipe().c_str());
  std::vector<Series> utilities(1);
  utilities[0].exe = q730x::test::DistFolder() + L"Q730X.exe";
  int argumentCount = 0;
  if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount)) {
    for (int i = 1; i < argumentCount; ++i) {
      std::wstring folder = arguments[i];
      if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
      utilities.emplace_back().exe = folder + L"Q730X.exe";
    }
    LocalFree(arguments);
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring bare = self;
  bare = bare.substr(0, bare.find_last_of(L'\\') + 1) + L"bare_tray.exe";

  constexpr int kRuns = 5;
  Series plain, many;
  int windows = 0;
  const auto openBothPages = [&windows](HWND main) {
    PostMessageW(main, q730x::kWmOpenMain, 0, 0);  // open, as the tray icon does
    Sleep(500);
    Click(main, {105, 72});  // the macro page
    Sleep(500);
    Click(main, {62, 72});   // the keyboard page
    Sleep(100);
    windows = WindowsOfThread(main);
  };
  for (int i = 0; i < kRuns; ++i) {
    Run b;
    if (!Measure(bare, L"Q730XBareTray", 1, WM_CLOSE, [](HWND) {}, b)) return std::fprintf(stderr, "bare_tray failed\n"), 1;
    plain.Add(b);
    for (Series& utility : utilities) {
      Run u;
      if (!Measure(utility.exe, q730x::kMainWindowClass, q730x::kTrayIconId, q730x::kWmAppExit, openBothPages, u))
        return std::fprintf(stderr, "the utility %ls failed\n", utility.exe.c_str()), 1;
      utility.Add(u);
    }
    // The bare program again, with as many windows as the utility has.
    Run m;
    if (!Measure(bare, L"Q730XBareTray", 1, WM_CLOSE, [](HWND) {}, m, std::to_wstring(windows)))
      return std::fprintf(stderr, "bare_tray with windows failed\n"), 1;
    many.Add(m);
  }
  const double bi = Median(plain.icon), bh = Median(plain.hidden), be = Median(plain.exit);
  std::printf("medians of %d runs, utility against bare_tray.exe in the same run\n", kRuns);
  for (const Series& utility : utilities) {
    if (utilities.size() > 1) std::printf("%ls\n", utility.exe.c_str());
    const double ui = Median(utility.icon), uh = Median(utility.hidden), um = Median(utility.memory);
    const double ue = Median(utility.exit);
    const auto [fastest, slowest] = std::minmax_element(utility.icon.begin(), utility.icon.end());
    std::printf("start to tray icon      utility %7.1f ms   bare %7.1f ms   ratio %.2f (target <= 2); utility's "
                "runs %.1f to %.1f ms\n", ui, bi, ui / bi, *fastest, *slowest);
    std::printf("private memory hidden   utility %7.1f MB   bare %7.1f MB   ratio %.2f (target <= 1.5)\n", uh, bh,
                uh / bh);
    std::printf("  both pages opened     utility %7.1f MB   (target <= 10 MB)\n", um);
    std::printf("exit to process gone    utility %7.1f ms   bare %7.1f ms   ratio %.2f (target <= 1.5)\n", ue, be,
                ue / be);
  }
  const double mi = Median(many.icon), me = Median(many.exit);
  std::printf("bare_tray.exe with the utility's %d windows (plain child buttons): start to icon %.1f ms (ratio %.2f "
              "to bare), exit %.1f ms (ratio %.2f)\n", windows, mi, mi / bi, me, me / be);
  return 0;
}
