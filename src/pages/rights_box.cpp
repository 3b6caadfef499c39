#include "pages/rights_box.h"

#include "markup/language_table.h"
#include "pages/message_box.h"
#include "skin/keyboard_focus.h"
#include "skin/skin_files.h"
#include "skin/spoken_label.h"

namespace q730x {

namespace {
std::function<void()> restartAsAdministrator;
bool told = false;
}  // namespace

CRightsBox::CRightsBox() : SkinnedDialog(kTemplate, {400, 200}, DialogKeys::Ordinary) {}

bool CRightsBox::OnInitDialog() {
  // Titled as the other boxes: the exit command closes it with them.
  SetWindowTextW(hwnd(), L"Info Box");
  const std::wstring folder = ProgramFolder() + L"skins\\messagebox\\";
  LoadSkinFiles(folder + L"Rights_Normal.bmp", folder + L"Rights_Down.bmp", folder + L"Rights_Over.bmp");
  PlaceCentredOnScreen();
  CreateSkinButton(close_, {371, 0, 399, 25});
  CreateSkinButton(restart_, {146, 158, 314, 188}, Language.str_admin_restart);
  CreateSkinButton(ok_, {322, 158, 386, 188}, Language.str_OK);
  close_.SetAccessibleName(Language.str_Cancel);
  HWND label = CreateSpokenLabel(hwnd(), {82, 40, 392, 154}, Language.str_admin_needed);
  ArrangeTabOrder({label, ok_.hwnd(), restart_.hwnd(), close_.hwnd()});
  AnnounceWhenShown();
  // OK, which changes nothing, is where Enter goes.
  SetFocus(ok_.hwnd());
  return false;  // the focus is set
}

bool CRightsBox::OnCommand(HWND control, int code, int id) {
  if (control && control == close_.hwnd()) return EndDialog(IDCANCEL), true;
  if (control && control == ok_.hwnd()) return EndDialog(IDOK), true;
  if (control && control == restart_.hwnd()) return EndDialog(kRestartChosen), true;
  return SkinnedDialog::OnCommand(control, code, id);
}

void CRightsBox::PaintTexts(HDC dc) {
  DrawSkinText(dc, Language.str_admin_needed, 8, 0, kTextColour, 82, 44, 306, 108);
  DrawSkinText(dc, L"Info", 8, 0, kTextColour, 10, 7, 100, 20);
}

void SetAdministratorRestart(std::function<void()> restart) { restartAsAdministrator = std::move(restart); }

void TellAdministratorNeeded() {
  if (told) {
    OutputDebugStringW(L"Q730X: a change needs administrator rights; not saved (told already)\n");
    return;
  }
  told = true;  // before the box: a second refusal may come while it is open
  INT_PTR answer = 0;
  {
    CRightsBox box;
    MessageBoxOpenScope open;
    answer = box.RunModal(GetActiveWindow());
  }
  if (answer == CRightsBox::kRestartChosen && restartAsAdministrator) restartAsAdministrator();
}

}  // namespace q730x
