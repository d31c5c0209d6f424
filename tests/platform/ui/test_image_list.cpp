// The report module's image lists: sizes, counts, and a picture behind every index.

#include <gtest/gtest.h>
#include <QImage>

#include "platform/ui/ImageList.h"
#include "support/QtApp.h"

using frota::ui::ImageList;

namespace {

// Returns true at the first pixel whose alpha is above zero, so a picture counts as drawn if even
// one pixel is not fully transparent; a fully transparent or empty pixmap gives false. The
// conversion to ARGB32 makes qAlpha read a real alpha channel whatever format the pixmap came in.
bool hasInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// One parameter row: the factory that builds the list, the source it draws from, the expected edge
// of every picture in pixels, and how many pictures the list holds.
struct ListCase {
    const char *name;
    ImageList (*make)(ImageList::Source);
    ImageList::Source source;
    int size;
    int count;
};

class ImageLists : public ::testing::TestWithParam<ListCase> {
protected:
    // Runs once before the suite's first test, so the Qt application object exists before any
    // pixmap is made.
    static void SetUpTestSuite() { frota::test::qtApp(); }
};

TEST_P(ImageLists, EveryIndexHoldsAPictureOfTheListSize)
{
    const ListCase &c = GetParam();
    const ImageList list = c.make(c.source);
    ASSERT_EQ(list.count(), c.count);
    EXPECT_EQ(list.size(), QSize(c.size, c.size));
    for (int i = 0; i < list.count(); ++i) {
        const QPixmap p = list.pixmap(i);
        ASSERT_EQ(p.size(), QSize(c.size, c.size)) << "index " << i;
        EXPECT_TRUE(hasInk(p)) << "index " << i;
    }
    // Index count is one past the last picture and must give a null pixmap rather than a picture.
    EXPECT_TRUE(list.pixmap(c.count).isNull());
    EXPECT_TRUE(list.icon(-1).isNull());
    // Index 5 lies inside both lists (181 and 169 pictures), so a real icon is expected there.
    EXPECT_FALSE(list.icon(5).isNull());
}

TEST_P(ImageLists, MeaningfulPicturesDifferFromTheNeutralOneAndFromEachOther)
{
    const ListCase &c = GetParam();
    const ImageList list = c.make(c.source);
    // The last index is taken as the neutral picture, so the list must hold at least one.
    const QImage neutral = list.pixmap(c.count - 1).toImage();
    // The windows' buttons: new, change, delete, reports, search, confirm, cancel, prior, next.
    const QList<int> used{0, 1, 2, 3, 4, 5, 31, 32, 33};
    for (int i : ImageList::meaningfulIndices())
        EXPECT_NE(list.pixmap(i).toImage(), neutral) << "index " << i;
    for (int a : used) {
        for (int b : used) {
            // Comparing only when a < b checks each unordered pair once and skips a picture
            // against itself: the 9 indices give 36 pairs.
            if (a < b) {
                EXPECT_NE(list.pixmap(a).toImage(), list.pixmap(b).toImage()) << a << " and " << b;
            }
        }
    }
}

// The 16- and 24-pixel lists, each from both sources. The name lambda turns each case's name into
// the test-name suffix, such as Lists/ImageLists.EveryIndexHoldsAPictureOfTheListSize/Theme16.
INSTANTIATE_TEST_SUITE_P(
    Lists, ImageLists,
    ::testing::Values(ListCase{"Theme16", &ImageList::cxImageList16, ImageList::Source::ThemeThenDrawn, 16, 181},
                      ListCase{"Theme24", &ImageList::cxImageList24, ImageList::Source::ThemeThenDrawn, 24, 169},
                      ListCase{"Drawn16", &ImageList::cxImageList16, ImageList::Source::DrawnOnly, 16, 181},
                      ListCase{"Drawn24", &ImageList::cxImageList24, ImageList::Source::DrawnOnly, 24, 169}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
