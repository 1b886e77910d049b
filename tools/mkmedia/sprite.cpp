#include <cmath>
#include "files.h"
#include "media.h"
void MakeSprite(const std::string& folder) {
  const int w = 700, h = 716;
  Picture sprite = MakePicture(w, h);
  std::vector<uint8_t> black(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = x - 346, dy = y - 344;
      if (dx * dx + dy * dy < 250.0 * 250.0) {
        black[y * w + x] = 1;
        PutPixel(sprite, x, y, 0.3 + 0.6 * x / w, 0.3, 0.8 - 0.5 * y / h);
      }
    }
  WriteBitmap24(folder + "/sprite.bmp", sprite);
  WriteBitmap1(folder + "/mask.bmp", w, h, black);
}
