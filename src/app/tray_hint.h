// Whether the notification that the utility runs in the notification area
// is still to be shown: once for each installed version of the program,
// remembered as that version under the utility's HKLM key (TrayHintVersion).
// A user without administrator rights cannot write there: for him it is
// remembered under the same key of HKEY_CURRENT_USER, so that he too is told
// once rather than at every logon.
#pragma once

namespace q730x {

bool TrayHintDue();
void RememberTrayHintShown();

}  // namespace q730x
