// q730x_art <output folder>
// Draws every picture of the utility: the embedded bitmaps and icons (into
// <output>/embedded, for the resource compiler) and the skin files (into
// <output>/skins, the folder installed next to the program). Each picture is
// drawn at every scale Windows offers: at 100 % as the file the program has
// always loaded, at the others as a PNG beside it (name@150.png), which the
// program decodes only for the scale its window is shown at. The embedded
// ones at the other scales are listed for the resource compiler in
// <output>/embedded/scaled_pictures.rc.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "image_files.h"
#include "keyboard_layout.h"
#include "pictures.h"
#include "res/resource.h"

using namespace q730x::art;
namespace fs = std::filesystem;

namespace {

bool ok = true;
// The scaled pictures to embed, one resource-script line each.
std::string scaledScript;

void Check(bool written, const fs::path& path) {
  if (!written) {
    std::fprintf(stderr, "q730x_art: cannot write %s\n", path.string().c_str());
    ok = false;
  }
}

using Drawing = std::function<void(const Canvas&, Look)>;

// The name of a picture's file at a scale: `stem` + `extension` at 100 %,
// `stem`@<percent>.png at the others.
std::string ScaledName(const std::string& stem, const std::string& extension, int percent) {
  return percent == 100 ? stem + extension : stem + "@" + std::to_string(percent) + ".png";
}

// Draws one picture at every scale into `dir`; `write100` writes the one at
// 100 %. Embedded pictures (`id` not zero) are listed for the resource script.
void AtEveryScale(const fs::path& dir, const std::string& stem, const std::string& extension,
                  int width, int height, const std::function<void(const Canvas&)>& draw,
                  bool (*write100)(cairo_surface_t*, const std::string&), int id = 0) {
  for (int step = 0; step < q730x::kPictureScaleCount; ++step) {
    const int percent = q730x::kPictureScales[step];
    Canvas c(width, height, percent / 100.0);
    draw(c);
    const std::string name = ScaledName(stem, extension, percent);
    const fs::path path = dir / name;
    Check(percent == 100 ? write100(c.surface(), path.string()) : WritePng(c.surface(), path.string()),
          path);
    if (id && percent != 100)
      scaledScript += std::to_string(q730x::ScaledPictureId(id, step)) + " RCDATA \"" + name + "\"\n";
  }
}

// One window's pictures to embed: <name>_normal.bmp, _hover.bmp and, unless
// the window has no pressed look of its own (`ids.pressed` zero),
// _pressed.bmp, with their identifiers.
struct LookIds {
  int normal, hover, pressed;
};
void Embedded(const fs::path& dir, const std::string& name, LookIds ids, int width, int height,
              const Drawing& draw) {
  const std::tuple<const char*, Look, int> looks[] = {{"_normal", Look::Normal, ids.normal},
                                                      {"_hover", Look::Hover, ids.hover},
                                                      {"_pressed", Look::Pressed, ids.pressed}};
  for (auto [suffix, look, id] : looks) {
    if (!id) continue;
    AtEveryScale(dir, name + suffix, ".bmp", width, height, [&](const Canvas& c) { draw(c, look); },
                 WriteBmp24, id);
  }
}

// One window's three skin files: <prefix>_Normal.bmp, _Over.bmp and _Down.bmp.
void SkinSet(const fs::path& dir, const std::string& prefix, int width, int height,
             const Drawing& draw) {
  fs::create_directories(dir);
  const std::pair<const char*, Look> looks[] = {
      {"_Normal", Look::Normal}, {"_Over", Look::Hover}, {"_Down", Look::Pressed}};
  for (auto [suffix, look] : looks)
    AtEveryScale(dir, prefix + suffix, ".bmp", width, height, [&](const Canvas& c) { draw(c, look); },
                 WriteBmp24);
}

void Icon(const fs::path& dir, const std::string& name, AppIcon icon) {
  std::vector<Canvas*> canvases;
  std::vector<cairo_surface_t*> surfaces;
  // The small icon's size at each scale (16 to 40), and the large one's.
  for (int size : {16, 20, 24, 28, 32, 40, 48, 64}) {
    auto* c = new Canvas(size, size);
    DrawAppIcon(*c, icon);
    canvases.push_back(c);
    surfaces.push_back(c->surface());
  }
  fs::path path = dir / (name + ".ico");
  Check(WriteIco(surfaces, path.string()), path);
  for (Canvas* c : canvases) delete c;
}

bool LayoutIsComplete() {
  for (std::size_t i = 0; i < q730x::kKeyLayoutUsedEntries; ++i) {
    const q730x::KeyLayoutEntry& k = q730x::KeyLayoutTable[i];
    if (k.right <= k.left || k.bottom <= k.top) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: q730x_art <output folder>\n");
    return 2;
  }
  if (!LayoutIsComplete()) {
    std::fprintf(stderr, "q730x_art: the key layout table has an empty used entry\n");
    return 1;
  }
  fs::path out = argv[1];
  fs::path embedded = out / "embedded", skins = out / "skins";
  fs::create_directories(embedded);
  fs::create_directories(skins);

  Embedded(embedded, "main", {IDB_MAIN_NORMAL, IDB_MAIN_HOVER, IDB_MAIN_PRESSED}, 822, 544,
           DrawMainWindow);
  Embedded(embedded, "keyboard", {IDB_KEYBOARD_NORMAL, IDB_KEYBOARD_HOVER, IDB_KEYBOARD_PRESSED}, 822,
           448, DrawKeyboardPage);
  Embedded(embedded, "macros", {IDB_MACROS_NORMAL, IDB_MACROS_HOVER, IDB_MACROS_PRESSED}, 822, 458,
           DrawMacroManager);
  Embedded(embedded, "rate", {IDB_RATE_NORMAL, IDB_RATE_HOVER, IDB_RATE_PRESSED}, 327, 170,
           DrawReportRate);
  Embedded(embedded, "about", {IDB_ABOUT_NORMAL, IDB_ABOUT_HOVER, IDB_ABOUT_PRESSED}, 427, 228,
           DrawAbout);
  Embedded(embedded, "prompt", {IDB_PROMPT_NORMAL, IDB_PROMPT_HOVER, 0}, 330, 160, DrawUpdatePrompt);
  AtEveryScale(embedded, "scroll_parts", ".bmp", 163, 54, DrawScrollParts, WriteBmp8, IDB_SCROLL_PARTS);
  Icon(embedded, "main", AppIcon::Application);
  Icon(embedded, "menu_open", AppIcon::Configuration);
  Icon(embedded, "menu_exit", AppIcon::Exit);
  Icon(embedded, "menu_about", AppIcon::About);
  {
    const fs::path path = embedded / "scaled_pictures.rc";
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    Check(f && std::fputs(("// Made by q730x_art.\n" + scaledScript).c_str(), f) >= 0, path);
    if (f) std::fclose(f);
  }

  SkinSet(skins / "setting", "Setting", 413, 296, DrawSetting);
  SkinSet(skins / "base", "Base", 370, 169, DrawListPage);
  SkinSet(skins / "macro", "Macro", 370, 169, DrawListPage);
  SkinSet(skins / "advanced", "Advanced", 370, 169, DrawAdvancedPage);
  SkinSet(skins / "combo", "Combo", 370, 169, DrawComboPage);
  SkinSet(skins / "messagebox", "Message", 330, 172, DrawMessageBox);
  SkinSet(skins / "messagebox", "Rights", 400, 200, DrawRightsBox);
  AtEveryScale(skins / "messagebox", "Notice_Normal", ".bmp", 400, 172, DrawNoticeBox, WriteBmp24);
  for (bool full : {false, true})
    AtEveryScale(skins, full ? "progress_over" : "progress_normal", ".png", 357, 100,
                 [&](const Canvas& c) { DrawProgressBox(c, full); }, WritePng);
  const std::pair<const char*, ListIcon> icons[] = {
      {"up", ListIcon::Up}, {"down", ListIcon::Down}, {"delay", ListIcon::Delay}};
  for (auto [name, icon] : icons)
    for (bool selected : {false, true})
      AtEveryScale(skins, std::string(name) + (selected ? "_select" : "_normal"), ".png", 16, 16,
                   [&](const Canvas& c) { DrawListIcon(c, icon, selected); }, WritePng);
  return ok ? 0 : 1;
}
