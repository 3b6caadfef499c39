// The utility's side of the driver link: the open device, the event
// semaphore the driver signals once per key event, the thread that reads the
// events and posts them to the event window as kWmKeyEvent, and the HID
// handle whose successful opening tells that the keyboard is ready.
//
// One CUSBDriver owns all of it. Its calls work from any thread (a download
// worker sends its commands through the session's link while the window
// thread asks for the firmware version); the keyboard commands
// (keyboard_commands.h) go through it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "common/window_ids.h"
#include "device/device_channel.h"
#include "device/driver_records.h"
#include "model/win_handles.h"

namespace q730x {

constexpr LONG kEventSemaphoreMaximum = 8000;
constexpr SIZE_T kEventThreadStack = 4096;
constexpr const wchar_t* kDriverWindowName = L"KavexQ460Drivers";
constexpr const wchar_t* kHidLibraryName = L"HidBridge.dll";

// OpenHidDevice of HidBridge.dll: eight 32-bit arguments, a handle or 0.
using OpenHidDeviceFunction = HANDLE(__cdecl*)(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                               DWORD);

struct DriverLinkShare;
struct EventThreadState;

// The driver link as the keyboard session holds it. It owns the hidden
// window "KavexQ460Drivers", the HID library and the HID handle, the device,
// the event semaphore and the event thread; starting it starts the event
// thread and stopping it (or destroying it) runs the stop sequence.
class CUSBDriver {
 public:
  CUSBDriver();
  ~CUSBDriver();
  CUSBDriver(const CUSBDriver&) = delete;
  CUSBDriver& operator=(const CUSBDriver&) = delete;

  // Sets the event window, creates the semaphore and the event thread, the
  // hidden window, and loads HidBridge.dll. True when the library and its
  // OpenHidDevice are there.
  bool StartLink(HWND eventWindow);
  // (Re)opens the HID handle; true when OpenHidDevice gave one.
  bool OpenHid();
  bool HidOpen() const { return hid_.valid(); }
  // Stop flag, one release, handles closed, window destroyed, CloseDriver,
  // HID handle closed and library unloaded. Safe to call twice.
  void StopLink();

  HWND window() const { return window_; }

  // Opens the device, sends it the configuration value 15, registers the
  // event semaphore and sends the one set-up request (kind 32). False (and
  // no device kept) when it is missing or refuses the registration.
  bool OpenDriver();
  // Unregisters and closes the device if it is open. Always true.
  bool CloseDriver();
  bool DriverOpen() const;
  // Control code 0x22240C with the 180-byte request and no output.
  bool SendRequest(const DriverRequest& request);
  // The same with the 180-byte record read back into request.
  bool SendReadBackRequest(DriverRequest& request);
  // A kind 32 set-up request (OpenDriver already sends one).
  bool SendSetupRequest();
  // One control call on the current device; false when the device is not open.
  bool DeviceControl(DWORD code, const void* input, DWORD inputLength, void* output, DWORD outputLength);

  // The event semaphore, or null before StartLink and after StopLink.
  HANDLE EventSemaphore() const { return semaphore_.get(); }
  // The event thread's handle while the link runs (to watch it end), or null.
  HANDLE EventThreadHandle() const { return thread_.get(); }

  // Held for one whole exchange with the keyboard (keyboard_commands.cpp).
  std::mutex& exchangeLock() { return exchangeLock_; }

 private:
  bool started_ = false;
  HWND window_ = nullptr;
  UniqueLibrary hidLibrary_;
  OpenHidDeviceFunction openHidDevice_ = nullptr;
  UniqueHandle hid_;
  // The device and the event window, shared with the event thread, which
  // may still be reading an event when the link goes.
  std::shared_ptr<DriverLinkShare> share_;
  UniqueHandle semaphore_;
  UniqueHandle thread_;
  std::shared_ptr<EventThreadState> threadState_;
  std::mutex exchangeLock_;
};

}  // namespace q730x
