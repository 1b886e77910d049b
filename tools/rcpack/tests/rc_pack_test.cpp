/*
 * Tests the packer end to end: each test writes small media files and a script into a scratch
 * folder, runs PackScript or the command-line tool over them, and compares the resources, the
 * error text or the written files. Most media are built in memory, by the byte helpers here or by
 * media_forms, so a case can spoil one field or cut the end off and leave the rest intact. The
 * fixture owns the folder and supplies one bitmap, one icon and one sound that the tests share by
 * name. Expected errors begin with the script's path and line, so the scripts' line layout is part
 * of what is tested.
 */
#include "rc_pack.h"

#include "media_forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;
using namespace rcpack;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, the order in which .bmp, .ico and .wav files hold their numbers.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so the four bytes come out little-endian: 54 becomes 54, 0, 0, 0.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

// A 1x1 24-bit .bmp: file header, info header, one padded row.
Bytes TinyBmp()
{
    // The size field at offset 2 counts the whole file: 14 + 40 + 4 = 58 bytes, 44 of which remain
    // once the file header is dropped.
    Bytes b = {'B', 'M'};
    Put32(b, 14 + 40 + 4);
    Put32(b, 0);
    // The pixel offset. A 24-bit picture has no colour table here, so it must be exactly 54;
    // PackedDibOfBmp refuses any other value.
    Put32(b, 14 + 40);
    Put32(b, 40);
    Put32(b, 1);
    Put32(b, 1);
    Put16(b, 1);
    Put16(b, 24);
    // The six remaining fields of the 40-byte header: compression, image size, two resolutions and
    // two colour counts. Zero compression means plain rows.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    // One pixel takes three bytes, and the fourth pads the row to a multiple of four.
    b.insert(b.end(), {0x11, 0x22, 0x33, 0x00});
    return b;
}

// An .ico of two images; the second's directory entry leaves planes and bit count to its header.
Bytes TwoImageIco()
{
    // Each image starts with a 40-byte header whose first field is its own length. ParseIconFile
    // looks for planes and bit count in an image only when that field is at least 40.
    Bytes image1(40, 0), image2(40, 0);
    image1[0] = 40;
    image2[0] = 40;
    image2[12] = 1;   // planes
    image2[14] = 32;  // bit count
    // Different lengths and fill bytes make a slice taken at the wrong offset, or from the wrong
    // image, show up in a comparison.
    image1.resize(60, 0xA1);
    image2.resize(50, 0xB2);

    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, 2);
    b.insert(b.end(), {16, 16, 16, 0});
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, static_cast<uint32_t>(image1.size()));
    // The images follow the 6-byte header and two 16-byte directory entries, so the first starts
    // at 38 and the second at 38 + 60 = 98.
    Put32(b, 6 + 32);
    b.insert(b.end(), {32, 32, 0, 0});
    Put16(b, 0);
    Put16(b, 0);
    Put32(b, static_cast<uint32_t>(image2.size()));
    Put32(b, static_cast<uint32_t>(6 + 32 + image1.size()));
    b.insert(b.end(), image1.begin(), image1.end());
    b.insert(b.end(), image2.begin(), image2.end());
    return b;
}

// Reads the file again from disk and cuts the range out by iterator arithmetic, so offset + size
// must not exceed the file's length.
Bytes Slice(const fs::path& file, uint64_t offset, uint64_t size)
{
    std::ifstream in(file, std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Bytes(all.begin() + static_cast<long>(offset), all.begin() + static_cast<long>(offset + size));
}

// Joins the pieces in order, as the generated source lays them down. A piece with a file name is
// read from disk at this moment, so the file must still exist with the contents it had when
// packed.
Bytes Contents(const PackedResource& r)
{
    Bytes out;
    for (const Piece& piece : r.pieces) {
        Bytes part = piece.file.empty() ? piece.bytes : Slice(piece.file, piece.offset, piece.size);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

class RcPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so different tests do not overwrite each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("rcpack_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since TearDown would not have run then.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "art");
        Write("art/sprite.bmp", TinyBmp());
        Write("icon.ico", TwoImageIco());
        // WriteWave needs somewhere to put the samples it reports; this test data has no use for
        // them.
        std::vector<int16_t> heard;
        Write("music.wav", media_forms::WriteWave({1, 2, 3, 4}, media_forms::WaveForms()[0], heard));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const Bytes& bytes)
    {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Every call overwrites the same app.rc, so an earlier returned path names the newest script.
    // The temporary stream closes at the end of its statement, which puts the text on disk before
    // the path is returned.
    fs::path Script(const std::string& text)
    {
        std::ofstream(dir_ / "app.rc") << text;
        return dir_ / "app.rc";
    }

    fs::path dir_;
};

}  // namespace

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
    // The bitmap and the sound give one resource each, and each ICON statement gives two images
    // and then their group: 1 + 1 + 3 + 3.
    ASSERT_EQ(resources.size(), 8u);

    // The bitmap without its 14-byte file header.
    EXPECT_EQ(resources[0].typeId, 2);
    EXPECT_EQ(resources[0].id, 101);
    // LANGUAGE 9, 1 packs the sublanguage above the low ten bits: 1 * 1024 + 9 = 1033.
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
    // Both ICON statements name the same file, so the slices repeat while the identifiers go on
    // from 2 to 3. Indexes 4 and 7 are the groups, which follow their images.
    for (ImageCase c :
         {ImageCase{2, 1, 38, 60}, ImageCase{3, 2, 98, 50}, ImageCase{5, 3, 38, 60}, ImageCase{6, 4, 98, 50}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(resources[c.index].typeId, 3);
        EXPECT_EQ(resources[c.index].id, c.id);
        EXPECT_EQ(Contents(resources[c.index]), Bytes(ico.begin() + c.offset, ico.begin() + c.offset + c.size));
    }
    // The second entry shows planes 1 and bit count 32 although its directory entry in the file
    // has zeros there: they came from the image's own header. The last two bytes of each entry are
    // the image's identifier, in place of the file offset.
    const Bytes group32512 = {0, 0, 1, 0,  2,  0, 16, 16, 16, 0,  1, 0,  4, 0, 60, 0, 0,
                              0, 1, 0, 32, 32, 0, 0,  1,  0,  32, 0, 50, 0, 0, 0,  2, 0};
    EXPECT_EQ(resources[4].typeId, 14);
    EXPECT_EQ(resources[4].id, 32512);
    EXPECT_EQ(Contents(resources[4]), group32512);
    EXPECT_EQ(resources[4].size, 6u + 2 * 14);
    Bytes group7 = group32512;
    // Identifiers sit 12 bytes into each 14-byte entry: 6 + 12 = 18 for the first and 6 + 14 + 12
    // = 32 for the second.
    group7[18] = 3;
    group7[32] = 4;
    EXPECT_EQ(resources[7].id, 7);
    EXPECT_EQ(Contents(resources[7]), group7);

    // The script and one entry per statement; icon.ico is listed twice because repeats are kept.
    ASSERT_EQ(inputs.size(), 5u);
    EXPECT_EQ(inputs[0], script);
    EXPECT_EQ(inputs[1], dir_ / "art/sprite.bmp");
}

TEST_F(RcPack, BadFilesNameTheScriptLine)
{
    Write("empty.ico", {});
    Write("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'});
    Bytes shortDir = TwoImageIco();
    // The count still says two images, which needs 38 bytes of directory, but only 22 remain.
    shortDir.resize(6 + 16);
    Write("short.ico", shortDir);
    Bytes outside = TwoImageIco();
    // The second image should end at byte 148 and the file now has 147, so the first image passes
    // and the second is reported.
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
    auto run = [&](const fs::path& script) {
        // The single quotes keep spaces in paths together for the shell. Standard error goes to
        // the log, which each run overwrites, so it can be compared whole.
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
    // The path is quoted once for the assembler and again for C++, so its quotes appear in the
    // source with a backslash. The slice skips 14 bytes and takes 58 - 14 = 44.
    EXPECT_NE(source.find(".incbin \\\"" + (dir_ / "art/sprite.bmp").string() + "\\\", 14, 44"), std::string::npos)
        << source;
    // The language is 1033 although this script has no LANGUAGE statement. The size is a 44-byte
    // header and four 16-bit samples: 44 + 8 = 52.
    EXPECT_NE(source.find("{\"WAVE\", 0, 105, 1033, zorva_resource_1, 52u}"), std::string::npos) << source;
    EXPECT_NE(source.find("SetModuleResources(&kTable)"), std::string::npos);
    std::string deps = read(dep);
    // A search from the end limited to position 0 succeeds only if the text starts with the
    // target's name and colon.
    EXPECT_EQ(deps.rfind(out.string() + ":", 0), 0u) << deps;
    EXPECT_NE(deps.find((dir_ / "music.wav").string()), std::string::npos) << deps;

    EXPECT_NE(run(Script("101 BITMAP \"art/sprite.bmp\"\n102 BITMAP \"gone.bmp\"\n")), 0);
    EXPECT_EQ(read(log), "rcpack: error: " + (dir_ / "app.rc").string() + ":2: cannot read \"gone.bmp\" (" +
                             (dir_ / "gone.bmp").string() + ")\n");
    // The successful run above wrote this file, so the check holds only if the failing run removes
    // it.
    EXPECT_FALSE(fs::exists(out)) << "a failed run must not leave a stale table behind";

    // The Windows build's check: the same reading and checking, a stamp for the output.
    auto check = [&](const fs::path& script) {
        std::string command = std::string(RCPACK_PATH) + " --check '" + script.string() + "' '" + out.string() + "' '" +
                              dep.string() + "' 2>'" + log.string() + "'";
        return std::system(command.c_str());
    };
    ASSERT_EQ(check(Script("101 BITMAP \"art/sprite.bmp\"\n105 WAVE \"music.wav\"\n")), 0) << read(log);
    EXPECT_EQ(read(out), "checked\n");
    EXPECT_NE(read(dep).find((dir_ / "music.wav").string()), std::string::npos);
    // Seven bytes, so that the parser's own reason is reported and not the one for an empty file.
    Write("cut.wav", Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    EXPECT_NE(check(Script("101 BITMAP \"art/sprite.bmp\"\n105 WAVE \"cut.wav\"\n")), 0);
    EXPECT_EQ(read(log), "rcpack: error: " + (dir_ / "app.rc").string() + ":2: \"cut.wav\": not a RIFF WAVE file\n");
    EXPECT_FALSE(fs::exists(out));
}

namespace {

// A small picture of more colours than a 4-bit table holds, with runs and stretches of single pixels.
support::Image SmallPicture()
{
    // Three equal pixels open each row and six follow with values that do not repeat: x * 7 + y is
    // different for each pair because y stays below 7.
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
    int id = 1;
    for (const media_forms::DibForm& form : media_forms::DibForms()) {
        support::Image shown;
        std::string name = "picture" + std::to_string(id) + ".bmp";
        Write(name, media_forms::WriteBmp(SmallPicture(), form, shown));
        script += std::to_string(id++) + " BITMAP \"" + name + "\"\n";
    }
    // Includes both ends of the 16-bit range, where a conversion to another sample form is most
    // likely to overflow.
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
    // Identifiers run on from the pictures to the sounds, and each statement gives one resource,
    // so the last identifier used is the count.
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
    auto cuts = [&](const std::string& name, const Bytes& whole, const char* type, size_t headerEnd) {
        // The cuts fall before and inside the headers, right at their end with no data left,
        // halfway, and just short of the end. A size not below the whole length is skipped, as it
        // would leave a valid file.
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
        // Only the offset field changes and the pixels stay where they were, so the decoder still
        // accepts the picture and the refusal comes from PackedDibOfBmp's own comparison.
        Bytes gap = bmp;
        gap[10] += 4;  // the file header puts the pixels four bytes later than the stored form can
        cases.push_back({std::string(form.name) + ", pixels after a gap", gap, "BITMAP"});
    }
    std::vector<int16_t> samples(64, 100), heard;
    // The headers end at 12 + 8 + 16 + 8 = 44 bytes with a plain format chunk, and at 68 with the
    // 40-byte extensible one.
    for (const media_forms::WaveForm& form : media_forms::WaveForms())
        cuts(form.name, media_forms::WriteWave(samples, form, heard), "WAVE", form.extensible ? 68 : 44);
    Bytes floatWave = media_forms::WriteWave(samples, media_forms::WaveForms()[0], heard);
    // Byte 20 begins the format tag, where 3 means floating point.
    floatWave[20] = 3;
    Bytes monoAsStereo = media_forms::WriteWave(samples, media_forms::WaveForms()[1], heard);
    // Byte 22 is the channel count. The byte rate and block size keep their old values and no
    // longer agree with it.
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
    // With a zero image size nothing in the header tells how long the data should be, so the
    // decoder has to notice the absent mark by itself.
    rle.resize(rle.size() - 2);  // the end-of-picture mark lost, and the header's image size with it
    for (int i = 0; i < 4; ++i)
        rle[34 + i] = 0;
    cases.push_back({"run-length data without its end", rle, "BITMAP"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("bad.bin", c.file);
        fs::path script = Script(std::string("// media\n\n1 ") + c.type + " \"bad.bin\"\n");
        std::vector<PackedResource> resources;
        std::vector<fs::path> inputs;
        std::string error;
        EXPECT_FALSE(PackScript(script, resources, inputs, error));
        // The quoted name right after the line number belongs to the content checks. A file that
        // could not be read would give another prefix, so this also proves the bytes were
        // examined.
        std::string where = script.string() + ":3: \"bad.bin\": ";
        EXPECT_EQ(error.substr(0, where.size()), where) << error;
        EXPECT_GT(error.size(), where.size() + 8) << "says what is wrong";
    }
}
