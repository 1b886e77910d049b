// Build-time tool: the program's own icon (icon group 32512 of its packed resources) as a PNG for the
// desktop's icon theme, decoded by the layer's user32 exactly as the window's icon is.
//
//   icon_png <out.png>
#include "kernel32/module_resources.h"
#include "packaging/png.h"
#include "user32/icons.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
    }
    IconImage image;
    if (!UserIconImage(LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(32512)), image)) {
        std::fprintf(stderr, "%s: icon 32512 is missing or cannot be decoded\n", argv[0]);
        return 1;
    }
    if (!WritePng(argv[1], image.width, image.height, image.argb.data(), true)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
