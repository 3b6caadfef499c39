// The owner-drawn list box inside a real dialog, under a real pointer and
// keyboard: entry data, measuring, hover, selection reports, colours, icons
// read from their files, and renaming in place.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "gui_support.h"
#include "message_window.h"
#include "model/program_folder.h"
#include "resource.h"
#include "skin/dialog.h"
#include "skin/list_box_ex.h"
#include "skin/skin_files.h"

namespace q730x {
namespace {

using test::MovePointerTo;
using test::PumpUntilIdle;
using test::WindowPixel;

constexpr COLORREF kBack = RGB(15, 15, 15);
constexpr COLORREF kText = RGB(230, 230, 230);
constexpr COLORREF kSelectedBack = RGB(37, 37, 120);
constexpr COLORREF kSelectedText = RGB(250, 200, 0);
constexpr int kListId = 257;
constexpr int kOtherId = 256;

using Report = std::pair<WPARAM, LPARAM>;

// Icon files of plain colours in a program folder of the test's own, so that
// what an entry shows can be compared with exact colours. GDI+ reads a file by
// its content, so bitmaps under the icon names serve.
class IconFolder {
 public:
  static constexpr COLORREF kUpNormal = RGB(200, 0, 0), kUpSelect = RGB(0, 200, 0);
  static constexpr COLORREF kDownNormal = RGB(0, 0, 200), kDownSelect = RGB(200, 200, 0);
  static constexpr COLORREF kDelayNormal = RGB(0, 200, 200), kDelaySelect = RGB(200, 0, 200);

  IconFolder() : saved_(ProgramFolder()), folder_(saved_ + L"list_icons\\") {
    CreateDirectoryW(folder_.c_str(), nullptr);
    CreateDirectoryW((folder_ + L"skins").c_str(), nullptr);
    const std::pair<const wchar_t*, COLORREF> files[] = {
        {L"up_normal.png", kUpNormal},     {L"up_select.png", kUpSelect},
        {L"down_normal.png", kDownNormal}, {L"down_select.png", kDownSelect},
        {L"delay_normal.png", kDelayNormal}, {L"delay_select.png", kDelaySelect}};
    for (auto [name, colour] : files)
      test::WriteBmpFile(Path(name), 16, 16, [colour = colour](int, int) { return colour; });
    SetProgramFolder(folder_);
  }
  ~IconFolder() { SetProgramFolder(saved_); }
  std::wstring Path(const wchar_t* name) const { return folder_ + L"skins\\" + name; }

 private:
  std::wstring saved_, folder_;
};

// A dialog with two lists, the one under test and another to take the focus.
class ListHost : public Dialog {
 public:
  ListHost() : Dialog(IDD_KEY_SETTING, DialogKeys::NeverEnd) {}

  CListBoxEx list, other;
  std::vector<Report> selections, edits;

 protected:
  bool OnInitDialog() override {
    SetWindowPos(hwnd(), HWND_TOPMOST, 100, 100, 400, 240, SWP_SHOWWINDOW);
    list.SetBackgroundColour(kBack);
    list.SetTextColour(kText);
    list.SetSelectedBackColour(kSelectedBack);
    list.SetSelectedTextColour(kSelectedText);
    list.Create(hwnd(), {10, 10, 230, 190}, kListId);
    other.Create(hwnd(), {250, 10, 390, 190}, kOtherId);
    return true;
  }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kWmListSelection) selections.push_back({wParam, lParam});
    if (message == kWmListEditDone) edits.push_back({wParam, lParam});
    return Dialog::HandleMessage(message, wParam, lParam);
  }
};

class ListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.CreateModeless(nullptr));
    ASSERT_TRUE(list().hwnd());
    SetForegroundWindow(host_.hwnd());
    MovePointerTo(host_.hwnd(), {300, 220});  // away from both lists
  }
  CListBoxEx& list() { return host_.list; }
  HWND listWindow() { return host_.list.hwnd(); }
  void AddFive() {
    for (int i = 0; i < 5; ++i) list().AddEntry(100 + i, L"Entry " + std::to_wstring(i));
    PumpUntilIdle();
  }
  void ClickEntry(int index) {
    MovePointerTo(listWindow(), InEntry(index));
    test::LeftButton(true);
    test::LeftButton(false);
  }
  // A point inside entry `index` (20 pixels high), right of any text.
  static POINT InEntry(int index, int x = 200) { return {x, index * 20 + 10}; }

  GdiplusSession gdiplus_;
  IconFolder icons_;  // before the host: lists find their folder when they are made
  ListHost host_;
};

// ---- entries and their data ----

using ListEntriesTest = ListTest;

TEST_F(ListEntriesTest, KindZeroKeepsAllThirtyTwoBits) {
  list().AddEntry(0xAB123456u, L"plain");
  EXPECT_EQ(list().data(0), 0xAB123456u);
}

TEST_F(ListEntriesTest, OtherKindsKeepTheLowBitsUnderTheKind) {
  list().AddEntry(0xAB123456u, L"press", 3);
  list().AddEntry(0xFFFFFFFFu, L"indented", 1);
  list().InsertEntry(0, L"pause", 4, 0x11000500u);
  EXPECT_EQ(list().data(0), 0x04000500u);
  EXPECT_EQ(list().data(1), 0x03123456u);
  EXPECT_EQ(list().data(2), 0x01FFFFFFu);
}

TEST_F(ListEntriesTest, AddAndInsertSelectTheNewEntry) {
  list().AddEntry(1, L"a");
  list().AddEntry(2, L"b");
  EXPECT_EQ(list().selection(), 1);
  list().InsertEntry(1, L"between", 0, 7);
  EXPECT_EQ(list().selection(), 1);
  EXPECT_EQ(list().count(), 3);
  EXPECT_EQ(list().text(0), L"a");
  EXPECT_EQ(list().text(1), L"between");
  EXPECT_EQ(list().text(2), L"b");
}

TEST_F(ListEntriesTest, ReplaceChangesTextAndDataInPlace) {
  AddFive();
  list().ReplaceEntry(2, L"release A", 2, 0x41);
  EXPECT_EQ(list().count(), 5);
  EXPECT_EQ(list().text(2), L"release A");
  EXPECT_EQ(list().data(2), 0x02000041u);
  EXPECT_EQ(list().text(3), L"Entry 3");
  EXPECT_EQ(list().selection(), 2);
}

TEST_F(ListEntriesTest, ReplaceOutsideTheListChangesNothing) {
  AddFive();
  list().ReplaceEntry(5, L"nowhere", 0, 1);
  list().ReplaceEntry(-1, L"nowhere", 0, 1);
  EXPECT_EQ(list().count(), 5);
  EXPECT_EQ(list().text(4), L"Entry 4");
}

TEST_F(ListEntriesTest, LongTextsReadBackWhole) {
  const std::wstring longText(3000, L'x');
  list().AddEntry(1, longText);
  EXPECT_EQ(list().text(0), longText);
  EXPECT_EQ(list().text(1), L"");
  EXPECT_EQ(list().data(1), 0u);
}

// ---- measuring ----

using ListMeasureTest = ListTest;

TEST_F(ListMeasureTest, EveryEntryHasTheEntryHeight) {
  AddFive();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SendMessageW(listWindow(), LB_GETITEMHEIGHT, i, 0), 20);
}

TEST_F(ListMeasureTest, OwnersHeightHoldsForNewAndExistingEntries) {
  list().AddEntry(1, L"before");
  list().SetEntryHeight(16);
  list().AddEntry(2, L"after");
  list().InsertEntry(0, L"first", 1, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageW(listWindow(), LB_GETITEMHEIGHT, i, 0), 16);
  RECT r;
  SendMessageW(listWindow(), LB_GETITEMRECT, 2, LPARAM(&r));
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(r.bottom, 48);
}

// ---- pointer and selection reports ----

using ListPointerTest = ListTest;

TEST_F(ListPointerTest, HoverFollowsThePointerAndEndsWhenItLeaves) {
  AddFive();
  EXPECT_EQ(list().hoverIndex(), -1);
  MovePointerTo(listWindow(), InEntry(1));
  EXPECT_EQ(list().hoverIndex(), 1);
  MovePointerTo(listWindow(), InEntry(3));
  EXPECT_EQ(list().hoverIndex(), 3);
  MovePointerTo(listWindow(), {100, 150});  // inside the list, below the last entry
  EXPECT_EQ(list().hoverIndex(), -1);
  MovePointerTo(listWindow(), InEntry(0));
  EXPECT_EQ(list().hoverIndex(), 0);
  MovePointerTo(host_.hwnd(), {300, 220});
  EXPECT_TRUE(test::PumpUntil([&] { return list().hoverIndex() == -1; }));
}

TEST_F(ListPointerTest, AClickReportsTheListAndTheEntryUnderThePointer) {
  AddFive();
  host_.selections.clear();
  ClickEntry(2);
  PumpUntilIdle();
  ASSERT_EQ(host_.selections.size(), 1u);
  EXPECT_EQ(host_.selections[0], (Report{kListId, 2}));
  EXPECT_EQ(list().selection(), 2);
}

TEST_F(ListPointerTest, ReportsGoToTheTargetWhileOneIsSet) {
  AddFive();
  std::vector<Report> targetSelections;
  test::MessageWindow target([&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
    if (message == kWmListSelection) targetSelections.push_back({wParam, lParam});
    return false;
  });
  list().SetNotifyTarget(target.hwnd());
  ClickEntry(4);
  list().SetNotifyTarget(nullptr);
  ClickEntry(1);
  PumpUntilIdle();
  EXPECT_EQ(targetSelections, (std::vector<Report>{{kListId, 4}}));
  EXPECT_EQ(host_.selections, (std::vector<Report>{{kListId, 1}}));
}

// ---- colours ----

using ListColoursTest = ListTest;

// How many pixels of entry `index` (20 high) show exactly `colour`, in columns [from, to).
int CountColour(HWND list, int index, COLORREF colour, int from = 0, int to = 220) {
  UpdateWindow(list);
  WindowDc dc(list);
  int n = 0;
  for (int y = index * 20; y < index * 20 + 20; ++y)
    for (int x = from; x < to; ++x)
      if (GetPixel(dc.get(), x, y) == colour) ++n;
  return n;
}

// The first column of entry `index` where anything but `fill` shows, or -1.
int FirstMarkedColumn(HWND list, int index, COLORREF fill) {
  UpdateWindow(list);
  WindowDc dc(list);
  for (int x = 0; x < 220; ++x)
    for (int y = index * 20; y < index * 20 + 20; ++y)
      if (GetPixel(dc.get(), x, y) != fill) return x;
  return -1;
}

TEST_F(ListColoursTest, SelectedEntryUsesTheSelectionColours) {
  AddFive();
  SendMessageW(listWindow(), LB_SETCURSEL, 1, 0);
  PumpUntilIdle();
  EXPECT_EQ(WindowPixel(listWindow(), InEntry(1)), kSelectedBack);
  EXPECT_EQ(WindowPixel(listWindow(), InEntry(2)), kBack);
  EXPECT_EQ(WindowPixel(listWindow(), InEntry(4)), kBack);
  EXPECT_GT(CountColour(listWindow(), 1, kSelectedText), 10);
  EXPECT_EQ(CountColour(listWindow(), 1, kText), 0);
  EXPECT_GT(CountColour(listWindow(), 2, kText), 10);
  EXPECT_EQ(CountColour(listWindow(), 2, kSelectedText), 0);
}

TEST_F(ListColoursTest, DisabledListShowsTheInactiveBorderColour) {
  AddFive();
  EnableWindow(listWindow(), FALSE);
  PumpUntilIdle();
  const COLORREF grey = GetSysColor(COLOR_INACTIVEBORDER);
  EXPECT_EQ(WindowPixel(listWindow(), {100, 150}), grey);
  EXPECT_EQ(WindowPixel(listWindow(), InEntry(2)), grey);
  EXPECT_GT(CountColour(listWindow(), 2, GetSysColor(COLOR_BTNSHADOW)), 10);
  EnableWindow(listWindow(), TRUE);
  PumpUntilIdle();
  EXPECT_EQ(WindowPixel(listWindow(), InEntry(2)), kBack);
}

// ---- icons ----

using ListIconsTest = ListTest;

TEST_F(ListIconsTest, KindsTwoToFourShowTheirIconFiles) {
  list().AddEntry(0x41, L"release", 2);
  list().AddEntry(0x41, L"press", 3);
  list().AddEntry(500, L"pause", 4);
  list().AddEntry(0x41, L"release", 2);  // selected
  PumpUntilIdle();
  const POINT icon{13, 9};  // the middle of the 16 x 16 box at left + 5, top + 1
  EXPECT_EQ(WindowPixel(listWindow(), {icon.x, icon.y}), IconFolder::kUpNormal);
  EXPECT_EQ(WindowPixel(listWindow(), {icon.x, 20 + icon.y}), IconFolder::kDownNormal);
  EXPECT_EQ(WindowPixel(listWindow(), {icon.x, 40 + icon.y}), IconFolder::kDelayNormal);
  EXPECT_EQ(WindowPixel(listWindow(), {icon.x, 60 + icon.y}), IconFolder::kUpSelect);
  EXPECT_EQ(WindowPixel(listWindow(), {5, 1}), IconFolder::kUpNormal);     // its corners
  EXPECT_EQ(WindowPixel(listWindow(), {20, 16}), IconFolder::kUpNormal);
  EXPECT_EQ(WindowPixel(listWindow(), {21, 9}), kBack);
  SendMessageW(listWindow(), LB_SETCURSEL, 1, 0);
  PumpUntilIdle();
  EXPECT_EQ(WindowPixel(listWindow(), {icon.x, 20 + icon.y}), IconFolder::kDownSelect);
  EXPECT_EQ(WindowPixel(listWindow(), {icon.x, 60 + icon.y}), IconFolder::kUpNormal);
}

TEST_F(ListIconsTest, TextStartsAfterTheIconSpaceExceptForKindZero) {
  list().AddEntry(1, L"Wide", 0);
  list().AddEntry(1, L"Wide", 1);
  list().AddEntry(1, L"Wide", 0);  // selected, so the first two show plain
  PumpUntilIdle();
  const int plain = FirstMarkedColumn(listWindow(), 0, kBack);
  EXPECT_GE(plain, 5);
  EXPECT_LT(plain, 9);
  const int indented = FirstMarkedColumn(listWindow(), 1, kBack);
  EXPECT_GE(indented, 26);
  EXPECT_LT(indented, 30);
}

TEST_F(ListIconsTest, AMissingIconDrawsNoneAndKeepsTheTextInPlace) {
  DeleteFileW(icons_.Path(L"delay_normal.png").c_str());
  list().AddEntry(500, L"Wait", 4);
  list().AddEntry(1, L"other");
  PumpUntilIdle();
  const int first = FirstMarkedColumn(listWindow(), 0, kBack);
  EXPECT_GE(first, 26);
  EXPECT_LT(first, 30);
}

TEST_F(ListIconsTest, IconsAreReadAgainOnEveryDraw) {
  list().AddEntry(500, L"pause", 4);
  list().AddEntry(1, L"other");
  PumpUntilIdle();
  ASSERT_EQ(WindowPixel(listWindow(), {13, 9}), IconFolder::kDelayNormal);
  test::WriteBmpFile(icons_.Path(L"delay_normal.png"), 16, 16,
                     [](int, int) { return RGB(90, 60, 30); });
  list().Invalidate(true);
  EXPECT_EQ(WindowPixel(listWindow(), {13, 9}), RGB(90, 60, 30));
}

TEST_F(ListIconsTest, IconSizeScalesTheIconAndMovesTheText) {
  list().SetIconSize(8, 8);
  list().AddEntry(0x41, L"Wide", 3);
  list().AddEntry(1, L"other");
  PumpUntilIdle();
  EXPECT_EQ(WindowPixel(listWindow(), {5, 1}), IconFolder::kDownNormal);
  EXPECT_EQ(WindowPixel(listWindow(), {12, 8}), IconFolder::kDownNormal);
  EXPECT_EQ(WindowPixel(listWindow(), {14, 9}), kBack);
  EXPECT_EQ(WindowPixel(listWindow(), {9, 12}), kBack);
  int text = -1;
  for (int x = 14; x < 40 && text < 0; ++x)
    for (int y = 0; y < 20; ++y)
      if (WindowPixel(listWindow(), {x, y}) != kBack) text = x;
  EXPECT_GE(text, 18);
  EXPECT_LT(text, 22);
}

// ---- renaming in place ----

class ListEditorTest : public ListTest {
 protected:
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) test::PressKey(WORD(*k));
  }
  std::wstring EditorText() {
    wchar_t text[64] = L"";
    GetWindowTextW(list().editor(), text, 64);
    return text;
  }
  void DoubleClickEntry(int index) {
    MovePointerTo(listWindow(), InEntry(index, 60));
    test::DoubleClick();
  }
  // Five entries, renaming allowed, the editor opened on `index` by a double click.
  void RenameByDoubleClick(int index) {
    AddFive();
    list().SetInPlaceEdit(true);
    DoubleClickEntry(index);
    host_.edits.clear();
  }
};

TEST_F(ListEditorTest, DoubleClickOpensTheEditorOnTheEntry) {
  RenameByDoubleClick(1);
  HWND editor = list().editor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(list().editingIndex(), 1);
  EXPECT_EQ(CListBoxEx::EditingList(), &list());
  EXPECT_EQ(EditorText(), L"Entry 1");
  EXPECT_EQ(GetFocus(), editor);
  EXPECT_EQ(GetParent(editor), listWindow());
  EXPECT_EQ(SendMessageW(editor, EM_GETLIMITTEXT, 0, 0), 10);
  DWORD start = 99, end = 99;
  SendMessageW(editor, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 7u);
  RECT r;
  GetWindowRect(editor, &r);
  MapWindowPoints(nullptr, listWindow(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 220);
  EXPECT_EQ(r.bottom, 40);
  // A border around the text, inside the entry's box.
  EXPECT_NE(WindowPixel(editor, {0, 10}), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(WindowPixel(editor, {219, 10}), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(WindowPixel(editor, {150, 10}), GetSysColor(COLOR_WINDOW));
  const LONG style = GetWindowLongW(editor, GWL_STYLE);
  EXPECT_TRUE(style & ES_AUTOHSCROLL);
  EXPECT_FALSE(style & ES_MULTILINE);
}

TEST_F(ListEditorTest, EnterCommitsTheTypedTextKeepingTheData) {
  RenameByDoubleClick(1);
  ASSERT_TRUE(list().editor());
  Type("STEP");
  test::PressKey(VK_RETURN);
  PumpUntilIdle();
  EXPECT_EQ(list().text(1), L"step");
  EXPECT_EQ(list().data(1), 101u);
  EXPECT_EQ(list().count(), 5);
  EXPECT_EQ(list().selection(), 1);
  EXPECT_EQ(list().editor(), nullptr);
  EXPECT_EQ(list().editingIndex(), -1);
  EXPECT_EQ(CListBoxEx::EditingList(), nullptr);
  EXPECT_EQ(GetFocus(), listWindow());
  EXPECT_EQ(host_.edits, (std::vector<Report>{{kListId, 1}}));  // exactly once
}

TEST_F(ListEditorTest, EscapeCancelsAndKeepsTheText) {
  RenameByDoubleClick(3);
  ASSERT_TRUE(list().editor());
  Type("XY");
  test::PressKey(VK_ESCAPE);
  PumpUntilIdle();
  EXPECT_EQ(list().text(3), L"Entry 3");
  EXPECT_EQ(list().selection(), 3);
  EXPECT_EQ(list().editor(), nullptr);
  EXPECT_EQ(CListBoxEx::EditingList(), nullptr);
  EXPECT_TRUE(host_.edits.empty());
}

TEST_F(ListEditorTest, LosingTheFocusCommitsOnce) {
  AddFive();
  list().AddEntry(77, L"new", 0, true);
  ASSERT_TRUE(list().editor());
  host_.edits.clear();
  Type("AB");
  SetFocus(host_.other.hwnd());
  PumpUntilIdle();
  EXPECT_EQ(list().text(5), L"ab");
  EXPECT_EQ(list().data(5), 77u);
  EXPECT_EQ(list().editor(), nullptr);
  EXPECT_EQ(GetFocus(), host_.other.hwnd());
  EXPECT_EQ(host_.edits, (std::vector<Report>{{kListId, 5}}));
}

TEST_F(ListEditorTest, TheEditorTakesAtMostTenCharacters) {
  list().AddEntry(1, L"", 0, true);
  Type("ABCDEFGHIJKL");
  test::PressKey(VK_RETURN);
  EXPECT_EQ(list().text(0), L"abcdefghij");
}

TEST_F(ListEditorTest, AnOverlongCommittedTextIsCut) {
  list().AddEntry(1, L"short", 0, true);
  SetWindowTextW(list().editor(), std::wstring(3000, L'z').c_str());
  test::PressKey(VK_RETURN);
  EXPECT_EQ(list().text(0), std::wstring(2048, L'z'));
}

TEST_F(ListEditorTest, DoubleClickDoesNothingWhileEditingIsNotAllowed) {
  AddFive();
  DoubleClickEntry(1);
  EXPECT_EQ(list().editor(), nullptr);
  EXPECT_EQ(list().editingIndex(), -1);
}

TEST_F(ListEditorTest, AddEntryWithEditOpensTheEditorEvenWhenNotAllowed) {
  AddFive();
  list().AddEntry(9, L"New macro", 0, true);
  ASSERT_TRUE(list().editor());
  EXPECT_EQ(list().editingIndex(), 5);
  EXPECT_EQ(EditorText(), L"New macro");
  EXPECT_EQ(GetFocus(), list().editor());
}

TEST_F(ListEditorTest, DoubleClickWhileAnEditorIsOpenDoesNothing) {
  AddFive();
  list().SetInPlaceEdit(true);
  list().AddEntry(9, L"New macro", 0, true);
  HWND editor = list().editor();
  ASSERT_TRUE(editor);
  SendMessageW(listWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 30));
  EXPECT_EQ(list().editor(), editor);
  EXPECT_EQ(list().editingIndex(), 5);
}

TEST_F(ListEditorTest, OnlyOneEditorInTheWholeProgram) {
  list().AddEntry(1, L"first", 0, true);
  ASSERT_TRUE(list().editor());
  host_.other.SetInPlaceEdit(true);
  host_.other.AddEntry(2, L"second", 0, true);
  EXPECT_EQ(host_.other.editor(), nullptr);
  EXPECT_EQ(CListBoxEx::EditingList(), &list());
}

TEST_F(ListEditorTest, AddingToTheEditedListClosesTheEditorUnchanged) {
  list().AddEntry(1, L"first", 0, true);
  host_.edits.clear();
  Type("Q");
  list().AddEntry(2, L"second");
  PumpUntilIdle();
  EXPECT_EQ(list().editor(), nullptr);
  EXPECT_EQ(list().text(0), L"first");
  EXPECT_TRUE(host_.edits.empty());
}

TEST_F(ListEditorTest, DestroyingTheListWhileEditingCommitsNothing) {
  list().AddEntry(1, L"first", 0, true);
  ASSERT_TRUE(list().editor());
  host_.edits.clear();
  list().Destroy();
  PumpUntilIdle();
  EXPECT_EQ(CListBoxEx::EditingList(), nullptr);
  EXPECT_TRUE(host_.edits.empty());
}

// Another procedure on the editor, put on after the list's and taken off
// after the editor is gone.
LRESULT CALLBACK CountKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR counter) {
  if (message == WM_CHAR && iswalpha(wchar_t(wParam))) ++*reinterpret_cast<int*>(counter);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, &CountKeys, id);
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(ListEditorTest, TheEditorStacksWithOtherProcedures) {
  list().AddEntry(1, L"first", 0, true);
  int chars = 0;
  ASSERT_TRUE(SetWindowSubclass(list().editor(), &CountKeys, 7, DWORD_PTR(&chars)));
  Type("OK");
  test::PressKey(VK_RETURN);
  EXPECT_EQ(chars, 2);
  EXPECT_EQ(list().text(0), L"ok");
  EXPECT_EQ(host_.edits.size(), 1u);
}

// ---- inside a frame between the list and its dialog ----

// A clipping frame like the one the skinned scroll bar puts around a list:
// its procedure only passes notifications back to the control.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Window::ReflectToChild(window, message, wParam, lParam, result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

class ListInFrameTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    static const ATOM atom = [] {
      WNDCLASSW c{};
      c.lpfnWndProc = FrameProc;
      c.hInstance = GetModuleHandleW(nullptr);
      c.lpszClassName = L"Q730XTestListFrame";
      return RegisterClassW(&c);
    }();
    frame_ = CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                             10, 10, 220, 180, host_.hwnd(), nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    ASSERT_TRUE(frame_);
    SetParent(listWindow(), frame_);
    MoveWindow(listWindow(), 0, 0, 220, 180, TRUE);
  }
  HWND frame_ = nullptr;
};

// The platform list box sends its commands to the window it was created in,
// even after it moved into the frame; that window reflects them to the list.
TEST_F(ListInFrameTest, ReportsStillReachTheDialogThatMadeTheList) {
  AddFive();
  host_.selections.clear();
  ClickEntry(2);
  PumpUntilIdle();
  EXPECT_EQ(host_.selections, (std::vector<Report>{{kListId, 2}}));
}

TEST_F(ListInFrameTest, EntriesAreMeasuredAndColoured) {
  list().SetEntryHeight(18);
  AddFive();
  EXPECT_EQ(SendMessageW(listWindow(), LB_GETITEMHEIGHT, 3, 0), 18);
  EXPECT_EQ(WindowPixel(listWindow(), {200, 4 * 18 + 5}), kSelectedBack);
  EXPECT_EQ(WindowPixel(listWindow(), {200, 2 * 18 + 5}), kBack);
  EXPECT_EQ(WindowPixel(listWindow(), {100, 150}), kBack);
}

}  // namespace
}  // namespace q730x
