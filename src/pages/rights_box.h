// The box that tells the user that a change was not saved because the
// utility runs without administrator rights (a standard user's logon starts
// it with his own token, which may read the machine-wide settings but not
// change them), with the choice to start the utility again as administrator.
// It is said once a run: every further refused change is refused quietly.
#pragma once

#include <functional>
#include <string>

#include "skin/bitmap_button.h"
#include "skin/skinned_dialog.h"

namespace q730x {

class CRightsBox : public SkinnedDialog {
 public:
  static constexpr int kTemplate = 130;  // the message box's template
  static constexpr DWORD kTextColour = 0xFF535C6B;
  // What the box answers when the restart is chosen; IDOK or IDCANCEL otherwise.
  static constexpr INT_PTR kRestartChosen = 100;

  CRightsBox();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(HWND control, int code, int id) override;
  void PaintTexts(HDC dc) override;

 private:
  CGDIBitmapBtn close_, restart_, ok_;
};

// What the restart choice does (set by the main window): start the copy
// with administrator rights and, once it has started, end this one.
void SetAdministratorRestart(std::function<void()> restart);

// Shows the box the first time in this run, and runs the restart when it is
// chosen; does nothing after that.
void TellAdministratorNeeded();

}  // namespace q730x
