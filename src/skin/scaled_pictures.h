// The program's pictures at the scale of the display a window is shown on.
// Every picture is drawn at each scale Windows offers (100 % to 250 %): at
// 100 % it is the bitmap the program has always loaded (embedded ones are
// drawn straight from the mapped program file), at the others a PNG that is
// decoded only when a window is shown at that scale.
#pragma once

#include <windows.h>

#include <string>

#include "skin/picture.h"

namespace q730x {

// The place in kPictureScales (resource.h) of the scale nearest to `dpi`:
// 0 for 96 DPI (and below), 2 for 144, 4 for 192, the largest scale for
// anything above 240.
int PictureScaleStep(UINT dpi);

// Embedded picture `id` of `module` drawn for `dpi`. When the scaled one is
// missing or cannot be decoded, the picture at 100 % (and a line in the
// debugger output); null only when that is missing too.
SharedPicture EmbeddedPicture(HMODULE module, int id, UINT dpi);

// The skin file to load for `dpi` instead of `path` (a .bmp or .png file):
// "name@150.png" beside it when that file exists, else `path` itself.
std::wstring ScaledSkinPath(const std::wstring& path, UINT dpi);

}  // namespace q730x
