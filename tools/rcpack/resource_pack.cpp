#include "resource_pack.h"

#include "png_icon.h"

#include "formats/little_endian.h"
#include "formats/dib_decode.h"
#include "formats/icon_image.h"
#include "formats/wave_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>

namespace rcpack {
namespace {

constexpr uint16_t kRtIcon = 3;
constexpr uint16_t kRtGroupIcon = 14;
constexpr uint64_t kMaxResourceSize = 0xFFFFFFFFu;

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A text as a string literal that C++ and the GNU assembler read alike: quotes, backslashes and newlines
// escaped, anything unprintable (and the ? of trigraphs) in octal.
std::string QuotedString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F || c == '?') {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// FNV-1a, 64 bits: enough to tell one version of a media file from the next.
uint64_t Digest(const uint8_t* data, size_t size, uint64_t digest = 0xCBF29CE484222325u)
{
    for (size_t i = 0; i < size; ++i)
        digest = (digest ^ data[i]) * 0x100000001B3u;
    return digest;
}

std::string Hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

bool PackedDibOfBmp(const uint8_t* data, size_t size, uint64_t& offset, uint64_t& length, std::string& error)
{
    constexpr size_t kFileHeader = 14;
    if (size == 0) {
        error = "empty file, not a bitmap";
        return false;
    }
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        error = "not a bitmap file (no \"BM\" signature)";
        return false;
    }
    if (size < kFileHeader) {
        error = "bitmap file too short to hold its file header";
        return false;
    }
    // The program's loader reads exactly what the resource holds: the check is its own decoder's.
    DibLayout layout;
    const char* why = "";
    if (!ParsePackedDib(data + kFileHeader, size - kFileHeader, layout, DibKind::Picture, &why)) {
        error = why;
        return false;
    }
    // The stored form drops the file header, so the pixels must follow the colour table with no gap.
    uint64_t pixelsAt = kFileHeader + static_cast<uint64_t>(layout.rows - (data + kFileHeader));
    uint32_t declared = ReadLe32(data + 10);
    if (declared != pixelsAt) {
        error = "the file header puts the pixels at byte " + std::to_string(declared) + ", not right after the " +
                "colour table at byte " + std::to_string(pixelsAt);
        return false;
    }
    offset = kFileHeader;
    length = size - kFileHeader;
    return true;
}

bool CheckWave(const uint8_t* data, size_t size, std::string& error)
{
    WaveFormat wave;
    const char* why = "";
    if (size == 0) {
        error = "empty file, not a sound";
        return false;
    }
    if (!ParseWave(data, size, wave, &why)) {
        error = why;
        return false;
    }
    return true;
}

bool ParseIconFile(const uint8_t* data, size_t size, std::vector<IconImageSlice>& images, std::string& error)
{
    images.clear();
    if (size < 6 || ReadLe16(data) != 0 || ReadLe16(data + 2) != 1) {
        error = "not an icon file (bad ICONDIR header)";
        return false;
    }
    uint16_t count = ReadLe16(data + 4);
    if (count == 0) {
        error = "icon file holds no image";
        return false;
    }
    if (6 + 16 * static_cast<uint64_t>(count) > size) {
        error = "icon file directory runs past the end of the file";
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + 6 + 16 * i;
        IconImageSlice image{
            entry[0],           entry[1], entry[2], ReadLe16(entry + 4), ReadLe16(entry + 6), ReadLe32(entry + 12),
            ReadLe32(entry + 8)};
        if (image.size == 0 || static_cast<uint64_t>(image.offset) + image.size > size) {
            error = "icon image " + std::to_string(i + 1) + " lies outside the file";
            return false;
        }
        // A BITMAPINFOHEADER image knows its own planes and bit count.
        const uint8_t* header = data + image.offset;
        if (image.size >= 16 && ReadLe32(header) >= 40) {
            if (image.planes == 0)
                image.planes = ReadLe16(header + 12);
            if (image.bitCount == 0)
                image.bitCount = ReadLe16(header + 14);
        }
        images.push_back(image);
    }
    return true;
}

bool StoreIconImage(const uint8_t* file, IconImageSlice& image, std::vector<uint8_t>& converted, std::string& error)
{
    converted.clear();
    const uint8_t* stored = file + image.offset;
    size_t size = image.size;
    if (IsPngIconImage(stored, size)) {
        if (!PngIconAsDib(stored, size, converted, error))
            return false;
        stored = converted.data();
        size = converted.size();
        image.size = static_cast<uint32_t>(size);
        image.planes = 1;
        image.bitCount = 32;
    }
    // The program's window shows whichever image suits, so every one must be one the layer decodes.
    IconImage decoded;
    const char* why = "";
    if (!DecodeIconImage(stored, size, decoded, &why)) {
        error = why;
        return false;
    }
    return true;
}

std::vector<uint8_t> IconGroupDirectory(const std::vector<IconImageSlice>& images, uint16_t firstId)
{
    std::vector<uint8_t> out;
    PutLe16(out, 0);
    PutLe16(out, 1);
    PutLe16(out, static_cast<uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImageSlice& image = images[i];
        out.push_back(image.width);
        out.push_back(image.height);
        out.push_back(image.colorCount);
        out.push_back(0);
        PutLe16(out, image.planes);
        PutLe16(out, image.bitCount);
        PutLe32(out, image.size);
        PutLe16(out, static_cast<uint16_t>(firstId + i));
    }
    return out;
}

bool AddPictureSize(const std::string& text, PictureSizes& sizes)
{
    unsigned id = 0, width = 0, height = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%u=%ux%u%c", &id, &width, &height, &end) != 3 || id == 0 || id > 0xFFFF ||
        width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    sizes[static_cast<uint16_t>(id)] = {static_cast<int>(width), static_cast<int>(height)};
    return true;
}

bool PackScript(const std::filesystem::path& script, std::vector<PackedResource>& resources,
                std::vector<std::filesystem::path>& inputs, std::string& error, const PictureSizes& sizes)
{
    resources.clear();
    inputs.clear();
    std::string where = script.string();

    std::vector<uint8_t> text;
    if (!ReadFile(script, text)) {
        error = where + ": cannot read the resource script";
        return false;
    }
    inputs.push_back(std::filesystem::absolute(script));

    std::vector<RcStatement> statements;
    RcError parseError;
    if (!ParseRcScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), statements,
                       parseError)) {
        error = where + ":" + std::to_string(parseError.line) + ": " + parseError.message;
        return false;
    }

    std::filesystem::path folder = std::filesystem::absolute(script).parent_path();
    std::set<std::tuple<uint16_t, std::string, uint16_t, uint16_t>> keys;
    uint32_t nextIconId = 1;
    for (const RcStatement& statement : statements) {
        std::vector<uint8_t> bytes;  // the statement's file
        auto fail = [&](const std::string& message) {
            error = where + ":" + std::to_string(statement.line) + ": " + message;
            return false;
        };
        auto add = [&](PackedResource resource) {
            if (!keys.emplace(resource.typeId, resource.typeName, resource.id, resource.language).second)
                return fail("resource " + std::to_string(resource.id) + " collides with another of its type");
            if (resource.size > kMaxResourceSize)
                return fail("resource " + std::to_string(resource.id) + " is larger than 4 GiB");
            resource.digest = Digest(nullptr, 0);
            for (const Piece& piece : resource.pieces)
                resource.digest = piece.file.empty() ? Digest(piece.bytes.data(), piece.bytes.size(), resource.digest)
                                                     : Digest(bytes.data() + piece.offset, piece.size, resource.digest);
            resources.push_back(std::move(resource));
            return true;
        };

        std::filesystem::path file = (folder / statement.file).lexically_normal();
        if (file.string().find('\n') != std::string::npos)
            return fail("file name \"" + statement.file + "\" holds a line break");
        if (!ReadFile(file, bytes))
            return fail("cannot read \"" + statement.file + "\" (" + file.string() + ")");
        inputs.push_back(file);

        PackedResource base;
        base.typeId = statement.typeId;
        base.typeName = statement.typeName;
        base.id = statement.id;
        base.language = statement.language;

        if (statement.kind == RcKind::Bitmap) {
            uint64_t offset = 0, length = 0;
            std::string reason;
            if (!PackedDibOfBmp(bytes.data(), bytes.size(), offset, length, reason))
                return fail("\"" + statement.file + "\": " + reason);
            if (auto rule = sizes.find(statement.id); rule != sizes.end()) {
                DibLayout layout;
                ParsePackedDib(bytes.data() + offset, length, layout);
                auto [width, height] = rule->second;
                if (layout.width != width || layout.height != height)
                    return fail("\"" + statement.file + "\": " + std::to_string(layout.width) + "x" +
                                std::to_string(layout.height) + " pixels; the program draws picture " +
                                std::to_string(statement.id) + " at " + std::to_string(width) + "x" +
                                std::to_string(height));
            }
            base.size = length;
            base.pieces.push_back({file, offset, length, {}});
            if (!add(std::move(base)))
                return false;
        } else if (statement.kind == RcKind::Icon) {
            std::vector<IconImageSlice> images;
            std::string reason;
            if (!ParseIconFile(bytes.data(), bytes.size(), images, reason))
                return fail("\"" + statement.file + "\": " + reason);
            if (nextIconId + images.size() > 0x10000)
                return fail("too many icon images");
            for (size_t i = 0; i < images.size(); ++i) {
                PackedResource image;
                image.typeId = kRtIcon;
                image.id = static_cast<uint16_t>(nextIconId + i);
                image.language = statement.language;
                std::vector<uint8_t> converted;
                if (!StoreIconImage(bytes.data(), images[i], converted, reason))
                    return fail("\"" + statement.file + "\": image " + std::to_string(i + 1) + " (" +
                                std::to_string(images[i].width ? images[i].width : 256) + "x" +
                                std::to_string(images[i].height ? images[i].height : 256) + "): " + reason);
                image.size = images[i].size;
                if (converted.empty())
                    image.pieces.push_back({file, images[i].offset, images[i].size, {}});
                else
                    image.pieces.push_back({{}, 0, converted.size(), std::move(converted)});
                if (!add(std::move(image)))
                    return false;
            }
            base.typeId = kRtGroupIcon;
            std::vector<uint8_t> directory = IconGroupDirectory(images, static_cast<uint16_t>(nextIconId));
            base.size = directory.size();
            base.pieces.push_back({{}, 0, directory.size(), std::move(directory)});
            nextIconId += static_cast<uint32_t>(images.size());
            if (!add(std::move(base)))
                return false;
        } else {
            std::string reason;
            if (base.typeName == "WAVE" && !CheckWave(bytes.data(), bytes.size(), reason))
                return fail("\"" + statement.file + "\": " + reason);
            base.size = bytes.size();
            if (!bytes.empty())
                base.pieces.push_back({file, 0, bytes.size(), {}});
            if (!add(std::move(base)))
                return false;
        }
    }
    return true;
}

std::string GenerateTableSource(const std::vector<PackedResource>& resources)
{
    std::ostringstream out;
    out << "// Generated by rcpack from the resource script: do not edit.\n"
           "#include \"kernel32/module_resources.h\"\n\n";

    // The wasm assembler has no section stack and wants every data symbol in a section of its own, sized.
    out << "#if defined(__wasm__)\n"
           "#define ZORVA_RESOURCE_SECTION(name) \".section \" name \",\\\"\\\",@\\n\"\n"
           "#define ZORVA_RESOURCE_SECTION_END \".text\\n\"\n"
           "#else\n"
           "#define ZORVA_RESOURCE_SECTION(name) \".pushsection \" name \",\\\"a\\\",@progbits\\n\"\n"
           "#define ZORVA_RESOURCE_SECTION_END \".popsection\\n\"\n"
           "#endif\n\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        std::string symbol = "zorva_resource_" + std::to_string(i);
        out << "// digest " << Hex(resources[i].digest) << "\n";
        out << "__asm__(\n    ZORVA_RESOURCE_SECTION(\".rodata." << symbol << "\")\n"
            << "    \".balign 16\\n\"\n    \"" << symbol << ":\\n\"\n";
        for (const Piece& piece : resources[i].pieces) {
            if (piece.file.empty()) {
                for (size_t at = 0; at < piece.bytes.size(); at += 16) {
                    out << "    \".byte ";
                    for (size_t j = at; j < piece.bytes.size() && j < at + 16; ++j)
                        out << (j > at ? "," : "") << static_cast<unsigned>(piece.bytes[j]);
                    out << "\\n\"\n";
                }
            } else {
                std::string line = ".incbin " + QuotedString(piece.file.string()) + ", " +
                                   std::to_string(piece.offset) + ", " + std::to_string(piece.size) + "\n";
                out << "    " << QuotedString(line) << "\n";
            }
        }
        // A resource of no bytes still needs an address of its own.
        if (resources[i].size == 0)
            out << "    \".byte 0\\n\"\n";
        out << "    \".size " << symbol << ", " << std::max<size_t>(resources[i].size, 1) << "\\n\"\n"
            << "    ZORVA_RESOURCE_SECTION_END);\n";
    }
    out << "\n";

    out << "extern \"C\" {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out << "extern const unsigned char zorva_resource_" << i << "[];\n";
    out << "}\n\nnamespace {\n\nconst ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const PackedResource& r = resources[i];
        out << "    {" << (r.typeName.empty() ? std::string("nullptr") : QuotedString(r.typeName)) << ", " << r.typeId
            << ", " << r.id << ", " << r.language << ", zorva_resource_" << i << ", " << r.size << "u},\n";
    }
    if (resources.empty())
        out << "    {nullptr, 0, 0, 0, nullptr, 0},\n";
    out << "};\n\nconst ResourceTable kTable = {kEntries, " << resources.size()
        << "};\n\n"
           "struct RegisterResources {\n"
           "    RegisterResources() { SetModuleResources(&kTable); }\n"
           "} registerResources;\n\n"
           "}  // namespace\n";
    return out.str();
}

std::string CheckStamp(const std::vector<PackedResource>& resources)
{
    std::string out = "checked\n";
    for (const PackedResource& r : resources)
        out += (r.typeName.empty() ? std::to_string(r.typeId) : r.typeName) + " " + std::to_string(r.id) + " " +
               std::to_string(r.language) + " " + Hex(r.digest) + "\n";
    return out;
}

}  // namespace rcpack
