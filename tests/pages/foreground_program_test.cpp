// The program a link compares with is the one the user sees in front, also
// for a Store app, whose window sits inside a frame of ApplicationFrameHost.exe
// (played here by a copy of Notepad under that name).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "model/win_handles.h"
#include "pages/program_links.h"
#include "window_driver.h"

namespace q730x {
namespace {

std::wstring OwnProgramName() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return FileNamePart(path);
}

class FrameHost {
 public:
  FrameHost() {
    wchar_t system[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    GetTempPathW(MAX_PATH, temp);
    program_ = std::wstring(temp) + L"ApplicationFrameHost.exe";
    if (!CopyFileW((std::wstring(system) + L"\\notepad.exe").c_str(), program_.c_str(), FALSE)) return;
    std::wstring commandLine = L"\"" + program_ + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
      return;
    CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    frame_ = test::WaitForVisible(L"Untitled - Notepad");
  }
  ~FrameHost() {
    if (process_) {
      TerminateProcess(process_.get(), 0);
      WaitForSingleObject(process_.get(), 5000);
    }
    DeleteFileW(program_.c_str());
  }
  HWND frame() const { return frame_; }
  bool ToFront() const {
    SetForegroundWindow(frame_);
    return test::Eventually([this] { return GetForegroundWindow() == frame_; }, 5000);
  }

 private:
  std::wstring program_;
  UniqueHandle process_;
  HWND frame_ = nullptr;
};

TEST(ForegroundProgramTest, AStoreAppIsTheProgramInsideItsFrameNotTheFrameHost) {
  FrameHost host;
  ASSERT_TRUE(host.frame());
  ASSERT_TRUE(host.ToFront());
  // A frame with no app of another process inside (still starting) is itself.
  EXPECT_EQ(ForegroundProgramName(), L"ApplicationFrameHost.exe");

  // The app's window: a child of the frame that belongs to this process.
  HWND app = CreateWindowExW(0, L"STATIC", L"app", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, host.frame(), nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(app);
  ASSERT_TRUE(host.ToFront());
  EXPECT_EQ(ForegroundProgramName(), OwnProgramName());
  DestroyWindow(app);
  EXPECT_EQ(ForegroundProgramName(), L"ApplicationFrameHost.exe");
}

}  // namespace
}  // namespace q730x
