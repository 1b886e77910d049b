// mkmedia FOLDER: writes the program's default pictures, music and icons into FOLDER.
#include <cstdio>

#include "media.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmedia FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    MakeSprite(folder);
    MakeBackground(folder);
    MakeMusic(folder);
    MakeIcon(folder);
    return 0;
}
