#include "device/keyboard_commands.h"

#include <algorithm>
#include <mutex>

#include "device/precise_wait.h"

namespace q730x {

namespace {

// The link's exchange lock is held for one whole exchange with the keyboard:
// a query with its read back, a write command with all its chunks, a
// set-interval command. The keyboard drops a data transfer when another
// command comes in before its last chunk, and keeps one reply for whoever
// reads it back, so a firmware or interval query from the interface thread
// waits for the block the download has in flight (at most one matrix write,
// about 0.4 s) instead of breaking it.

// Sends a query command and reads its reply; the reply counts only when it
// echoes the command byte (another command may have come in between).
bool Query(CUSBDriver& link, std::uint8_t code, DeviceCommand& reply) {
  if (!link.DriverOpen()) return false;
  std::lock_guard exchange(link.exchangeLock());
  TimerResolutionScope resolution;
  if (!SendCommand(link, MakeQueryCommand(code))) return false;
  WaitAtLeast(kWaitAfterCommandMs);
  if (!link.DriverOpen()) return false;
  DeviceCommand answer{};
  if (!ReadCommand(link, answer)) return false;
  if (answer[0] != code) return false;
  reply = answer;
  return true;
}

// A write command followed by its data.
bool WriteBlock(CUSBDriver& link, const DeviceCommand& command, const std::uint8_t* data, std::size_t length) {
  if (!link.DriverOpen()) return false;
  std::lock_guard exchange(link.exchangeLock());
  TimerResolutionScope resolution;
  if (!SendCommand(link, command)) return false;
  WaitAtLeast(kWaitAfterCommandMs);
  return WriteChunks(link, data, length);
}

}  // namespace

bool SendCommand(CUSBDriver& link, const DeviceCommand& command) {
  if (!link.DriverOpen()) return false;
  return link.SendRequest(MakeCommandRequest(command.data(), DIR_TO_KEYBOARD));
}

bool ReadCommand(CUSBDriver& link, DeviceCommand& reply) {
  if (!link.DriverOpen()) return false;
  DriverRequest request = MakeCommandRequest(nullptr, DIR_READ_BACK);
  if (!link.SendReadBackRequest(request)) return false;
  std::copy_n(request.data(), reply.size(), reply.begin());
  return true;
}

bool WriteChunks(CUSBDriver& link, const std::uint8_t* data, std::size_t length) {
  if (!link.DriverOpen()) return false;
  if (!data || length % kChunkBytes != 0) return false;
  TimerResolutionScope resolution;
  for (std::size_t offset = 0; offset < length; offset += kChunkBytes) {
    WaitAtLeast(kWaitBeforeChunkMs);
    if (!link.SendRequest(MakeChunkRequest(data + offset))) return false;
  }
  return true;
}

bool SetReportInterval(CUSBDriver& link, std::uint8_t intervalMs) {
  std::lock_guard exchange(link.exchangeLock());
  return SendCommand(link, MakeSetReportIntervalCommand(intervalMs));
}

bool ReadFirmwareVersion(CUSBDriver& link, FirmwareVersion& version) {
  DeviceCommand reply{};
  if (!Query(link, CMD_READ_FIRMWARE_VERSION, reply)) return false;
  version = {reply[1], reply[2]};
  return true;
}

bool ReadReportInterval(CUSBDriver& link, std::uint32_t& intervalMs) {
  DeviceCommand reply{};
  if (!Query(link, CMD_READ_REPORT_INTERVAL, reply)) return false;
  intervalMs = reply[1];
  return true;
}

bool WriteKeyMatrix(CUSBDriver& link, const KeyMatrix& matrix) {
  return WriteBlock(link, MakeWriteKeyMatrixCommand(), matrix.bytes(), kKeyMatrixBytes);
}

bool WriteMacroSlot(CUSBDriver& link, unsigned slot, const std::uint8_t* image) {
  if (!image || slot > kHighestMacroSlot) return false;
  return WriteBlock(link, MakeWriteMacroSlotCommand(static_cast<std::uint8_t>(slot)), image,
                    kMacroImageBytes);
}

}  // namespace q730x
