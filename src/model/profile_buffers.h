// The profile buffers as one value: the profile being shown and edited, the
// store-wide macro use and program links, and the current index, named as
// the store names them. The keyboard session owns the program's one copy and
// the pages edit it through the session; the profile store loads into such a
// value and saves from one, and tools and tests make their own.
#pragma once

#include <cstdint>

#include "model/key_code.h"
#include "model/profile_data.h"

namespace q730x {

struct ProfileBuffers {
  q730x::KeyMatrix KeyMatrix{};          // the profile being shown and edited
  q730x::KeyMatrix LastAppliedMatrix{};  // KeyMatrix as last loaded or downloaded
  AuxInfoTable AuxInfo{};
  MacroUseTable MacroUse{};
  q730x::ConfigInfo ConfigInfo{};
  ProgramLinks ProCfg{};
  std::int32_t nCurFile = 0;  // 0..4: the profile last downloaded
};

// The profile's row of MacroUse (profile 0..4).
inline std::uint32_t* MacroUseOf(ProfileBuffers& buffers, int profile) {
  return buffers.MacroUse.data() + std::size_t(profile) * kMatrixPositions;
}
inline const std::uint32_t* MacroUseOf(const ProfileBuffers& buffers, int profile) {
  return buffers.MacroUse.data() + std::size_t(profile) * kMatrixPositions;
}

}  // namespace q730x
