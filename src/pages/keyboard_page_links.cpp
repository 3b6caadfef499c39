// The keyboard page's program link: the check box and the program name
// button with their open-file dialogs. The switch to the profile of the
// program in the foreground is the keyboard session's.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <optional>

#include "markup/language_table.h"
#include "pages/keyboard_page.h"
#include "pages/message_box.h"
#include "pages/path_picker.h"
#include "pages/program_links.h"
#include "pages/rights_box.h"
#include "skin/modal_scope.h"

namespace q730x {

namespace {

// The platform's open-file dialog for a program; the chosen path, or nothing.
std::optional<std::wstring> PickProgram(HWND owner, const wchar_t* filter, DWORD flags,
                                        const wchar_t* initialFolder) {
  const FilePickerRequest request{L".exe", L"*.exe", filter, initialFolder};
  ModalScope scope;  // its loop runs inside our command handler
  return ShowOpenFileDialog(request, owner, flags);
}

void StoreLinkName(ProgramLink& link, const std::wstring& name) {
  std::fill(std::begin(link.program), std::end(link.program), u'\0');
  const std::size_t units = std::min(name.size(), std::size_t(kAuxTextUnits - 1));
  std::copy(name.begin(), name.begin() + units, link.program);
}

std::wstring LinkName(const ProgramLink& link) {
  const std::u16string_view program = link.Program();
  return FileNamePart(std::wstring(program.begin(), program.end()));
}

}  // namespace

void CKeyboardDlg::UpdateProgramLink() {
  const ProgramLink& link = session_.buffers().ProCfg[std::size_t(currentProfile())];
  const bool linked = link.enabled != 0;
  linkBox_.SetChecked(linked);
  if (programName_.hwnd()) ShowWindow(programName_.hwnd(), linked ? SW_SHOW : SW_HIDE);
  const std::wstring name = LinkName(link);
  programName_.SetText(name);
  programName_.SetTooltip(name);
}

// A link is stored as soon as it changes. One the store refuses is not
// changed at all: the page shows the links as stored again.
void CKeyboardDlg::KeepLinks(const ProgramLinks& before) {
  const StoreWrite saved = session_.StoreLinks();
  if (saved) return;
  OutputDebugStringW((L"Q730X: the program links were not stored (error " + std::to_wstring(saved.error()) +
                      L"); they stay as they were\n").c_str());
  session_.buffers().ProCfg = before;
  UpdateProgramLink();
  if (saved.refused()) TellAdministratorNeeded();
}

void CKeyboardDlg::ToggleProgramLink() {
  // Without the rights to store it, no link is changed and no program is asked for.
  if (SaveRefused()) return UpdateProgramLink();
  ProgramLinks& links = session_.buffers().ProCfg;
  const ProgramLinks before = links;
  ProgramLink& link = links[std::size_t(currentProfile())];
  if (linkBox_.checked()) {
    StoreLinkName(link, L"");
    linkBox_.SetChecked(false);
    link.enabled = 0;
    ShowWindow(programName_.hwnd(), SW_HIDE);
    KeepLinks(before);
    return;
  }
  linkBox_.SetChecked(true);
  const std::optional<std::wstring> path =
      PickProgram(hwnd(), L"exe(*.exe)|*.exe|", OFN_OVERWRITEPROMPT, nullptr);
  const std::wstring name = path ? FileNamePart(*path) : std::wstring();
  if (!path || LinkedAlready(links, name, currentProfile())) {
    if (path) ShowMessageBox(Language.str_relate_prompt);
    linkBox_.SetChecked(false);
    link.enabled = 0;
    return;
  }
  StoreLinkName(link, name);
  link.enabled = 1;
  programName_.SetText(name);
  programName_.SetTooltip(name);
  ShowWindow(programName_.hwnd(), SW_SHOW);
  KeepLinks(before);
}

void CKeyboardDlg::ChooseLinkedProgram() {
  if (SaveRefused()) return;
  const ProgramLinks before = session_.buffers().ProCfg;
  const std::optional<std::wstring> path =
      PickProgram(hwnd(), L"(*.exe)|*.exe||", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, L"c:\\Program Files");
  if (!path || !hwnd()) return;
  const std::wstring name = FileNamePart(*path);
  ProgramLinks& links = session_.buffers().ProCfg;
  if (LinkedAlready(links, name, currentProfile())) {
    ShowMessageBox(Language.str_relate_prompt);
    return;
  }
  StoreLinkName(links[std::size_t(currentProfile())], name);
  programName_.SetText(name);
  programName_.SetTooltip(name);
  KeepLinks(before);
}

}  // namespace q730x
