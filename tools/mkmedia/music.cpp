#include <cmath>
#include "files.h"
#include "media.h"
void MakeMusic(const std::string& folder) {
  const int n = 464000;
  std::vector<int16_t> frames(n * 2);
  const double f[] = {220.0, 277.18, 329.63};
  for (int i = 0; i < n; ++i) {
    double t = i / 8000.0, env = 0.5 - 0.5 * std::cos(2 * M_PI * t / 2.0);
    double s = 0;
    for (double fr : f) s += std::sin(2 * M_PI * fr * t);
    s *= env * 0.25;
    frames[2 * i] = frames[2 * i + 1] = static_cast<int16_t>(s * 32767);
  }
  WriteWave(folder + "/music.wav", 8000, frames);
}
