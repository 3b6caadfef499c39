// The profile store: five profiles and the program-wide values in the
// registry under HKEY_LOCAL_MACHINE\Software\KAVEX\Q730X, with a copy of each
// profile in ProgramFolder() + "profile\N.cfg" (N = profile index + 1).
// Loads fill a ProfileBuffers value (profile_buffers.h) that the caller owns,
// and saves write one; the store keeps nothing of its own.
// Everything is read with read rights only, which a standard user has too;
// the writes need an administrator and say when they were refused.
#pragma once

#include <string>

#include "model/profile_buffers.h"
#include "model/store_write.h"

namespace q730x {

// Registry paths under HKEY_LOCAL_MACHINE.
extern const wchar_t kStoreRootPath[];  // Software\KAVEX\Q730X
std::wstring ProfileKeyPath(int profile);  // Software\KAVEX\Q730X\Profile\<profile>
std::wstring ProfileFolder();              // ProgramFolder() + "profile\"
std::wstring ProfileFilePath(int profile);  // ProfileFolder() + "<profile + 1>.cfg"

// Creates every missing profile key with the factory matrix and default
// settings. Existing keys are left unchanged.
void CreateMissingProfiles();

// Mirrors profiles between the registry and the profile files at start-up:
// a complete file wins over the registry; a missing or short file is written
// from the registry. A file that cannot be read for another reason is left
// alone.
void SyncProfileFiles();

// Fills the KeyMatrix, AuxInfo, MacroUse and ConfigInfo of into from profile
// n (0..4). Values that are missing or of the wrong type or size are replaced
// by their defaults and written back (where the rights allow). A profile key
// that is missing is created with the factory keys and no texts; its settings
// get the default report rate and an empty text, and MacroUse is left as it was.
void LoadProfile(int n, ProfileBuffers& into);

// Fills the same values from profile n without writing anything, with read
// access only: a missing or damaged value reads as its default. False (with
// the reason as the last error, and into unchanged) when the profile's key
// does not open.
bool ReadProfile(int n, ProfileBuffers& into);

// Writes the KeyMatrix, AuxInfo and ConfigInfo of profile to profile n and
// its MacroUse to the root, as they are; a profile key that vanished is
// created again. A root that has to be created gets a MacroUse of zeros. Not
// done when any of them was not written.
StoreWrite SaveProfile(int n, const ProfileBuffers& profile);

// Whether profile n can be saved now, in the registry and in its file: opens
// its key and the root with the rights SaveProfile writes with and makes a
// file in the profile folder, writing nothing that stays. A profile whose key
// or folder is missing counts as savable (the save makes them).
StoreWrite ProbeProfileSave(int n);

// Writes profile n's file from what the registry holds; n = -1 writes all five.
void ExportProfileFiles(int n);

// ProCfg: returns whether the value was read; otherwise links is unchanged.
bool LoadProgramLinks(ProgramLinks& links);
StoreWrite SaveProgramLinks(const ProgramLinks& links);

// nCurFile: returns whether the value was read; otherwise nCurFile is
// unchanged. A stored index outside 0..4 reads as 0.
bool LoadCurrentIndex(std::int32_t& nCurFile);
StoreWrite SaveCurrentIndex(std::int32_t nCurFile);

}  // namespace q730x
