// RIFF WAVE parsing: the layouts a sound may come in, and a table of malformed ones.
#include "formats/wave_format.h"
#include "support/wave.h"

#include <gtest/gtest.h>

#include <string>

using namespace support::wave;
using support::Bytes;
using support::PutLe;

namespace {

const std::vector<int16_t> kFrames = {1, -1, 2, -2, 3, -3};  // three stereo frames
const Bytes kData = Samples16(kFrames);
// A format body of 16 bytes, so in a plain file the samples start at 44: 12 bytes of RIFF header,
// 24 of format chunk and 8 of data chunk header.
const Bytes kFormat = Format(2, 8000, 16);

// Builds the 40-byte extensible format body: 18 bytes up to and including the extension size of
// 22, then valid bits (2), channel mask (4) and sub-format (16).
Bytes Extensible(const Bytes& subFormat)
{
    Bytes b = Format(2, 44100, 16, 0xFFFE, -1, 22);
    PutLe(b, 16, 2);  // valid bits
    PutLe(b, 3, 4);   // channel mask
    b.insert(b.end(), subFormat.begin(), subFormat.end());
    return b;
}

// The first two bytes are the format tag in little-endian order, 1 for PCM; the floating-point one
// below differs only there, with 3.
const Bytes kPcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
const Bytes kFloatGuid = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

TEST(WaveFormat, ReadsTheProgramsLayout)
{
    Bytes file = Stereo16(kFrames);
    // The 58 is 12 bytes of RIFF header, 8 + 18 of format, 8 + 4 of fact and 8 of data chunk
    // header.
    ASSERT_EQ(file.size(), 58u + kData.size()) << "fmt of 18 bytes, fact, data: as the program's sound";
    WaveFormat wave;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), wave));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.sampleRate, 8000);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.blockAlign, 4);
    EXPECT_EQ(wave.frames, 3u);
    EXPECT_EQ(wave.samples, file.data() + 58);
}

TEST(WaveFormat, AcceptsOtherLayouts)
{
    Bytes odd = {1, 2, 3};
    Bytes oddData = {0x80, 0x81, 0x82};  // 8-bit mono, odd size
    // Ends at byte 47, right after the 3 data bytes at 44. The parser's padded step lands on 48,
    // one past the end, and the file must still be accepted.
    Bytes unpaddedLast = Riff({Chunk("fmt ", Format(1, 8000, 8)), Chunk("data", oddData, -1, false)});
    struct Case {
        const char* name;
        Bytes file;
        int channels, rate, bits;
        size_t frames;
        size_t samplesAt;
    };
    // The last number is the offset of the samples. Data first gives 12 + 8 = 20. With skipped
    // chunks it is 12 for the header, 12 for LIST (8 + 3 + 1 of padding), 24 for the format, 8 for
    // the empty junk chunk and 8 for the data header, 64 in all. In the partial frame case, 11
    // bytes at 4 per frame give 2 frames and 3 bytes are dropped.
    const Case cases[] = {
        {"data before fmt", Riff({Chunk("data", kData), Chunk("fmt ", kFormat)}), 2, 8000, 16, 3, 20},
        {"unknown chunks skipped, odd one padded",
         Riff({Chunk("LIST", odd), Chunk("fmt ", kFormat), Chunk("junk", {}), Chunk("data", kData)}), 2, 8000, 16, 3,
         12 + 12 + 24 + 8 + 8},
        {"unknown chunk after the data", Riff({Chunk("fmt ", kFormat), Chunk("data", kData), Chunk("id3 ", odd)}), 2,
         8000, 16, 3, 44},
        {"8-bit mono, odd data padded", Riff({Chunk("fmt ", Format(1, 22050, 8)), Chunk("data", oddData)}), 1, 22050, 8,
         3, 44},
        {"last chunk without its pad byte", unpaddedLast, 1, 8000, 8, 3, 44},
        {"partial last frame dropped",
         Riff({Chunk("fmt ", kFormat), Chunk("data", Bytes(kData.begin(), kData.end() - 1))}), 2, 8000, 16, 2, 44},
        {"extensible PCM", Riff({Chunk("fmt ", Extensible(kPcmGuid)), Chunk("data", kData)}), 2, 44100, 16, 3, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveFormat wave;
        ASSERT_TRUE(ParseWave(c.file.data(), c.file.size(), wave));
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.sampleRate, c.rate);
        EXPECT_EQ(wave.bitsPerSample, c.bits);
        EXPECT_EQ(wave.frames, c.frames);
        // The samples must point into the caller's buffer, not to a copy.
        EXPECT_EQ(wave.samples - c.file.data(), static_cast<ptrdiff_t>(c.samplesAt));
    }
}

// Cuts each file at every length below its own. From 12 bytes up, the RIFF size still claims the
// whole file and so runs past what is left; shorter cuts fail on the header check. Parsing the
// whole file afterwards shows that only the cut made the others fail.
TEST(WaveFormat, EveryTruncationIsRejected)
{
    const Bytes samples[] = {Stereo16(kFrames),
                             Riff({Chunk("data", kData), Chunk("LIST", {1}), Chunk("fmt ", kFormat)})};
    for (const Bytes& whole : samples) {
        for (size_t size = 0; size < whole.size(); ++size) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<long>(size));
            WaveFormat wave;
            // An empty cut goes in as a null pointer, which the parser must refuse without
            // reading.
            EXPECT_FALSE(ParseWave(cut.empty() ? nullptr : cut.data(), cut.size(), wave)) << size;
        }
        WaveFormat wave;
        EXPECT_TRUE(ParseWave(whole.data(), whole.size(), wave));
    }
}

TEST(WaveFormat, MalformedFilesAreRejectedWithTheirReason)
{
    Bytes notRiff = Stereo16(kFrames);
    notRiff[0] = 'r';
    Bytes notWave = Stereo16(kFrames);
    notWave[8] = 'A';
    Bytes trailing = Stereo16(kFrames);
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    // Without this the four added bytes would lie past the RIFF's end and be ignored. With it the
    // parser looks for a chunk header there and finds 4 bytes of the 8 it needs.
    trailing[4] += 4;  // inside the RIFF, too short for a chunk
    const Bytes extensible = Extensible(kPcmGuid);
    const Bytes fmt = Chunk("fmt ", kFormat);
    const Bytes data = Chunk("data", kData);

    struct Case {
        const char* name;
        Bytes file;
        const char* reason;  // a part of what the parser says
    };
    // A RIFF size of 3 ends at 11, below the 12 bytes up to the end of the form type; 0xFFFFFFFF
    // ends at 0x100000007, which in 32 bits would wrap to 7 and give the wrong reason. With
    // neither chunk present, the format is the one reported missing, as it is checked first.
    // Channels and bits are checked before the block alignment, so the alignment of 4 in those
    // cases is not reached. An empty data chunk counts as found and fails for want of a whole
    // frame.
    const Case cases[] = {
        {"not RIFF", notRiff, "not a RIFF WAVE"},
        {"not WAVE", notWave, "not a RIFF WAVE"},
        {"RIFF size below the form type", Riff({fmt, data}, 3), "smaller than its form type"},
        {"RIFF size past the end", Riff({fmt, data}, 4 + fmt.size() + data.size() + 1), "RIFF size runs past"},
        {"RIFF size 0xFFFFFFFF", Riff({fmt, data}, 0xFFFFFFFF), "RIFF size runs past"},
        {"chunk size past the RIFF's end", Riff({fmt, Chunk("data", kData, kData.size() + 2)}), "chunk runs past"},
        {"chunk size 0xFFFFFFFF", Riff({fmt, Chunk("LIST", {}, 0xFFFFFFFF), data}), "chunk runs past"},
        {"unknown chunk past the end", Riff({fmt, data, Chunk("LIST", Bytes(4), 100)}), "chunk runs past"},
        {"bytes after the last chunk", trailing, "too few for a chunk"},
        {"no fmt", Riff({data}), "no format chunk"},
        {"no data", Riff({fmt}), "no data chunk"},
        {"nothing but the form type", Riff({}), "no format chunk"},
        {"fmt of 14 bytes", Riff({Chunk("fmt ", Bytes(kFormat.begin(), kFormat.begin() + 14)), data}),
         "shorter than 16"},
        {"two fmt chunks", Riff({fmt, fmt, data}), "two format"},
        {"two data chunks", Riff({fmt, data, data}), "two data"},
        {"floating point", Riff({Chunk("fmt ", Format(2, 8000, 32, 3)), data}), "not PCM"},
        {"ADPCM", Riff({Chunk("fmt ", Format(2, 8000, 4, 2, 4)), data}), "not PCM"},
        {"extensible floating point", Riff({Chunk("fmt ", Extensible(kFloatGuid)), data}), "not PCM"},
        {"extensible cut short", Riff({Chunk("fmt ", Bytes(extensible.begin(), extensible.begin() + 30)), data}),
         "cut short"},
        {"no channels", Riff({Chunk("fmt ", Format(0, 8000, 16, 1, 4)), data}), "neither mono"},
        {"three channels", Riff({Chunk("fmt ", Format(3, 8000, 16)), data}), "neither mono"},
        {"0 bits", Riff({Chunk("fmt ", Format(2, 8000, 0, 1, 4)), data}), "neither 8 nor 16"},
        {"12 bits", Riff({Chunk("fmt ", Format(2, 8000, 12, 1, 4)), data}), "neither 8 nor 16"},
        {"24 bits", Riff({Chunk("fmt ", Format(2, 8000, 24)), data}), "neither 8 nor 16"},
        {"block align 0", Riff({Chunk("fmt ", Format(2, 8000, 16, 1, 0)), data}), "block alignment"},
        {"block align too large", Riff({Chunk("fmt ", Format(2, 8000, 16, 1, 6)), data}), "block alignment"},
        {"rate 0", Riff({Chunk("fmt ", Format(2, 0, 16)), data}), "sample rate"},
        {"rate 0xFFFFFFFF", Riff({Chunk("fmt ", Format(2, -1, 16)), data}), "sample rate"},
        {"empty data", Riff({fmt, Chunk("data", {})}), "not one whole frame"},
        {"data shorter than a frame", Riff({fmt, Chunk("data", {1, 2, 3})}), "not one whole frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveFormat wave;
        // Null at first, so the check below fails if the parser refuses a file without giving a
        // reason.
        const char* why = nullptr;
        EXPECT_FALSE(ParseWave(c.file.data(), c.file.size(), wave, &why));
        ASSERT_NE(why, nullptr);
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
}
