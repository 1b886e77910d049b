// The program's frames from pictures saved in other forms than the shipped ones: a run-length mask (which
// loads as a colour bitmap, not a monochrome one), a sprite behind a core header and a background with bit
// fields compose exactly the frames the shipped pictures give.
#include "compose_fixture.h"
#include "kernel32/module_resources.h"
#include "media/load_pictures.h"
#include "support/frames.h"
#include "support/media_forms.h"

#include <string>
#include <vector>

namespace {

using namespace compose_test;

class OtherForms : public ComposeTest {
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        executable_ = ModuleResources();
    }
    void TearDown() override
    {
        SetModuleResources(executable_);
        ComposeTest::TearDown();
    }

    const ResourceTable* executable_ = nullptr;
};

const media_forms::DibForm& Form(const std::string& name)
{
    for (const media_forms::DibForm& form : media_forms::DibForms())
        if (form.name == name)
            return form;
    ADD_FAILURE() << "no form " << name;
    return media_forms::DibForms().front();
}

}  // namespace

TEST_F(OtherForms, FramesAreTheShippedPicturesFrames)
{
    const support::Pictures shipped = support::ShippedPictures();
    ASSERT_FALSE(shipped.sprite.Empty());
    struct Stored {
        int id;
        const support::Image& picture;
        const char* form;
    };
    const Stored stored[] = {{101, shipped.sprite, "core 24-bit"},
                             {102, shipped.mask, "info RLE4"},
                             {103, shipped.background, "V5 32-bit fields"}};
    std::vector<media_forms::Bytes> files;
    std::vector<ResourceEntry> entries;
    for (const Stored& s : stored) {
        support::Image shown;
        files.push_back(media_forms::WriteBmp(s.picture, Form(s.form), shown));
        ASSERT_TRUE(shown.pixels == s.picture.pixels) << s.form << " holds every colour of " << s.id;
    }
    for (size_t i = 0; i < files.size(); ++i)
        entries.push_back({nullptr, 2, static_cast<uint16_t>(stored[i].id), 1033, files[i].data() + 14,
                           static_cast<uint32_t>(files[i].size() - 14)});
    const ResourceTable table = {entries.data(), entries.size()};
    SetModuleResources(&table);

    ASSERT_NO_FATAL_FAILURE(StartWithModulePictures(692, 689));
    BITMAP mask{};
    ASSERT_EQ(GetObjectA(pictures.hbmMask, sizeof mask, &mask), static_cast<int>(sizeof mask));
    EXPECT_EQ(mask.bmBitsPixel, 32) << "a 4-bit mask is a colour picture to the loader";
    ExpectTicksShow(shipped, {1, 300, 717}, "other-forms");
}
