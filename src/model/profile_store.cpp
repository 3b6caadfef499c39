#include "model/profile_store.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/file_io.h"
#include "model/program_folder.h"
#include "model/registry_values.h"

namespace q730x {

const wchar_t kStoreRootPath[] = L"Software\\KAVEX\\Q730X";

namespace {

constexpr wchar_t kMatrixValue[] = L"Matrix";
constexpr wchar_t kAuxInfoValue[] = L"AuxInfo";
constexpr wchar_t kMacroUseCountValue[] = L"MacroUseCount";
constexpr wchar_t kConfigInfoValue[] = L"ConfigInfo";
constexpr wchar_t kMacroUseValue[] = L"MacroUse";
constexpr wchar_t kProCfgValue[] = L"ProCfg";
constexpr wchar_t kCurrentIndexValue[] = L"nCurFile";

bool ValidProfile(int n) { return n >= 0 && n < kProfileCount; }

UniqueRegKey ReadRoot() { return OpenStoreKeyForReading(HKEY_LOCAL_MACHINE, kStoreRootPath); }
UniqueRegKey ReadProfileKey(int n) { return OpenStoreKeyForReading(HKEY_LOCAL_MACHINE, ProfileKeyPath(n)); }

// A key to write repairs into, opened for writing on the first repair: a
// user without the rights still reads the store, and the repair is then only
// in memory.
class RepairKey {
 public:
  explicit RepairKey(std::wstring path) : path_(std::move(path)) {}
  void Write(const wchar_t* name, const void* data, std::size_t size) {
    if (!tried_) key_ = OpenStoreKey(HKEY_LOCAL_MACHINE, path_), tried_ = true;
    WriteBinary(key_.get(), name, data, size);
  }

 private:
  std::wstring path_;
  UniqueRegKey key_;
  bool tried_ = false;
};

// What is wrong with a stored value that did not read as good, for the report.
std::wstring StoredValueFault(HKEY key, const wchar_t* name) {
  DWORD type = 0, size = 0;
  if (!key || RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return L"is missing";
  if (type != REG_BINARY) return L"has type " + std::to_wstring(type) + L" instead of binary";
  return L"is " + std::to_wstring(size) + L" bytes long";
}

// Reports a value that was replaced by its default when it was loaded.
void ReportRepair(HKEY key, const std::wstring& where, const wchar_t* name) {
  ReportToDebugger(where + L" " + name + L" " + StoredValueFault(key, name) + L"; its default was stored instead");
}
UniqueRegKey CreateRoot(LSTATUS* status = nullptr) {
  return CreateStoreKey(HKEY_LOCAL_MACHINE, kStoreRootPath, status);
}

StoreWrite WriteOutcome(LSTATUS status) {
  return status == ERROR_SUCCESS ? StoreWrite::Done() : StoreWrite::Failed(DWORD(status));
}

// The bytes of profile n's file as the registry holds them. A section whose
// value is missing or damaged gets its default; the 120-byte MacroUseCount
// section takes the start of the (normally longer) value.
std::vector<std::uint8_t> ProfileImageFromRegistry(int n) {
  std::vector<std::uint8_t> image(kProfileFileBytes, 0);
  std::memcpy(image.data() + kFileMatrixOffset, DefaultMatrix.bytes(), kMatrixBytes);
  const ConfigInfo defaults = ConfigInfo::Defaults();
  std::memcpy(image.data() + kFileConfigInfoOffset, &defaults, kConfigInfoBytes);

  const UniqueRegKey key = ReadProfileKey(n);
  if (!key) return image;
  ReadFixedBinary(key.get(), kMatrixValue, image.data() + kFileMatrixOffset, kMatrixBytes);
  ReadFixedBinary(key.get(), kAuxInfoValue, image.data() + kFileAuxInfoOffset, kAuxInfoBytes);
  ReadFixedBinary(key.get(), kConfigInfoValue, image.data() + kFileConfigInfoOffset,
                  kConfigInfoBytes);
  std::vector<std::uint8_t> useCount;
  DWORD type = 0;
  if (ReadWholeValue(key.get(), kMacroUseCountValue, useCount, type) && type == REG_BINARY)
    std::copy_n(useCount.begin(), std::min(useCount.size(), kFileMacroUseCountBytes),
                image.begin() + kFileMacroUseCountOffset);
  return image;
}

void WriteProfileFile(int n, const std::vector<std::uint8_t>& image) {
  const std::wstring path = ProfileFilePath(n);
  unsigned long error = 0;
  if (!WriteFileReplacing(path, image.data(), image.size(), &error))
    ReportToDebugger(L"cannot write the profile file " + path + L" (error " +
                     std::to_wstring(error) + L")");
}

void MakeProfileFolder() {
  const std::wstring folder = ProfileFolder();
  unsigned long error = 0;
  if (!EnsureFolder(folder, &error))
    ReportToDebugger(L"cannot create the profile folder " + folder + L" (error " +
                     std::to_wstring(error) + L")");
}

// The settings a profile gets when its key has to be created on load or save:
// only the report rate and the text are reset.
void ResetRateAndText(ConfigInfo& c) {
  c.reportRate = kDefaultReportRate;
  std::fill(std::begin(c.text), std::end(c.text), u'\0');
}

}  // namespace

std::wstring ProfileKeyPath(int profile) {
  return std::wstring(kStoreRootPath) + L"\\Profile\\" + std::to_wstring(profile);
}

std::wstring ProfileFolder() { return ProgramFolder() + L"profile\\"; }

std::wstring ProfileFilePath(int profile) {
  return ProfileFolder() + std::to_wstring(profile + 1) + L".cfg";
}

void CreateMissingProfiles() {
  for (int n = 0; n < kProfileCount; ++n) {
    if (ReadProfileKey(n)) continue;
    const UniqueRegKey key = CreateStoreKey(HKEY_LOCAL_MACHINE, ProfileKeyPath(n));
    const AuxInfoTable noTexts{};
    const ConfigInfo settings = ConfigInfo::Defaults();
    const MacroUseTable noMacros{};
    WriteBinary(key.get(), kMatrixValue, DefaultMatrix.bytes(), kMatrixBytes);
    WriteBinary(key.get(), kAuxInfoValue, noTexts.data(), kAuxInfoBytes);
    WriteBinary(key.get(), kConfigInfoValue, &settings, kConfigInfoBytes);
    WriteBinary(key.get(), kMacroUseCountValue, noMacros.data(), kMacroUseBytes);
  }
}

void SyncProfileFiles() {
  MakeProfileFolder();
  std::vector<std::uint8_t> image(kProfileFileBytes);
  for (int n = 0; n < kProfileCount; ++n) {
    switch (ReadFileStart(ProfileFilePath(n), image.data(), image.size())) {
      case FileRead::kOk: {
        // A complete file wins over the registry; bytes past a profile are not read.
        if (const std::uint64_t bytes = FileBytes(ProfileFilePath(n)); bytes > kProfileFileBytes)
          ReportToDebugger(L"the profile file " + ProfileFilePath(n) + L" holds " +
                           std::to_wstring(bytes - kProfileFileBytes) + L" bytes more than a profile; they are ignored");
        const UniqueRegKey key = OpenStoreKey(HKEY_LOCAL_MACHINE, ProfileKeyPath(n));
        if (!key) break;
        WriteBinary(key.get(), kMatrixValue, image.data() + kFileMatrixOffset, kMatrixBytes);
        WriteBinary(key.get(), kAuxInfoValue, image.data() + kFileAuxInfoOffset, kAuxInfoBytes);
        WriteBinary(key.get(), kMacroUseCountValue, image.data() + kFileMacroUseCountOffset,
                    kFileMacroUseCountBytes);
        WriteBinary(key.get(), kConfigInfoValue, image.data() + kFileConfigInfoOffset,
                    kConfigInfoBytes);
        break;
      }
      case FileRead::kShort:
        ReportToDebugger(L"the profile file " + ProfileFilePath(n) +
                         L" is shorter than a profile; it is written again from the registry");
        [[fallthrough]];
      case FileRead::kMissing:
        // A short file holds partial data: the registry's profile is kept and
        // the file is written anew from it, as for a missing one.
        WriteProfileFile(n, ProfileImageFromRegistry(n));
        break;
      case FileRead::kFailed:
        break;  // left alone; this profile is not synchronised
    }
  }
}

void LoadProfile(int n, ProfileBuffers& into) {
  if (!ValidProfile(n)) return;
  const UniqueRegKey key = ReadProfileKey(n);
  if (!key) {
    const UniqueRegKey created = CreateStoreKey(HKEY_LOCAL_MACHINE, ProfileKeyPath(n));
    into.KeyMatrix = DefaultMatrix;
    WriteBinary(created.get(), kMatrixValue, into.KeyMatrix.bytes(), kMatrixBytes);
    into.AuxInfo.fill(AuxRecord{});
    WriteBinary(created.get(), kAuxInfoValue, into.AuxInfo.data(), kAuxInfoBytes);
    ResetRateAndText(into.ConfigInfo);
    WriteBinary(created.get(), kConfigInfoValue, &into.ConfigInfo, kConfigInfoBytes);
    return;
  }
  const std::wstring where = L"profile " + std::to_wstring(n);
  RepairKey repair(ProfileKeyPath(n));
  if (!ReadFixedBinary(key.get(), kMatrixValue, into.KeyMatrix.bytes(), kMatrixBytes)) {
    ReportRepair(key.get(), where, kMatrixValue);
    into.KeyMatrix = DefaultMatrix;
    repair.Write(kMatrixValue, into.KeyMatrix.bytes(), kMatrixBytes);
  }
  if (!ReadFixedBinary(key.get(), kAuxInfoValue, into.AuxInfo.data(), kAuxInfoBytes)) {
    ReportRepair(key.get(), where, kAuxInfoValue);
    into.AuxInfo.fill(AuxRecord{});
    repair.Write(kAuxInfoValue, into.AuxInfo.data(), kAuxInfoBytes);
  }
  // MacroUseCount is carried along but never used: the root's MacroUse
  // overwrites the buffer below.
  if (!ReadFixedBinary(key.get(), kMacroUseCountValue, into.MacroUse.data(), kMacroUseBytes)) {
    ReportRepair(key.get(), where, kMacroUseCountValue);
    into.MacroUse.fill(0);
    repair.Write(kMacroUseCountValue, into.MacroUse.data(), kMacroUseBytes);
  }
  if (!ReadFixedBinary(key.get(), kConfigInfoValue, &into.ConfigInfo, kConfigInfoBytes)) {
    ReportRepair(key.get(), where, kConfigInfoValue);
    into.ConfigInfo = ConfigInfo::Defaults();
    repair.Write(kConfigInfoValue, &into.ConfigInfo, kConfigInfoBytes);
  }
  const UniqueRegKey root = ReadRoot();
  if (!ReadFixedBinary(root.get(), kMacroUseValue, into.MacroUse.data(), kMacroUseBytes)) {
    // Missing until the first save: only a value that is there but wrong is news.
    if (StoredValueFault(root.get(), kMacroUseValue) != L"is missing")
      ReportRepair(root.get(), L"the store's", kMacroUseValue);
    into.MacroUse.fill(0);
    RepairKey(kStoreRootPath).Write(kMacroUseValue, into.MacroUse.data(), kMacroUseBytes);
  }
}

bool ReadProfile(int n, ProfileBuffers& into) {
  if (!ValidProfile(n)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const UniqueRegKey key = ReadProfileKey(n);
  if (!key) return false;
  if (!ReadFixedBinary(key.get(), kMatrixValue, into.KeyMatrix.bytes(), kMatrixBytes))
    into.KeyMatrix = DefaultMatrix;
  if (!ReadFixedBinary(key.get(), kAuxInfoValue, into.AuxInfo.data(), kAuxInfoBytes))
    into.AuxInfo.fill(AuxRecord{});
  if (!ReadFixedBinary(key.get(), kConfigInfoValue, &into.ConfigInfo, kConfigInfoBytes))
    into.ConfigInfo = ConfigInfo::Defaults();
  const UniqueRegKey root = ReadRoot();
  if (!ReadFixedBinary(root.get(), kMacroUseValue, into.MacroUse.data(), kMacroUseBytes))
    into.MacroUse.fill(0);
  return true;
}

StoreWrite SaveProfile(int n, const ProfileBuffers& profile) {
  if (!ValidProfile(n)) return StoreWrite::Failed(ERROR_INVALID_PARAMETER);
  // A key that vanished is made again and given the buffers as they are: the
  // matrix still points at the actions and macros that AuxInfo names. A key
  // that is there but refuses us is refused by the create too.
  LSTATUS status = ERROR_SUCCESS;
  UniqueRegKey key = OpenStoreKey(HKEY_LOCAL_MACHINE, ProfileKeyPath(n));
  if (!key) key = CreateStoreKey(HKEY_LOCAL_MACHINE, ProfileKeyPath(n), &status);
  if (!key) return WriteOutcome(status);
  bool saved = WriteBinary(key.get(), kMatrixValue, profile.KeyMatrix.bytes(), kMatrixBytes);
  saved = WriteBinary(key.get(), kAuxInfoValue, profile.AuxInfo.data(), kAuxInfoBytes) && saved;
  saved = WriteBinary(key.get(), kConfigInfoValue, &profile.ConfigInfo, kConfigInfoBytes) && saved;
  const MacroUseTable noMacros{};
  const MacroUseTable* use = &profile.MacroUse;
  UniqueRegKey root = OpenStoreKey(HKEY_LOCAL_MACHINE, kStoreRootPath);
  if (!root) {
    root = CreateRoot(&status);
    if (!root) return WriteOutcome(status);
    use = &noMacros;
  }
  saved = WriteBinary(root.get(), kMacroUseValue, use->data(), kMacroUseBytes) && saved;
  return saved ? StoreWrite::Done() : StoreWrite::Failed(0);
}

StoreWrite ProbeProfileSave(int n) {
  if (!ValidProfile(n)) return StoreWrite::Failed(ERROR_INVALID_PARAMETER);
  for (const std::wstring& path : {ProfileKeyPath(n), std::wstring(kStoreRootPath)}) {
    LSTATUS status = ERROR_SUCCESS;
    if (!OpenStoreKey(HKEY_LOCAL_MACHINE, path, &status) && status != ERROR_FILE_NOT_FOUND)
      return WriteOutcome(status);
  }
  const StoreWrite file = ProbeFolderWrite(ProfileFolder());
  if (!file && file.error() != ERROR_PATH_NOT_FOUND) return file;
  return StoreWrite::Done();
}

void ExportProfileFiles(int n) {
  if (n != -1 && !ValidProfile(n)) return;
  MakeProfileFolder();
  for (int p = 0; p < kProfileCount; ++p)
    if (n == -1 || n == p) WriteProfileFile(p, ProfileImageFromRegistry(p));
}

bool LoadProgramLinks(ProgramLinks& links) {
  const UniqueRegKey root = ReadRoot();
  if (ReadFixedBinary(root.get(), kProCfgValue, links.data(), kProCfgBytes)) return true;
  if (const std::wstring fault = StoredValueFault(root.get(), kProCfgValue); fault != L"is missing")
    ReportToDebugger(std::wstring(L"the program links ") + kProCfgValue + L" " + fault + L"; ignored");
  return false;
}

StoreWrite SaveProgramLinks(const ProgramLinks& links) {
  LSTATUS status = ERROR_SUCCESS;
  const UniqueRegKey root = CreateRoot(&status);
  if (!root) return WriteOutcome(status);
  return WriteBinary(root.get(), kProCfgValue, links.data(), kProCfgBytes) ? StoreWrite::Done() : StoreWrite::Failed(0);
}

bool LoadCurrentIndex(std::int32_t& nCurFile) {
  const UniqueRegKey root = ReadRoot();
  std::int32_t stored = 0;
  if (!ReadFixedBinary(root.get(), kCurrentIndexValue, &stored, sizeof stored)) {
    if (const std::wstring fault = StoredValueFault(root.get(), kCurrentIndexValue); fault != L"is missing")
      ReportToDebugger(std::wstring(L"the current profile ") + kCurrentIndexValue + L" " + fault + L"; ignored");
    return false;
  }
  // The index selects a profile and a profile button: keep it within 0..4.
  if (!ValidProfile(stored))
    ReportToDebugger(L"the current profile nCurFile is " + std::to_wstring(stored) + L"; the first profile is used");
  nCurFile = ValidProfile(stored) ? stored : 0;
  return true;
}

StoreWrite SaveCurrentIndex(std::int32_t nCurFile) {
  LSTATUS status = ERROR_SUCCESS;
  const UniqueRegKey root = CreateRoot(&status);
  if (!root) return WriteOutcome(status);
  return WriteBinary(root.get(), kCurrentIndexValue, &nCurFile, sizeof nCurFile)
             ? StoreWrite::Done()
             : StoreWrite::Failed(0);
}

}  // namespace q730x
