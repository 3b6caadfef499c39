#include "device/driver_link.h"

#include <atomic>
#include <utility>

#include "device/companion_library.h"

namespace q730x {

// The open device and where events go. Every call takes its own reference
// to the device, so closing the link while another thread is inside a call
// lets that call finish (or fail) instead of using a destroyed channel.
struct DriverLinkShare {
  std::mutex deviceMutex;
  std::shared_ptr<DeviceChannel> device;
  std::atomic<HWND> eventWindow{nullptr};

  std::shared_ptr<DeviceChannel> CurrentDevice() {
    std::lock_guard lock(deviceMutex);
    return device;
  }
  std::shared_ptr<DeviceChannel> TakeDevice() {
    std::lock_guard lock(deviceMutex);
    return std::exchange(device, nullptr);
  }
};

// What one event thread needs. The thread keeps its own handle to the
// semaphore, its own stop flag and its own reference to the link's share, so
// that the stop sequence may close the link's handle at once (the thread is
// never joined), the link may go while the thread still reads, and a later
// StartLink cannot revive a thread that was told to stop.
struct EventThreadState {
  std::atomic<bool> stop{false};
  UniqueHandle semaphore;
  std::shared_ptr<DriverLinkShare> link;
};

namespace {

DWORD WINAPI EventThread(void* parameter) {
  std::shared_ptr<EventThreadState> state(
      std::move(*static_cast<std::shared_ptr<EventThreadState>*>(parameter)));
  delete static_cast<std::shared_ptr<EventThreadState>*>(parameter);
  if (state->stop) return 0;
  // One record for every read: later reads pass in what the previous returned.
  DeviceEvent record = MakeEventRecord();
  for (;;) {
    if (WaitForSingleObject(state->semaphore.get(), INFINITE) != WAIT_OBJECT_0) return 0;
    // The stop sequence's own release wakes the thread only to end it.
    if (state->stop) return 0;
    if (std::shared_ptr<DeviceChannel> device = state->link->CurrentDevice()) {
      DWORD got = 0;
      if (device->Control(kIoctlReadEvent, record.bytes.data(), DeviceEvent::kSize,
                          record.bytes.data(), DeviceEvent::kSize, &got)) {
        if (HWND window = state->link->eventWindow.load())
          PostMessageW(window, kWmKeyEvent, static_cast<WPARAM>(record.word()), 0);
      }
    }
    if (state->stop) return 0;
  }
}

const wchar_t kDriverWindowClass[] = L"Q730XDriverLinkWindow";

bool RegisterDriverWindowClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kDriverWindowClass;
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

CUSBDriver::CUSBDriver() : share_(std::make_shared<DriverLinkShare>()) {}

CUSBDriver::~CUSBDriver() { StopLink(); }

bool CUSBDriver::DriverOpen() const { return share_->CurrentDevice() != nullptr; }

bool CUSBDriver::DeviceControl(DWORD code, const void* input, DWORD inputLength, void* output,
                               DWORD outputLength) {
  std::shared_ptr<DeviceChannel> device = share_->CurrentDevice();
  if (!device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  DWORD got = 0;
  return device->Control(code, input, inputLength, output, outputLength, &got);
}

bool CUSBDriver::SendRequest(const DriverRequest& request) {
  return DeviceControl(kIoctlRequest, request.bytes.data(), DriverRequest::kSize, nullptr, 0);
}

bool CUSBDriver::SendReadBackRequest(DriverRequest& request) {
  return DeviceControl(kIoctlRequest, request.bytes.data(), DriverRequest::kSize,
                       request.bytes.data(), DriverRequest::kSize);
}

bool CUSBDriver::SendSetupRequest() { return SendRequest(MakeSetupRequest()); }

bool CUSBDriver::OpenDriver() {
  CloseDriver();  // never two registrations from one link
  std::shared_ptr<DeviceChannel> device = OpenDeviceChannel();
  if (!device) return false;
  const DWORD value = kConfigureValue;
  device->Control(kIoctlConfigure, &value, sizeof value, nullptr, 0, nullptr);
  // Kernel handles have 32 significant bits, so the value fits the field.
  const auto semaphore = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(semaphore_.get()));
  const DriverRequest registration = MakeRegisterRequest(semaphore);
  if (!device->Control(kIoctlRequest, registration.bytes.data(), DriverRequest::kSize, nullptr, 0,
                       nullptr))
    return false;
  // The driver serves commands only after the set-up request; its answer
  // decides nothing here (the registration did), a refusal shows in the commands.
  const DriverRequest setup = MakeSetupRequest();
  device->Control(kIoctlRequest, setup.bytes.data(), DriverRequest::kSize, nullptr, 0, nullptr);
  std::lock_guard lock(share_->deviceMutex);
  share_->device = std::move(device);
  return true;
}

bool CUSBDriver::CloseDriver() {
  if (std::shared_ptr<DeviceChannel> device = share_->TakeDevice()) {
    const DriverRequest request = MakeUnregisterRequest();
    device->Control(kIoctlRequest, request.bytes.data(), DriverRequest::kSize, nullptr, 0, nullptr);
  }
  return true;
}

bool CUSBDriver::StartLink(HWND eventWindow) {
  if (started_) return hidLibrary_ && openHidDevice_;
  started_ = true;
  share_->eventWindow = eventWindow;

  semaphore_.reset(CreateSemaphoreW(nullptr, 0, kEventSemaphoreMaximum, nullptr));
  auto state = std::make_shared<EventThreadState>();
  state->link = share_;
  HANDLE own = nullptr;
  if (semaphore_ &&
      DuplicateHandle(GetCurrentProcess(), semaphore_.get(), GetCurrentProcess(), &own, 0, FALSE,
                      DUPLICATE_SAME_ACCESS)) {
    state->semaphore.reset(own);
    auto* parameter = new std::shared_ptr<EventThreadState>(state);
    thread_.reset(CreateThread(nullptr, kEventThreadStack, EventThread, parameter, 0, nullptr));
    if (thread_)
      threadState_ = state;
    else
      delete parameter;
  }

  if (RegisterDriverWindowClass()) {
    window_ = CreateWindowExW(0, kDriverWindowClass, kDriverWindowName, WS_POPUP, 1, 1, 1, 1,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  hidLibrary_ = LoadCompanionLibrary(kHidLibraryName);
  if (hidLibrary_) {
    openHidDevice_ = reinterpret_cast<OpenHidDeviceFunction>(
        reinterpret_cast<void*>(GetProcAddress(hidLibrary_.get(), "OpenHidDevice")));
  }
  return hidLibrary_ && openHidDevice_;
}

bool CUSBDriver::OpenHid() {
  hid_.reset();
  if (!openHidDevice_) return false;
  hid_.reset(openHidDevice_(0xFF01, 1, 0, 0, 0, 0, 1, 0x40000000));
  return hid_.valid();
}

void CUSBDriver::StopLink() {
  if (!started_) return;
  started_ = false;
  if (threadState_) threadState_->stop = true;
  share_->eventWindow = nullptr;
  if (semaphore_) ReleaseSemaphore(semaphore_.get(), 1, nullptr);
  semaphore_.reset();
  thread_.reset();
  threadState_.reset();
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  CloseDriver();
  hid_.reset();
  openHidDevice_ = nullptr;
  hidLibrary_.reset();
}

}  // namespace q730x
