/*
 * Builds small bitmap, wave and icon files in memory, writes them with a resource script into a
 * temporary folder, and checks what the packer makes of them. The byte builders feed the fixture,
 * whose Write and Script lay down the files that a test then hands to PackScript or to the
 * command-line tool. PackScript gives back a list of resources, a list of input files and an error
 * text, and Contents turns a resource's pieces into bytes for comparison. Good input is checked
 * for numbering and layout, bad input for the script line named in the error.
 */
#include "resource_pack.h"

#include "formats/icon_image.h"
#include "support/bytes.h"
#include "support/media_forms.h"
#include "packaging/png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;
using namespace rcpack;

namespace {

using support::Bytes;
using support::PutLe;

// A 1x1 24-bit .bmp: file header, info header, one padded row.
Bytes TinyBmp()
{
    Bytes b = {'B', 'M'};
    PutLe(b, 14 + 40 + 4, 4);
    PutLe(b, 0, 4);
    PutLe(b, 14 + 40, 4);
    PutLe(b, 40, 4);
    PutLe(b, 1, 4);
    PutLe(b, 1, 4);
    PutLe(b, 1, 2);
    PutLe(b, 24, 2);
    // Six zero fields of 4 bytes bring the info header from the 16 bytes written so far to its
    // declared 40.
    for (int i = 0; i < 6; ++i)
        PutLe(b, 0, 4);
    // Three colour bytes and one of padding, since .bmp rows end on a 4-byte boundary. The file
    // comes to 58 bytes, of which the last 44 are what a bitmap resource keeps.
    b.insert(b.end(), {0x11, 0x22, 0x33, 0x00});
    return b;
}

// An icon image: an info header of twice the height, the colour table, the colour rows and the AND mask rows,
// as stored; `mask` false leaves the mask out.
Bytes IconDib(int width, int height, int bitCount, const Bytes& table, const Bytes& rows, bool mask = true,
              uint32_t compression = 0)
{
    Bytes b;
    PutLe(b, 40, 4);
    PutLe(b, static_cast<uint32_t>(width), 4);
    PutLe(b, static_cast<uint32_t>(height * 2), 4);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<uint16_t>(bitCount), 2);
    PutLe(b, compression, 4);
    // Of the five fields after the compression, the fourth is the number of colours used. A table
    // entry takes 4 bytes, so an 8-byte table gives 2 and an empty one 0.
    for (int i = 0; i < 5; ++i)
        PutLe(b, i == 3 ? static_cast<uint32_t>(table.size() / 4) : 0, 4);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    // Mask rows hold one bit per pixel and are padded to 4 bytes, so a width of 1 or 32 takes 4
    // bytes a row and 33 takes 8. Zero bits leave the pixels opaque.
    if (mask)
        b.resize(b.size() + static_cast<size_t>((width + 31) / 32 * 4 * height), 0);
    return b;
}

// An .ico of the images given, each entry's size and bit count as given (0: left to the image's header).
Bytes Ico(const std::vector<Bytes>& images, const std::vector<std::pair<uint8_t, uint16_t>>& entries)
{
    // Both lists are walked with one index, so `entries` needs at least as many items as `images`.
    Bytes b;
    PutLe(b, 0, 2);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<uint16_t>(images.size()), 2);
    // Image data starts right after the 6-byte header and the 16-byte entries. With two images the
    // first lies at 38, and if it is 56 bytes long the second lies at 94.
    uint32_t at = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        auto [side, bits] = entries[i];
        // One value serves as both width and height, so the directory calls even a 3x2 image
        // square. The colour count is filled in for 4-bit images alone.
        b.insert(b.end(), {side, side, static_cast<uint8_t>(bits == 4 ? 16 : 0), 0});
        // A bit count of 0 makes the planes 0 too, so the packer has to find both in the image
        // itself.
        PutLe(b, bits ? 1 : 0, 2);
        PutLe(b, bits, 2);
        PutLe(b, static_cast<uint32_t>(images[i].size()), 4);
        PutLe(b, at, 4);
        at += static_cast<uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        b.insert(b.end(), image.begin(), image.end());
    return b;
}

// A 1x1 4-bit image of two colours, and a 2x2 32-bit one.
const Bytes kIcon4 = IconDib(1, 1, 4, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}, {0x10, 0, 0, 0});
// The 4-bit image takes 56 bytes (header 40, table 8, row 4, mask 4) and this one 64 (header 40,
// rows 16, mask 8). Keep both under 256: the expected group directory below writes each size into
// a single byte.
const Bytes kIcon32 = IconDib(2, 2, 32, {}, Bytes(16, 0x80));

// An .ico of two images; the second's directory entry leaves planes and bit count to its header.
Bytes TwoImageIco()
{
    return Ico({kIcon4, kIcon32}, {{1, 4}, {2, 0}});
}

// Reads the whole file and copies one range out of it. The range must lie inside the file, because
// the iterators are formed from offset and size without a bounds check.
Bytes Slice(const fs::path& file, uint64_t offset, uint64_t size)
{
    std::ifstream in(file, std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Bytes(all.begin() + static_cast<long>(offset), all.begin() + static_cast<long>(offset + size));
}

// Joins the pieces in order. A piece with a file name stands for a range of that file and is read
// from disk, so the input must still exist unchanged; a piece without one carries its own bytes.
Bytes Contents(const PackedResource& r)
{
    Bytes out;
    for (const Piece& piece : r.pieces) {
        Bytes part = piece.file.empty() ? piece.bytes : Slice(piece.file, piece.offset, piece.size);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Gives each test a fresh folder holding a good bitmap, icon and wave file, and removes it
// afterwards.
class RcPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("rcpack_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder may be left over from a run that died before TearDown, and stale files could
        // hide a failure.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "art");
        Write("art/sprite.bmp", TinyBmp());
        Write("icon.ico", TwoImageIco());
        std::vector<int16_t> heard;
        Write("music.wav", media_forms::WriteWave({1, 2, 3, 4}, media_forms::WaveForms()[0], heard));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces a file of the same name, which lets a test reuse one name for many cases. A folder
    // within the name must exist already; SetUp makes only "art".
    void Write(const std::string& name, const Bytes& bytes)
    {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path Script(const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Each call overwrites the same app.rc.
        std::ofstream(dir_ / "app.rc") << text;
        return dir_ / "app.rc";
    }

    fs::path dir_;
};

}  // namespace

// Five statements give eight resources, in script order: the bitmap, the wave, then for each ICON
// its two images followed by their group. LANGUAGE 9, 1 becomes 1 << 10 | 9 = 1033.
TEST_F(RcPack, StoresEachKindInItsForm)
{
    fs::path script = Script("LANGUAGE 9, 1\n"
                             "101 BITMAP \"art/sprite.bmp\"\n"
                             "105 WAVE \"music.wav\"\n"
                             "32512 ICON \"icon.ico\"\n"
                             "7 ICON \"icon.ico\"\n");
    std::vector<PackedResource> resources;
    std::vector<fs::path> inputs;
    std::string error;
    ASSERT_TRUE(PackScript(script, resources, inputs, error)) << error;
    ASSERT_EQ(resources.size(), 8u);

    // The bitmap without its 14-byte file header.
    EXPECT_EQ(resources[0].typeId, 2);
    EXPECT_EQ(resources[0].id, 101);
    EXPECT_EQ(resources[0].language, 1033);
    Bytes bmp = TinyBmp();
    EXPECT_EQ(Contents(resources[0]), Bytes(bmp.begin() + 14, bmp.end()));
    EXPECT_EQ(resources[0].size, bmp.size() - 14);

    EXPECT_EQ(resources[1].typeName, "WAVE");
    std::vector<int16_t> heard;
    EXPECT_EQ(Contents(resources[1]), media_forms::WriteWave({1, 2, 3, 4}, media_forms::WaveForms()[0], heard));

    // Icon images numbered from 1 across the script, each group naming its own.
    Bytes ico = TwoImageIco();
    struct ImageCase {
        size_t index;
        uint16_t id;
        size_t offset, size;
    };
    // Offsets within the .ico: 38 for the first image, 94 for the second. Both ICON statements
    // read the same file, so the same bytes come back under image numbers 1 and 2, then 3 and 4.
    const size_t first = 6 + 32, second = first + kIcon4.size();
    for (ImageCase c : {ImageCase{2, 1, first, kIcon4.size()}, ImageCase{3, 2, second, kIcon32.size()},
                        ImageCase{5, 3, first, kIcon4.size()}, ImageCase{6, 4, second, kIcon32.size()}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(resources[c.index].typeId, 3);
        EXPECT_EQ(resources[c.index].id, c.id);
        EXPECT_EQ(Contents(resources[c.index]), Bytes(ico.begin() + c.offset, ico.begin() + c.offset + c.size));
    }
    // A 6-byte header and two 14-byte entries, which end in a 2-byte image number where the .ico
    // has a 4-byte offset. The second entry must read 1 plane and 32 bits although the .ico
    // directory says 0 for both, so they come from the image's header.
    const Bytes group32512 = {0,
                              0,
                              1,
                              0,
                              2,
                              0,
                              1,
                              1,
                              16,
                              0,
                              1,
                              0,
                              4,
                              0,
                              static_cast<uint8_t>(kIcon4.size()),
                              0,
                              0,
                              0,
                              1,
                              0,
                              2,
                              2,
                              0,
                              0,
                              1,
                              0,
                              32,
                              0,
                              static_cast<uint8_t>(kIcon32.size()),
                              0,
                              0,
                              0,
                              2,
                              0};
    EXPECT_EQ(resources[4].typeId, 14);
    EXPECT_EQ(resources[4].id, 32512);
    EXPECT_EQ(Contents(resources[4]), group32512);
    EXPECT_EQ(resources[4].size, 6u + 2 * 14);
    Bytes group7 = group32512;
    // The image numbers sit 12 bytes into each entry, at 6 + 12 = 18 and 20 + 12 = 32. Nothing
    // else differs between the two groups.
    group7[18] = 3;
    group7[32] = 4;
    EXPECT_EQ(resources[7].id, 7);
    EXPECT_EQ(Contents(resources[7]), group7);

    // The script itself comes first, then one input per statement, so icon.ico is counted twice.
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0], script);
    EXPECT_EQ(inputs[1], dir_ / "art/sprite.bmp");
}

TEST_F(RcPack, BadFilesNameTheScriptLine)
{
    Write("empty.ico", {});
    Write("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'});
    Bytes shortDir = TwoImageIco();
    // Leaves room for one directory entry while the header still announces two, which need 38
    // bytes.
    shortDir.resize(6 + 16);
    Write("short.ico", shortDir);
    Bytes outside = TwoImageIco();
    // The second image should end at 94 + 64 = 158; with 157 bytes left it misses its last one,
    // while the first image is still whole.
    outside.resize(outside.size() - 1);
    Write("outside.ico", outside);
    Write("zero.ico", Bytes{0, 0, 1, 0, 0, 0});

    struct Case {
        const char* line;
        const char* message;
        int at = 3;
    };
    const Case cases[] = {
        {"101 BITMAP \"missing.bmp\"", "cannot read \"missing.bmp\""},
        {"101 BITMAP \"art\"", "cannot read \"art\""},
        {"101 BITMAP \"text.bmp\"", "no \"BM\" signature"},
        {"101 BITMAP \"music.wav\"", "no \"BM\" signature"},
        {"1 ICON \"empty.ico\"", "bad ICONDIR header"},
        {"1 ICON \"art/sprite.bmp\"", "bad ICONDIR header"},
        {"1 ICON \"zero.ico\"", "holds no image"},
        {"1 ICON \"short.ico\"", "directory runs past the end"},
        {"1 ICON \"outside.ico\"", "icon image 2 lies outside the file"},
        {"1 3 \"music.wav\"\n2 ICON \"icon.ico\"", "collides", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fs::path script = Script(std::string("// media\n\n") + c.line + "\n");
        std::vector<PackedResource> resources;
        std::vector<fs::path> inputs;
        std::string error;
        EXPECT_FALSE(PackScript(script, resources, inputs, error));
        std::string where = script.string() + ":" + std::to_string(c.at) + ": ";
        EXPECT_EQ(error.substr(0, where.size()), where) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(RcPack, ToolWritesSourceAndDependenciesOrStopsWithTheLine)
{
    fs::path out = dir_ / "out.cpp";
    fs::path dep = dir_ / "out.d";
    fs::path log = dir_ / "log.txt";
    // Runs the real program through the shell, with its error output sent to the log. The paths
    // are wrapped in single quotes, so the temporary folder's path must not contain one.
    auto run = [&](const fs::path& script) {
        std::string command = std::string(RCPACK_PATH) + " '" + script.string() + "' '" + out.string() + "' '" +
                              dep.string() + "' 2>'" + log.string() + "'";
        return std::system(command.c_str());
    };
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };

    ASSERT_EQ(run(Script("101 BITMAP \"art/sprite.bmp\"\n105 WAVE \"music.wav\"\n")), 0) << read(log);
    std::string source = read(out);
    // The quotes are searched for with their backslashes because the directive stands inside a
    // string literal of the generated source. 14, 44 skips the bitmap's file header and takes the
    // rest.
    EXPECT_NE(source.find(".incbin \\\"" + (dir_ / "art/sprite.bmp").string() + "\\\", 14, 44"), std::string::npos)
        << source;
    // The script has no LANGUAGE statement, so 1033 here is the default.
    EXPECT_NE(source.find("{\"WAVE\", 0, 105, 1033, zorva_resource_1, 52u}"), std::string::npos) << source;
    EXPECT_NE(source.find("SetModuleResources(&kTable)"), std::string::npos);
    std::string deps = read(dep);
    // Looking back from position 0 can match only at the start, so this asks whether the text
    // begins with the output's name and a colon, the form of a make rule.
    EXPECT_EQ(deps.rfind(out.string() + ":", 0), 0u) << deps;
    EXPECT_NE(deps.find((dir_ / "music.wav").string()), std::string::npos) << deps;

    // The first statement is good and the second fails. The output of the successful run above is
    // still there at this point, which gives the check for a stale file its meaning.
    EXPECT_NE(run(Script("101 BITMAP \"art/sprite.bmp\"\n102 BITMAP \"gone.bmp\"\n")), 0);
    EXPECT_EQ(read(log), "rcpack: error: " + (dir_ / "app.rc").string() + ":2: cannot read \"gone.bmp\" (" +
                             (dir_ / "gone.bmp").string() + ")\n");
    EXPECT_FALSE(fs::exists(out)) << "a failed run must not leave a stale table behind";

    // The Windows build's check: the same reading and checking, a stamp for the output.
    auto check = [&](const fs::path& script) {
        std::string command = std::string(RCPACK_PATH) + " --check '" + script.string() + "' '" + out.string() + "' '" +
                              dep.string() + "' 2>'" + log.string() + "'";
        return std::system(command.c_str());
    };
    ASSERT_EQ(check(Script("101 BITMAP \"art/sprite.bmp\"\n105 WAVE \"music.wav\"\n")), 0) << read(log);
    // The stamp lists type, id and language for each resource, here type 2 for a bitmap.
    EXPECT_EQ(read(out).rfind("checked\n2 101 1033 ", 0), 0u) << read(out);
    EXPECT_NE(read(out).find("\nWAVE 105 1033 "), std::string::npos) << read(out);
    EXPECT_NE(read(dep).find((dir_ / "music.wav").string()), std::string::npos);
    Write("cut.wav", Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    EXPECT_NE(check(Script("101 BITMAP \"art/sprite.bmp\"\n105 WAVE \"cut.wav\"\n")), 0);
    EXPECT_EQ(read(log), "rcpack: error: " + (dir_ / "app.rc").string() + ":2: \"cut.wav\": not a RIFF WAVE file\n");
    EXPECT_FALSE(fs::exists(out));
}

namespace {

// A small picture of more colours than a 4-bit table holds, with runs and stretches of single pixels.
support::Image SmallPicture()
{
    support::Image picture(9, 5);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.At(x, y) = x < 3 ? 0x203040u * y : 0x123456u * static_cast<uint32_t>(x * 7 + y);
    return picture;
}

}  // namespace

TEST_F(RcPack, EveryFormTheLoaderReadsIsPacked)
{
    std::string script;
    // Numbering runs on from the pictures to the sounds, so ids stay unique and id - 1 is the
    // number of statements, each of which must yield one resource.
    int id = 1;
    for (const media_forms::DibForm& form : media_forms::DibForms()) {
        support::Image shown;
        std::string name = "picture" + std::to_string(id) + ".bmp";
        Write(name, media_forms::WriteBmp(SmallPicture(), form, shown));
        script += std::to_string(id++) + " BITMAP \"" + name + "\"\n";
    }
    std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5, 7, 9}, heard;
    for (const media_forms::WaveForm& form : media_forms::WaveForms()) {
        std::string name = "sound" + std::to_string(id) + ".wav";
        Write(name, media_forms::WriteWave(samples, form, heard));
        script += std::to_string(id++) + " WAVE \"" + name + "\"\n";
    }
    std::vector<PackedResource> resources;
    std::vector<fs::path> inputs;
    std::string error;
    EXPECT_TRUE(PackScript(Script(script), resources, inputs, error)) << error;
    EXPECT_EQ(resources.size(), static_cast<size_t>(id - 1));
}

TEST_F(RcPack, MediaTheProgramCouldNotLoadStopTheBuild)
{
    struct Case {
        std::string name;
        Bytes file;
        const char* type;
    };
    std::vector<Case> cases;
    // Adds copies of a good file cut short at places where a reader may stumble: nothing, part of
    // a signature, either side of the header's end, the middle, and the last bytes. Lengths that
    // would not shorten the file are skipped.
    auto cuts = [&](const std::string& name, const Bytes& whole, const char* type, size_t headerEnd) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{10}, headerEnd - 1, headerEnd, whole.size() / 2,
                            whole.size() - 2, whole.size() - 1})
            if (size < whole.size())
                cases.push_back(
                    {name + " cut to " + std::to_string(size), Bytes(whole.begin(), whole.begin() + size), type});
    };
    for (const media_forms::DibForm& form : media_forms::DibForms()) {
        support::Image shown;
        Bytes bmp = media_forms::WriteBmp(SmallPicture(), form, shown);
        cuts(form.name, bmp, "BITMAP", 14 + form.header);
        // A run-length picture may end early (the rest is black), so only uncompressed rows show a wrong size.
        if (form.header > 12 && form.compression != 1 && form.compression != 2) {
            Bytes wide = bmp;
            wide[18] = 90;  // width 90: the rows no longer fit
            cases.push_back({std::string(form.name) + ", wrong size", wide, "BITMAP"});
        }
        Bytes gap = bmp;
        // Byte 10 is the low byte of the pixel offset. With a 40-byte header and no table, 54
        // becomes 58 here and 50 in the next case.
        gap[10] += 4;  // the file header puts the pixels four bytes later than the stored form can
        cases.push_back({std::string(form.name) + ", pixels after a gap", gap, "BITMAP"});
        Bytes inside = bmp;
        inside[10] -= 4;  // or inside the colour table (the header's end, where there is none)
        cases.push_back({std::string(form.name) + ", pixels inside the colour table", inside, "BITMAP"});
    }
    std::vector<int16_t> samples(64, 100), heard;
    // Samples start at byte 44 with the plain 16-byte format chunk, and at 68 with the extensible
    // one of 40 bytes.
    for (const media_forms::WaveForm& form : media_forms::WaveForms())
        cuts(form.name, media_forms::WriteWave(samples, form, heard), "WAVE", form.extensible ? 68 : 44);
    Bytes floatWave = media_forms::WriteWave(samples, media_forms::WaveForms()[0], heard);
    // Byte 20 holds the format tag, where 3 means floating point. Byte 22, changed below, holds
    // the channel count; the byte rate and block size after it keep their old values and so
    // contradict it.
    floatWave[20] = 3;
    Bytes monoAsStereo = media_forms::WriteWave(samples, media_forms::WaveForms()[1], heard);
    monoAsStereo[22] = 2;
    Bytes tooLong = media_forms::WriteWave(samples, media_forms::WaveForms()[0], heard);
    tooLong[40] += 2;  // the data chunk claims more than the file holds
    support::Image shown;
    const Bytes otherFormats[] = {
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0},
    };
    for (const Bytes& other : otherFormats) {
        cases.push_back({"another picture format", other, "BITMAP"});
        cases.push_back({"another format as a sound", other, "WAVE"});
    }
    cases.push_back({"a picture as a sound", media_forms::WriteBmp(SmallPicture(), {"24"}, shown), "WAVE"});
    cases.push_back({"floating-point samples", floatWave, "WAVE"});
    cases.push_back({"mono samples said to be stereo", monoAsStereo, "WAVE"});
    cases.push_back({"a data chunk longer than the file", tooLong, "WAVE"});
    Bytes rle = media_forms::WriteBmp(SmallPicture(), {"RLE8", 40, 8, 1}, shown);
    rle.resize(rle.size() - 2);  // the end-of-picture mark lost, and the header's image size with it
    // Bytes 34 to 37 are the image size in the info header. Zero means not given, so the case
    // rests on the missing mark rather than on a size larger than what is left.
    for (int i = 0; i < 4; ++i)
        rle[34 + i] = 0;
    cases.push_back({"run-length data without its end", rle, "BITMAP"});

    // Icons: every image must be one the layer decodes, whichever the window would pick.
    Bytes icon4CutMask = kIcon4;
    icon4CutMask.pop_back();
    Bytes oddHeight = kIcon4;
    // The stored height covers picture and mask and must be even; this image had 2 for its height
    // of 1.
    oddHeight[8] = 3;
    const Bytes pngHead = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0};
    const std::pair<const char*, Bytes> badImages[] = {
        {"a PNG image libpng cannot read", pngHead},
        {"a run-length icon image", IconDib(1, 1, 4, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}, {0, 1, 0, 1}, true, 2)},
        {"a 4-bit image without its mask", icon4CutMask},
        {"an odd stored height", oddHeight},
        {"2 bits per pixel", IconDib(1, 1, 2, {}, {0, 0, 0, 0})},
        {"a core header", Bytes{12, 0, 0, 0, 1, 0, 2, 0, 1, 0, 24, 0, 1, 2, 3, 0, 0, 0, 0, 0}},
    };
    // Each bad image is tried alone and behind a good one, so a packer that looks only at the
    // first image would fail the test.
    for (const auto& [name, image] : badImages) {
        cases.push_back({std::string("icon: ") + name, Ico({image}, {{1, 0}}), "ICON"});
        cases.push_back({std::string("icon, second image: ") + name, Ico({kIcon4, image}, {{1, 4}, {1, 0}}), "ICON"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("bad.bin", c.file);
        fs::path script = Script(std::string("// media\n\n1 ") + c.type + " \"bad.bin\"\n");
        std::vector<PackedResource> resources;
        std::vector<fs::path> inputs;
        std::string error;
        EXPECT_FALSE(PackScript(script, resources, inputs, error));
        std::string where = script.string() + ":3: \"bad.bin\": ";
        EXPECT_EQ(error.substr(0, where.size()), where) << error;
        EXPECT_GT(error.size(), where.size() + 8) << "says what is wrong";
        if (std::string(c.type) == "ICON") {
            // The case name decides which image the error must mention, so "second" may appear
            // only in names whose second image is bad. The trailing space keeps "image 1" from
            // matching "image 10".
            const char* image = c.name.find("second") != std::string::npos ? "image 2 " : "image 1 ";
            EXPECT_NE(error.find(image), std::string::npos) << error;
        }
    }
}

TEST_F(RcPack, IconsAsCommonToolsSaveThemArePacked)
{
    // A PNG-compressed image with alpha, and a 32-bit image with alpha and no mask.
    support::Image picture(3, 2);
    // Alpha runs from 0 through 1 and partial values to 255, so a decoder that drops or rounds it
    // shows up.
    const uint32_t argb[] = {0xFF102030, 0x80405060, 0x00000000, 0x01FFFFFF, 0xFF000000, 0xC0ABCDEF};
    std::copy(std::begin(argb), std::end(argb), picture.pixels.begin());
    ASSERT_TRUE(WritePng((dir_ / "image.png").string(), 3, 2, picture.pixels.data(), true));
    std::ifstream in(dir_ / "image.png", std::ios::binary);
    Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes rows;  // bottom-up, blue, green, red, alpha
    // Row 1 comes first, and 0x80405060 is stored as 60 50 40 80. Three 4-byte pixels need no
    // padding, so the image is 40 + 24 = 64 bytes without a mask.
    for (int y = 1; y >= 0; --y)
        for (int x = 0; x < 3; ++x)
            for (int shift : {0, 8, 16, 24})
                rows.push_back(static_cast<uint8_t>(argb[y * 3 + x] >> shift));
    Bytes noMask = IconDib(3, 2, 32, {}, rows, false);
    Write("tools.ico", Ico({png, noMask}, {{3, 0}, {3, 32}}));

    std::vector<PackedResource> resources;
    std::vector<fs::path> inputs;
    std::string error;
    ASSERT_TRUE(PackScript(Script("1 ICON \"tools.ico\"\n"), resources, inputs, error)) << error;
    ASSERT_EQ(resources.size(), 3u);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        Bytes stored = Contents(resources[i]);
        EXPECT_EQ(stored.size(), resources[i].size);
        IconImage image;
        const char* why = "";
        ASSERT_TRUE(DecodeIconImage(stored.data(), stored.size(), image, &why)) << why;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        // Both images must decode to the same top-down pixels, though one was stored bottom-up.
        EXPECT_EQ(image.argb, std::vector<uint32_t>(std::begin(argb), std::end(argb)));
    }
    EXPECT_EQ(Contents(resources[1]), noMask) << "stored as it is";
    // The group names the decoded image's form and size, as the resource compiler would have for it.
    Bytes group = Contents(resources[2]);
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    EXPECT_EQ(group[6 + 4] | group[6 + 5] << 8, 1);
    EXPECT_EQ(group[6 + 6] | group[6 + 7] << 8, 32);
    // Only the low three of the size's four bytes are joined, enough for an image below 16 MiB.
    EXPECT_EQ(static_cast<uint64_t>(group[6 + 8] | group[6 + 9] << 8 | group[6 + 10] << 16), resources[0].size);
}

TEST_F(RcPack, PicturesOfAnotherSizeThanTheProgramDrawsStopTheBuild)
{
    PictureSizes sizes;
    ASSERT_TRUE(AddPictureSize("101=1x1", sizes));
    ASSERT_TRUE(AddPictureSize("102=2x1", sizes));
    // A rule is refused if the height is missing, text follows it, even a space, a side is 0, or
    // the id is 0 or above 16 bits.
    for (const char* wrong : {"101", "101=1x", "101=1x1x", "0=1x1", "70000=1x1", "101=0x1", "101=1x1 "})
        EXPECT_FALSE(AddPictureSize(wrong, sizes)) << wrong;
    std::vector<PackedResource> resources;
    std::vector<fs::path> inputs;
    std::string error;
    // 101 is 1x1 as its rule says; 103 has no rule.
    EXPECT_TRUE(PackScript(Script("101 BITMAP \"art/sprite.bmp\"\n103 BITMAP \"art/sprite.bmp\"\n"), resources, inputs,
                           error, sizes))
        << error;
    EXPECT_FALSE(PackScript(Script("101 BITMAP \"art/sprite.bmp\"\n102 BITMAP \"art/sprite.bmp\"\n"), resources, inputs,
                            error, sizes));
    EXPECT_EQ(error,
              (dir_ / "app.rc").string() + ":2: \"art/sprite.bmp\": 1x1 pixels; the program draws picture 102 at 2x1");
}
