#include "files.h"
#include "media.h"
void MakeBackground(const std::string& folder) {
  Picture bg = MakePicture(700, 1432);
  for (int y = 0; y < 1432; ++y)
    for (int x = 0; x < 700; ++x) {
      double t = y / 1432.0;
      if (y < 716) PutPixel(bg, x, y, 0.05, 0.05 + 0.2 * t, 0.2 + 0.5 * t);
      else PutPixel(bg, x, y, 0.2 + 0.3 * t, 0.5 * (1 - t) + 0.3, 0.1);
    }
  WriteBitmap24(folder + "/background.bmp", bg);
}
