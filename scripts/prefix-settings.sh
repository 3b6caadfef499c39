#!/usr/bin/env bash
# Settings every Wine prefix of this build gets once it is booted: the test
# slots' template (test-slots.sh) and the build tree's own prefix
# (test-session.sh, used by run-utility.sh). WINEPREFIX and DISPLAY are set
# by the caller, and its wineserver runs.
set -u
quiet() { "$@" </dev/null >/dev/null 2>&1; }

# A crashing test must fail, not wait for someone to close Wine's crash dialog.
quiet wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
# There is no window manager on these displays. Wine's windows left "managed"
# wait two seconds for one each time they are taken off the screen.
quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f

# Chinese texts. A Chinese Windows draws the glyphs its dialog and interface
# fonts lack from a Chinese font linked to them (SimSun, Microsoft YaHei);
# Wine links to those names too, but a prefix has no such files. Debian's
# WenQuanYi Micro Hei (fonts-wqy-microhei) takes their place, for the dialog
# font ("MS Shell Dlg" is Tahoma in Wine, Microsoft Sans Serif on Windows),
# the interface fonts and the families GDI+ falls back to.
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for face in "Tahoma" "Microsoft Sans Serif" "Segoe UI" "Arial" "Liberation Sans" "DejaVu Sans"; do
  quiet wine reg add "$link" /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
done
exit 0
