// From a parsed script and the files it names to the resources in their stored forms.
//
// BITMAP: the .bmp file less its 14-byte file header (a packed DIB). ICON: each image of the .ico file as an
// RT_ICON resource, numbered from 1 across the whole script, plus an RT_GROUP_ICON directory laid out as the
// platform's resource compiler does (a 6-byte header, then 14-byte entries naming the images); a
// PNG-compressed image is stored decoded, as a 32-bit image with its alpha. Other types: the file's bytes as
// they are. BITMAP, ICON and WAVE files are checked with the layer's own decoders, so the build stops on a
// picture, icon or sound the program could not show or play. A resource's bytes are pieces: slices of named files
// and a few literal bytes, so the generated code can include the media files directly.
#pragma once

#include "formats/rc_script.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rcpack {

struct Piece {
    std::filesystem::path file;  // empty: the literal `bytes`
    uint64_t offset = 0;
    uint64_t size = 0;
    std::vector<uint8_t> bytes;
};

struct PackedResource {
    uint16_t typeId = 0;  // 0 when typeName is set
    std::string typeName;
    uint16_t id = 0;
    uint16_t language = 0;
    uint64_t size = 0;
    std::vector<Piece> pieces;
    uint64_t digest = 0;  // of the stored bytes, so that the generated source changes whenever they do
};

// Where the packed DIB sits in a .bmp file. False, with a reason, when it is not one the program's loader
// shows (the layer's own decoder decides), or when its pixels do not follow the header as the stored form needs.
bool PackedDibOfBmp(const uint8_t* data, size_t size, uint64_t& offset, uint64_t& length, std::string& error);

// A WAVE resource's file: false, with a reason, unless the layer's parser would play it.
bool CheckWave(const uint8_t* data, size_t size, std::string& error);

struct IconImageSlice {
    uint8_t width, height, colorCount;
    uint16_t planes, bitCount;
    uint32_t offset, size;
};

// The images of an .ico file, each checked to lie inside it. Planes and bit count missing from the directory
// are taken from the image's own header, as the platform's resource compiler does.
bool ParseIconFile(const uint8_t* data, size_t size, std::vector<IconImageSlice>& images, std::string& error);

// An icon file's image in the form the layer reads: `converted` holds it when it is not the file's own bytes
// (a PNG-compressed image), and `image` then gives its new size and bit count. False, with the layer's
// reason, for an image the layer could not show.
bool StoreIconImage(const uint8_t* file, IconImageSlice& image, std::vector<uint8_t>& converted, std::string& error);

// The RT_GROUP_ICON bytes for images numbered firstId, firstId + 1, ...
std::vector<uint8_t> IconGroupDirectory(const std::vector<IconImageSlice>& images, uint16_t firstId);

// The width and height a BITMAP resource must have, by its identifier: a program may draw its pictures at
// fixed sizes, and a picture of another size would show cut off or leave part of a frame unfilled.
using PictureSizes = std::map<uint16_t, std::pair<int, int>>;

// "101=700x716" added to `sizes`; false when the text is not one such rule.
bool AddPictureSize(const std::string& text, PictureSizes& sizes);

// Parses the script and reads every file it names (relative to the script's folder). `inputs` receives the
// script and every file read. On failure `error` is "script:line: message".
bool PackScript(const std::filesystem::path& script, std::vector<PackedResource>& resources,
                std::vector<std::filesystem::path>& inputs, std::string& error, const PictureSizes& sizes = {});

// The generated C++ source: the bytes through the assembler's .incbin, a ResourceEntry table, and a static
// initializer that registers it with SetModuleResources before main runs. Each resource's digest is written
// beside it: the compiler never sees the included files, so the source must change when they do.
std::string GenerateTableSource(const std::vector<PackedResource>& resources);

// What a check of the script found, for the Windows build's stamp: one line per resource, its kind, name and
// digest, so that the stamp changes exactly when what the resource compiler would read does.
std::string CheckStamp(const std::vector<PackedResource>& resources);

}  // namespace rcpack
