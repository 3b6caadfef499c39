// The keyboard page of the running utility, used as a user uses it: editing
// and applying, Restore, the report rate, a refused download, a driver that
// opens late, and key events that run actions.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "common/window_ids.h"
#include "gui_support.h"
#include "key_input.h"
#include "keyboard_page_fixture.h"
#include "markup/language_table.h"
#include "model/admin_overrides.h"
#include "model/key_layout_table.h"
#include "model/profile_buffers.h"
#include "model/profile_store.h"
#include "override_switches.h"
#include "resource.h"
#include "store_test_support.h"

namespace q730x::test {
namespace {

std::string RegistryAt(int position) { return Hex4(ReadRaw(ProfilePath(0), L"Matrix").bytes, position * 4); }
bool RegistryHasCtrlC(HWND) { return RegistryAt(17) == kCtrlC; }
// The file is written from the registry right after it.
bool FileHasCtrlC(HWND) { return Hex4(ReadFileBytes(DistFolder() + L"profile\\1.cfg"), 17 * 4) == kCtrlC; }
bool StoredRateIs125(HWND) {
  const auto config = ReadRaw(ProfilePath(0), L"ConfigInfo").bytes;
  return config.size() >= 4 && config[0] == 125 && config[1] == 0;
}

TEST_F(KeyboardPageTest, CapsLockGetsCtrlCAndApplyPutsItOnTheKeyboardAndInTheStore) {
  SetCapsLockToCtrlC();
  EXPECT_EQ(KeyboardAt(17), kCapsFactory) << "nothing is downloaded before Apply";
  ClickAt(page_, kApply);
  EXPECT_TRUE(keyboard().WaitForDump("attached", "1"));
  ASSERT_TRUE(WaitUntil(&RegistryHasCtrlC, nullptr, 15000));
  EXPECT_EQ(KeyboardAt(17), kCtrlC);
  EXPECT_FALSE(keyboard().LogWith("kind=32").empty()) << "the set-up request after the open";
  EXPECT_EQ(StoredCurrentProfile(), 0);
  EXPECT_TRUE(WaitUntil(&FileHasCtrlC, nullptr, 2000));

  // The key setting dialog is left open: the exit of TearDown must close it
  // too, for the utility to end.
  ClickAt(page_, kCapsLock);
  EXPECT_TRUE(WaitForWindow(kSettingDialogTitle, 5000));
}

// Tab follows the page's controls in reading order (their z-order): the
// rate, the keys as the layout table lists them, the five tabs, the link,
// the program's name, the text field, Restore and Apply.
TEST_F(KeyboardPageTest, TheControlsAreInReadingOrder) {
  std::vector<HWND> order;
  for (HWND child = GetWindow(page_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) order.push_back(child);
  const auto place = [&order](HWND control) {
    return std::find(order.begin(), order.end(), control) - order.begin();
  };
  const auto placeAt = [&](POINT at) { return place(ChildWindowFromPoint(page_, at)); };
  std::vector<std::ptrdiff_t> places{placeAt(kRate)};
  for (std::size_t entry = 0; entry < kKeyLayoutUsedEntries; ++entry) {
    const KeyLayoutEntry& key = KeyLayoutTable[entry];
    places.push_back(placeAt({(key.left + key.right) / 2, (key.top + key.bottom) / 2}));
  }
  for (POINT tab : kProfileTab) places.push_back(placeAt(tab));
  places.push_back(placeAt(kLinkBox));
  places.push_back(placeAt({470, 414}));  // the program's name
  places.push_back(place(GetDlgItem(page_, IDC_PROFILE_TEXT)));
  places.push_back(placeAt(kRestore));
  places.push_back(placeAt(kApply));
  for (std::size_t i = 1; i < places.size(); ++i)
    EXPECT_LT(places[i - 1], places[i]) << "control " << i << " of the reading order";
  EXPECT_LT(places.back(), std::ptrdiff_t(order.size())) << "every control found";
}

TEST_F(KeyboardPageTest, ARefusedMatrixWriteSaysSoAndTheOldMatrixComesBack) {
  SetCapsLockToCtrlC();
  ASSERT_TRUE(keyboard().Admin("refuse 1"));
  ClickAt(page_, kApply);
  HWND box = WaitForWindow(kInfoBoxTitle, 15000);
  ASSERT_TRUE(box) << "Setting Error";
  PressOk(box);
  ASSERT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, box, 5000));
  EXPECT_EQ(KeyboardAt(17), kCapsFactory);
  // The edit is gone from memory too: the next Apply downloads the old matrix
  // and saves it (the profile file is written last, after the registry).
  const FileRewrite saved(DistFolder() + L"profile\\1.cfg");
  ClickAt(page_, kApply);
  ASSERT_TRUE(saved.Wait());
  EXPECT_EQ(FindWindowW(nullptr, kInfoBoxTitle), nullptr);
  EXPECT_EQ(KeyboardAt(17), kCapsFactory);
  EXPECT_EQ(RegistryAt(17), kCapsFactory);
}

TEST_F(KeyboardPageTest, RestoreAsksFirstAndOnlyOkRestores) {
  const std::size_t writesBefore = keyboard().LogWith("key matrix written").size();
  ClickAt(page_, kRestore);
  HWND box = WaitForWindow(kInfoBoxTitle, 5000);
  ASSERT_TRUE(box);
  CloseBox(box);
  EXPECT_EQ(keyboard().LogWith("key matrix written").size(), writesBefore) << "closed without OK";

  ClickAt(page_, kRestore);
  box = WaitForWindow(kInfoBoxTitle, 5000);
  ASSERT_TRUE(box);
  PressOk(box);
  // Restore sets the profile's report rate to 125 and saves after the download.
  // Had the closed box restored too, its download would have come first: one
  // matrix write in all says it did not.
  ASSERT_TRUE(WaitUntil(&StoredRateIs125, nullptr, 15000));
  EXPECT_EQ(keyboard().LogWith("key matrix written").size(), writesBefore + 1) << "closed without OK";
}

// Profile 1 has a text, a link and a macro on Esc (key position 11).
class RefusedRestoreTest : public KeyboardPageTest {
 protected:
  void BeforeStart() override {
    StoreMacro(0x7300);
    EditStoredProfile(0, [](ProfileBuffers& buffers) {
      buffers.ConfigInfo.text[0] = u'x';
      PutMacroOnKey(buffers, 0, 11, 0x7300);
    });
    LinkStoredProfile(0, u"game.exe");
  }
};

TEST_F(RefusedRestoreTest, ARefusedRestoreChangesNothingInMemoryOrAfterTheNextApply) {
  ClickAt(page_, kRestore);
  HWND box = WaitForWindow(kInfoBoxTitle, 5000);
  ASSERT_TRUE(box);
  ASSERT_TRUE(keyboard().Admin("refuse 1"));
  PressOk(box);
  ASSERT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, box, 5000));
  box = WaitForWindow(kInfoBoxTitle, 15000);
  ASSERT_TRUE(box) << "Setting Error";
  PressOk(box);
  ASSERT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, box, 5000));
  ASSERT_TRUE(QueueHandled(main_));
  wchar_t text[16] = {};
  GetDlgItemTextW(page_, IDC_PROFILE_TEXT, text, 16);
  EXPECT_STREQ(text, L"x");
  EXPECT_TRUE(IsWindowVisible(ChildWindowFromPoint(page_, {470, 414}))) << "the program name: still linked";

  const FileRewrite saved(DistFolder() + L"profile\\1.cfg");
  ClickAt(page_, kApply);
  ASSERT_TRUE(saved.Wait()) << "the Apply saves the profile";
  EXPECT_EQ(KeyboardAt(11).substr(0, 2), "08") << "Esc plays its macro";
  const std::vector<std::uint8_t> config = ReadRaw(ProfilePath(0), L"ConfigInfo").bytes;
  ASSERT_GE(config.size(), 6u);
  EXPECT_EQ(Hex4(config, 0), "E8030000") << "rate 1000, not 125";
  EXPECT_EQ(config[4], 'x');
  EXPECT_EQ(Hex4(ReadRaw(kStoreRoot, L"MacroUse").bytes, 11 * 4), "00730000") << "the macro is still in use";
  EXPECT_EQ(FindWindowW(nullptr, kInfoBoxTitle), nullptr);
}

// Every key of the utility's registry tree, the root first.
std::vector<std::wstring> StoreKeys(const std::wstring& path = kStoreRoot) {
  std::vector<std::wstring> keys{path};
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return keys;
  wchar_t name[256];
  for (DWORD i = 0, length = 256; RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       ++i, length = 256)
    for (const std::wstring& below : StoreKeys(path + L"\\" + name)) keys.push_back(below);
  RegCloseKey(key);
  return keys;
}

// The whole store as text: every key, its values and their bytes, and the profile files.
std::string StoreContents() {
  std::string text;
  for (const std::wstring& path : StoreKeys()) {
    text += std::string(path.begin(), path.end()) + "\n";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    wchar_t name[256];
    for (DWORD i = 0, length = 256; RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = 256) {
      const RawValue value = ReadRaw(path, name);
      text += "  " + std::string(name, name + length) + " " + std::to_string(value.type) + " " +
              ToHex(value.bytes.data(), value.bytes.size()) + "\n";
    }
    RegCloseKey(key);
  }
  for (int n = 1; n <= 5; ++n) {
    const std::vector<std::uint8_t> file = ReadFileBytes(DistFolder() + L"profile\\" + std::to_wstring(n) + L".cfg");
    text += std::to_string(n) + ".cfg " + ToHex(file.data(), file.size()) + "\n";
  }
  return text;
}

// The store as a standard user finds it: every key of the tree denies
// Everyone the rights to set values, make subkeys and delete, through a real
// DACL (Wine checks it on every open; its token is an administrator's, so
// the denial must name Everyone). Each key's own DACL comes back at the end.
class ReadOnlyStore {
 public:
  ReadOnlyStore() {
    PSECURITY_DESCRIPTOR denying = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;OICI;0x10006;;;WD)(A;OICI;KA;;;WD)",
                                                         SDDL_REVISION_1, &denying, nullptr);
    for (const std::wstring& path : StoreKeys()) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key) != ERROR_SUCCESS) continue;
      DWORD size = 0;
      RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
      std::vector<std::uint8_t> own(size);
      if (size && RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, own.data(), &size) == ERROR_SUCCESS &&
          RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denying) == ERROR_SUCCESS)
        kept_.emplace_back(path, std::move(own));
      RegCloseKey(key);
    }
    LocalFree(denying);
  }
  ~ReadOnlyStore() {
    for (auto& [path, own] : kept_) {
      HKEY key = nullptr;  // the owner may always change the DACL
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) continue;
      RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, own.data());
      RegCloseKey(key);
    }
  }
  std::size_t keys() const { return kept_.size(); }

 private:
  std::vector<std::pair<std::wstring, std::vector<std::uint8_t>>> kept_;
};

// A visible top-level "Info Box" whose spoken label reads text, or null.
HWND BoxSaying(const std::wstring& text) {
  HWND box = FindWindowW(nullptr, L"Info Box");
  if (!box || !IsWindowVisible(box)) return nullptr;
  struct Search {
    const std::wstring& text;
    bool found;
  } search{text, false};
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t shown[1024] = {};
        GetWindowTextW(child, shown, 1024);
        s.found = s.found || s.text == shown;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found ? box : nullptr;
}

// The rights box: OK and its restart choice.
constexpr POINT kRightsOk{354, 173}, kRightsRestart{230, 173};

// A standard user's utility: the store of the refused Restore (a text, a
// link and a macro on Esc in profile 1), with its profile files, reads but
// refuses every write.
class ReadOnlyStoreTest : public RefusedRestoreTest {
 protected:
  static void SetUpTestSuite() {
    KeyboardPageTest::SetUpTestSuite();
    LanguageTable texts;
    ASSERT_TRUE(LoadLanguageTable(DistFolder() + L"language.xml", texts));
    rightsText_ = texts.str_admin_needed;
    profileTitle_ = texts.str_profile_title;
  }
  void BeforeStart() override {
    RefusedRestoreTest::BeforeStart();
    ExportProfileFiles(-1);
    readOnly_ = std::make_unique<ReadOnlyStore>();
    ASSERT_GE(readOnly_->keys(), 9u) << "the root, Profile and its five, Macro and its one";
    before_ = StoreContents();
  }
  void TearDown() override {
    KeyboardPageTest::TearDown();
    readOnly_.reset();
  }
  // Apply with the real pointer; the box that says why nothing was saved
  // comes, or not.
  HWND ApplyAndWaitForTheBox(DWORD ms) {
    ClickAt(page_, kApply);
    HWND box = nullptr;
    const ULONGLONG end = GetTickCount64() + ms;
    while (!(box = BoxSaying(rightsText_)) && GetTickCount64() < end) Sleep(20);
    return box;
  }

  static std::wstring rightsText_, profileTitle_;
  std::unique_ptr<ReadOnlyStore> readOnly_;
  std::string before_;
};

std::wstring ReadOnlyStoreTest::rightsText_, ReadOnlyStoreTest::profileTitle_;

TEST_F(ReadOnlyStoreTest, EverythingIsShownAnEditIsRefusedOnceAndKeyboardAndStoreStayAsTheyWere) {
  wchar_t text[16] = {};
  GetDlgItemTextW(page_, 1000, text, 16);
  EXPECT_STREQ(text, L"x") << "the stored profile is shown, read with read rights only";
  EXPECT_TRUE(IsWindowVisible(ChildWindowFromPoint(page_, {470, 414}))) << "its link";
  EXPECT_EQ(SendMessageW(ChildWindowFromPoint(page_, {95, 90}), BM_GETCHECK, 0, 0), BST_CHECKED)
      << "Esc is marked: its macro is found";
  const std::size_t matrixWrites = keyboard().LogWith("key matrix written").size();

  SetCapsLockToCtrlC();
  HWND box = ApplyAndWaitForTheBox(10000);
  ASSERT_TRUE(box) << "the user is told why nothing was saved";
  EXPECT_EQ(VisibleWindowStartingWith(L"ProgressDlg."), nullptr) << "no download began";
  ASSERT_TRUE(QueueHandled(box));
  ClickAt(box, kRightsOk);
  ASSERT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, box, 5000));

  // Told once a run: a second Apply, Restore and the link box are refused quietly.
  EXPECT_EQ(ApplyAndWaitForTheBox(2000), nullptr);
  ClickAt(page_, kRestore);
  ClickAt(page_, kLinkBox);
  ASSERT_TRUE(QueueHandled(main_));
  Pump(500);
  EXPECT_EQ(FindWindowW(nullptr, L"Info Box"), nullptr) << "neither told again nor asked to restore";
  EXPECT_EQ(OwnedDialog(main_), nullptr) << "no program is asked for";
  EXPECT_TRUE(IsWindowVisible(ChildWindowFromPoint(page_, {470, 414}))) << "still linked";

  EXPECT_EQ(keyboard().LogWith("key matrix written").size(), matrixWrites) << "the keyboard got nothing";
  EXPECT_EQ(KeyboardAt(17), kCapsFactory);
  EXPECT_EQ(StoreContents(), before_) << "registry and profile files as they were";
  // The edit stays on the page, as an edit not applied.
  EXPECT_EQ(SendMessageW(ChildWindowFromPoint(page_, kCapsLock), BM_GETCHECK, 0, 0), BST_CHECKED);
  wchar_t tab[64] = {};
  GetWindowTextW(ChildWindowFromPoint(page_, kProfileTab[0]), tab, 64);
  EXPECT_EQ(std::wstring(tab), profileTitle_ + L"1 *");
}

// The restart choice starts a copy as administrator (Wine starts every
// program so); this copy ends once it has, and the new one, which waited for
// it, opens its window rather than handing over to the copy that was ending.
TEST_F(ReadOnlyStoreTest, TheRestartChoiceEndsThisCopyAndTheNewOneOpensItsWindow) {
  SetCapsLockToCtrlC();
  HWND box = ApplyAndWaitForTheBox(10000);
  ASSERT_TRUE(box);
  ASSERT_TRUE(QueueHandled(box));
  ClickAt(box, kRightsRestart);
  ASSERT_TRUE(utility_->Ended(15000));
  HWND restarted = nullptr;
  const ULONGLONG end = GetTickCount64() + 20000;
  while (GetTickCount64() < end && !(restarted && IsWindowVisible(restarted))) {
    restarted = FindWindowW(L"Q730XMainWindow", nullptr);
    Sleep(50);
  }
  EXPECT_TRUE(restarted && IsWindowVisible(restarted)) << "the new copy runs and shows its window";
  // It is no child of this test: it is ended through its tray menu's Exit.
  if (!restarted) return;
  PostMessageW(restarted, WM_COMMAND, kCommandExit, 0);
  EXPECT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, restarted, 15000));
}

TEST_F(KeyboardPageTest, Rate125SendsInterval8TheUtilitySurvivesTheReplugAndApplyStoresIt) {
  ClickAt(page_, kRate);
  // The dialog runs modally, owned by the main window.
  HWND dialog = nullptr;
  for (int i = 0; i < 100 && !dialog; ++i, Sleep(50)) dialog = OwnedDialog(main_);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(QueueHandled(dialog));
  const std::size_t rejoins = keyboard().Rejoins();
  ClickAt(dialog, kRate125);
  ClickAt(dialog, kRateOk);
  EXPECT_TRUE(keyboard().WaitForDump("interval", "8"));
  ASSERT_TRUE(keyboard().WaitForRejoin(rejoins));
  // On the arrival the utility reads the firmware version: by then it has
  // handled the removal before it too.
  EXPECT_TRUE(keyboard().WaitForLogAfter(keyboard().kRejoined, " reply="));
  ASSERT_FALSE(utility_->Ended(0)) << "an expected removal";
  EXPECT_FALSE(StoredRateIs125(nullptr)) << "nothing is stored before Apply";
  ClickAt(page_, kApply);
  EXPECT_TRUE(WaitUntil(&StoredRateIs125, nullptr, 15000));
}

// Esc (key position 11) of profile 1 plays a macro.
constexpr int kEsc = 11;
constexpr std::uint32_t kMacroId = 0x51A7;

class MacroKeyPageTest : public KeyboardPageTest {
 protected:
  void BeforeStart() override {
    StoreMacro(kMacroId);
    EditStoredProfile(0, [](ProfileBuffers& buffers) { PutMacroOnKey(buffers, 0, kEsc, kMacroId); });
  }
};

TEST_F(MacroKeyPageTest, ARefusedMacroSlotWriteSaysSoAndTheOldMatrixComesBack) {
  SetCapsLockToCtrlC();
  ASSERT_TRUE(keyboard().Admin("refuse 1"));  // the slot write command comes first
  ClickAt(page_, kApply);
  HWND box = WaitForWindow(kInfoBoxTitle, 15000);
  ASSERT_TRUE(box) << "Setting Error";
  PressOk(box);
  ASSERT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, box, 5000));
  EXPECT_EQ(keyboard().LogWith("injected fault").size(), 1u);
  EXPECT_EQ(keyboard().DumpField("slots"), "") << "no slot written";
  EXPECT_EQ(KeyboardAt(17), kCapsFactory) << "no matrix written after the refused slot";
  EXPECT_EQ(RegistryAt(17), kCapsFactory);

  // The old matrix is back in memory: the next Apply writes the macro key,
  // pointing at slot 0, and Caps Lock as it was.
  ClickAt(page_, kApply);
  ASSERT_TRUE(WaitUntil([](HWND) { return RegistryAt(kEsc) == "080001FF"; }, nullptr, 15000));
  EXPECT_EQ(KeyboardAt(kEsc), "080001FF");
  EXPECT_EQ(KeyboardAt(17), kCapsFactory);
  EXPECT_EQ(RegistryAt(17), kCapsFactory);
  EXPECT_EQ(keyboard().DumpField("slots"), "0");
}

// The driver refuses the first open and the first two retries.
class LateDriverPageTest : public KeyboardPageTest {
 protected:
  void BeforeStart() override { ASSERT_TRUE(keyboard().Admin("refuse-opens 3")); }
};

TEST_F(LateDriverPageTest, ADriverThatOpensOnTheThirdRetryWorks) {
  ASSERT_TRUE(keyboard().WaitForDump("registered", "1", 15000));
  const auto registrations = keyboard().LogWith("kind=1 dir");
  ASSERT_EQ(registrations.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(registrations[i].Has("does not open"));
  EXPECT_TRUE(registrations[3].Has("result=ok")) << registrations[3].text;
  // Retries come 500 ms apart.
  EXPECT_GE(registrations[3].t - registrations[0].t, 1300.0);

  SetCapsLockToCtrlC();
  ClickAt(page_, kApply);
  ASSERT_TRUE(WaitUntil(&RegistryHasCtrlC, nullptr, 15000));
  EXPECT_EQ(KeyboardAt(17), kCtrlC);
  EXPECT_EQ(FindWindowW(nullptr, kInfoBoxTitle), nullptr) << "no driver message";
  EXPECT_EQ(keyboard().LogWith("kind=1 dir").size(), 4u) << "no retries after the open";
  EXPECT_FALSE(utility_->Ended(0));
}

// Key position 5 runs notepad.exe (kind 7), 6 opens a file in a folder with
// a space in its name (kind 5), 7 opens a file but has no path. The file's
// type is one of the test's own, opened by notepad: the prefix maps no
// extension to a program by default.
class KeyEventTest : public KeyboardPageTest {
 protected:
  static std::wstring NoteFile() { return TestFolder() + L"key files\\key note.q730xnote"; }
  static void SetUpTestSuite() {
    KeyboardPageTest::SetUpTestSuite();
    RegSetValueW(HKEY_CLASSES_ROOT, L".q730xnote", REG_SZ, L"Q730XTestNote", 0);
    const wchar_t command[] = L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"";
    RegSetValueW(HKEY_CLASSES_ROOT, L"Q730XTestNote\\shell\\open\\command", REG_SZ, command, 0);
  }
  static void TearDownTestSuite() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".q730xnote");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Q730XTestNote");
    KeyboardPageTest::TearDownTestSuite();
  }
  void BeforeStart() override {
    CreateDirectoryW((TestFolder() + L"key files").c_str(), nullptr);
    WriteFileBytes(NoteFile(), {'h', 'i', '\r', '\n'});
    ASSERT_EQ(RunSettingsTool(L"set 1 5 C7050003 notepad.exe"), 0u);
    ASSERT_EQ(RunSettingsTool(L"set 1 6 C5060003 \"" + NoteFile() + L"\""), 0u);
    ASSERT_EQ(RunSettingsTool(L"set 1 7 C5070003"), 0u);
  }
  // Apply puts the action codes on the keyboard; then the window is hidden.
  // The Apply ends after the keyboard has the matrix: its result comes
  // later, then the profile is saved and the progress box goes, giving the
  // window back its input.
  void ApplyAndHide() {
    const FileRewrite saved(DistFolder() + L"profile\\1.cfg");
    ClickAt(page_, kApply);
    ASSERT_TRUE(saved.Wait()) << "the Apply saves the profile";
    ASSERT_TRUE(WaitUntil([](HWND w) { return IsWindowEnabled(w) != FALSE; }, main_, 5000));
    ASSERT_EQ(KeyboardAt(5), "030005C7");
    ASSERT_EQ(KeyboardAt(6), "030006C5");
    ASSERT_EQ(KeyboardAt(7), "030007C5");
    PostMessageW(main_, kWmHideMain, 0, 0);
    ASSERT_TRUE(WaitUntil([](HWND w) { return !IsWindowVisible(w); }, main_));
  }
  // Waits for a window whose title starts with prefix and closes it.
  // Whether a window whose title starts with prefix opens; it is closed
  // again, and gone before this returns, so that no later look finds it.
  static bool Opened(const std::wstring& prefix) {
    HWND window = nullptr;
    const ULONGLONG end = GetTickCount64() + 20000;
    while (!(window = VisibleWindowStartingWith(prefix)) && GetTickCount64() < end) Sleep(10);
    if (!window) return false;
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([](HWND w) { return !IsWindow(w); }, window, 10000)) << "closed again";
    return true;
  }
};

TEST_F(KeyEventTest, AKeyThatRunsAProgramRunsItWithTheWindowHidden) {
  ApplyAndHide();
  ASSERT_TRUE(keyboard().Admin("press 5"));
  EXPECT_TRUE(Opened(L"Untitled - Notepad"));
}

TEST_F(KeyEventTest, AKeyThatOpensAFileOpensAPathWithASpaceWithTheWindowHidden) {
  ApplyAndHide();
  ASSERT_TRUE(keyboard().Admin("press 6"));
  EXPECT_TRUE(Opened(L"key note.q730xnote")) << "notepad with the file";
}

// Profile 2 opens the note file at the same key as profile 1's notepad.
class HeldProfileKeyEventTest : public KeyEventTest {
 protected:
  void BeforeStart() override {
    KeyEventTest::BeforeStart();
    ASSERT_EQ(RunSettingsTool(L"set 2 5 C5050003 \"" + NoteFile() + L"\""), 0u);
  }
};

TEST_F(HeldProfileKeyEventTest, AKeyRunsTheActionOfTheProfileTheKeyboardHoldsNotOfTheTabShown) {
  ApplyAndHide();
  PostMessageW(main_, WM_COMMAND, kCommandOpen, 0);  // open again, as from the tray
  ASSERT_TRUE(WaitUntil([](HWND w) { return IsWindowVisible(w) != FALSE; }, main_));
  ASSERT_TRUE(QueueHandled(main_));
  ClickAt(page_, kProfileTab[1]);  // returns once the utility has handled the click
  ASSERT_TRUE(keyboard().Admin("press 5"));
  EXPECT_TRUE(Opened(L"Untitled - Notepad")) << "profile 1's program";
  EXPECT_EQ(VisibleWindowStartingWith(L"key note"), nullptr) << "not profile 2's file";
}

// The download reports its result 300 ms after the keyboard took the new
// matrix; a key pressed in between already has profile 2's function, and
// must run profile 2's action.
TEST_F(HeldProfileKeyEventTest, AKeyPressedJustAfterTheMatrixIsWrittenRunsTheNewProfilesAction) {
  ApplyAndHide();
  PostMessageW(main_, WM_COMMAND, kCommandOpen, 0);
  ASSERT_TRUE(WaitUntil([](HWND w) { return IsWindowVisible(w) != FALSE; }, main_));
  ASSERT_TRUE(QueueHandled(main_));
  ClickAt(page_, kProfileTab[1]);
  ClickAt(page_, kApply);
  const ULONGLONG end = GetTickCount64() + 15000;
  while (KeyboardAt(5) != "030005C5" && GetTickCount64() < end) Sleep(5);
  ASSERT_EQ(KeyboardAt(5), "030005C5") << "profile 2's key is on the keyboard";
  ASSERT_TRUE(keyboard().Admin("press 5"));
  EXPECT_TRUE(Opened(L"key note.q730xnote")) << "profile 2's file";
  EXPECT_EQ(VisibleWindowStartingWith(L"Untitled - Notepad"), nullptr) << "not profile 1's program";
}

// When neither the desktop's shell nor the desktop user's token can start a
// key's program, the utility must not start it with its own, elevated
// token: nothing starts, and the utility goes on. The switch makes only the
// user routes fail (under Wine the shell always answers).
TEST_F(KeyEventTest, WithoutTheUsersRoutesAProgramIsNotStartedWithTheUtilitysRights) {
  ApplyAndHide();
  ASSERT_TRUE(SetOverride(kUserLaunchOverride, L"fail"));
  ASSERT_TRUE(keyboard().Admin("press 5"));
  ASSERT_TRUE(keyboard().Admin("press 6"));
  const ULONGLONG end = GetTickCount64() + 4000;
  bool started = false;
  while (GetTickCount64() < end && !started) {
    started = VisibleWindowStartingWith(L"Untitled - Notepad") || VisibleWindowStartingWith(L"key note");
    Sleep(50);
  }
  ASSERT_TRUE(SetOverride(kUserLaunchOverride, nullptr));
  EXPECT_FALSE(started) << "started with the utility's own token";
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer));
  ASSERT_TRUE(keyboard().Admin("press 5"));
  EXPECT_TRUE(Opened(L"Untitled - Notepad")) << "with the routes back, it starts as the user";
}

TEST_F(KeyEventTest, ThreeThousandIgnoredEventsLeaveItAnsweringAndWorking) {
  ApplyAndHide();
  // An open-file key without a path, and words that are no action events.
  std::string reply;
  ASSERT_TRUE(keyboard().Admin("press 7 1500", &reply));
  EXPECT_EQ(reply, "queued 1500 events for 1 clients");
  ASSERT_TRUE(keyboard().Admin("event 16384 1500", &reply));  // 0x4000 onwards: bit 15 clear
  EXPECT_EQ(reply, "queued 1500 events for 1 clients");
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));
  // Events are handled in their order: this one comes after the flood.
  ASSERT_TRUE(keyboard().Admin("press 5"));
  EXPECT_TRUE(Opened(L"Untitled - Notepad"));
  EXPECT_FALSE(utility_->Ended(0));
  EXPECT_EQ(VisibleWindowStartingWith(L"key note"), nullptr) << "nothing else was opened";
}

}  // namespace
}  // namespace q730x::test
