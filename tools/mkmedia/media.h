// The four pieces of media; each writes its files into the given folder.
#pragma once
#include <string>

void MakeSprite(const std::string& folder);      // sprite.bmp and mask.bmp
void MakeBackground(const std::string& folder);  // background.bmp
void MakeMusic(const std::string& folder);       // music.wav
void MakeIcon(const std::string& folder);        // icon.ico and icon-<size>.png for the desktop
