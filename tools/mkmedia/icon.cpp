#include "files.h"
#include "media.h"
void MakeIcon(const std::string& folder) {
  std::vector<uint8_t> image;
  PutInfoHeader(image, 32, 64, 4, 640, 0, 0);
  const uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (uint32_t c : palette) Put32(image, c);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) image.push_back(0xCC);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 4; ++x) image.push_back(0);
  WriteIcon(folder + "/icon.ico", 32, 32, 16, 4, image);
}
