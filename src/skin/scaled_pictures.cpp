#include "skin/scaled_pictures.h"

#include <objidl.h>  // before GDI+, which needs its property types
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstdlib>
#include <memory>

#include "resource.h"
#include "skin/skin_files.h"

namespace q730x {

int PictureScaleStep(UINT dpi) {
  const int percent = MulDiv(int(dpi), 100, 96);
  int best = 0;
  for (int step = 1; step < kPictureScaleCount; ++step)
    if (std::abs(kPictureScales[step] - percent) < std::abs(kPictureScales[best] - percent))
      best = step;
  return best;
}

namespace {

// Decodes PNG data held in memory (a resource) into a bitmap of our own.
UniqueBitmap DecodePng(const void* data, DWORD size) {
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(data), size);
  if (!stream) return UniqueBitmap();
  std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream));
  stream->Release();  // the image keeps its own reference while it lives
  HBITMAP bitmap = nullptr;
  if (!image || image->GetLastStatus() != Gdiplus::Ok ||
      image->GetHBITMAP(Gdiplus::Color(0, 0, 0), &bitmap) != Gdiplus::Ok)
    return UniqueBitmap();
  return UniqueBitmap(bitmap);
}

}  // namespace

SharedPicture EmbeddedPicture(HMODULE module, int id, UINT dpi) {
  const int step = PictureScaleStep(dpi);
  if (step == 0) return Picture::FromResource(module, id);
  const int scaledId = ScaledPictureId(id, step);
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(scaledId), RT_RCDATA)) {
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data)
      if (SharedPicture picture = Picture::FromBitmap(DecodePng(data, SizeofResource(module, found))))
        return picture;
  }
  SkinTrace(L"no embedded picture " + std::to_wstring(scaledId) + L" at " +
            std::to_wstring(kPictureScales[step]) + L" %: the one at 100 % stands in");
  return Picture::FromResource(module, id);
}

std::wstring ScaledSkinPath(const std::wstring& path, UINT dpi) {
  const int step = PictureScaleStep(dpi);
  const std::size_t dot = path.rfind(L'.');
  if (step == 0 || dot == std::wstring::npos || path.find(L'\\', dot) != std::wstring::npos)
    return path;
  std::wstring scaled = path.substr(0, dot) + L"@" + std::to_wstring(kPictureScales[step]) + L".png";
  return GetFileAttributesW(scaled.c_str()) == INVALID_FILE_ATTRIBUTES ? path : scaled;
}

}  // namespace q730x
