/*
 * Checks structure pictures from three sides: the whole image list, single bitmaps loaded by
 * number, and the description parsed from a structure's name. The first test walks
 * g_SIStructureTable and the image list with one index, so entry i and image i must belong
 * together. White stands for background: CountPixels measures it and WhiteIsBackgroundOnly proves
 * that the drawing encloses none. The second test builds on that, swapping white for another
 * colour and comparing the pixel counts.
 */
#include "app/images/SIStructureImages.h"
#include "app/images/StructurePicture.h"
#include "support/QtTestApp.h"
#include "model/OrvinSIStructures.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

constexpr QRgb kWhite = 0xFFFFFFFFu;
// A COLORREF keeps red in its low byte while a QRgb keeps blue there, so this value cannot be
// compared with a pixel directly; the tests spell the same colour again with qRgb.
constexpr COLORREF kButtonFace = RGB(212, 208, 200);

int CountPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

// True when every white pixel is reached from the border through white pixels: the white is
// background only, never a part of the drawing.
bool WhiteIsBackgroundOnly(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // One flag per pixel, stored row by row: in an image 48 wide, the pixel at (5, 2) has index 2
    // * 48 + 5 = 101.
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<QPoint> todo;
    for (int x = 0; x < w; ++x)
    {
        todo.push_back({x, 0});
        todo.push_back({x, h - 1});
    }
    for (int y = 0; y < h; ++y)
    {
        todo.push_back({0, y});
        todo.push_back({w - 1, y});
    }
    while (!todo.empty())
    {
        const QPoint p = todo.back();
        todo.pop_back();
        // Neighbours are pushed without a range check, so this test has to come before the index
        // is formed.
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        char& s = seen[static_cast<std::size_t>(p.y() * w + p.x())];
        // A pixel can be pushed several times, corners from the start; skipping flagged ones is
        // what makes the loop end.
        if (s || image.pixel(p) != kWhite)
            continue;
        s = 1;
        todo.push_back({p.x() + 1, p.y()});
        todo.push_back({p.x() - 1, p.y()});
        todo.push_back({p.x(), p.y() + 1});
        todo.push_back({p.x(), p.y() - 1});
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.pixel(x, y) == kWhite && !seen[static_cast<std::size_t>(y * w + x)])
                return false;
    return true;
}

} // namespace

TEST(SIStructureImages, EveryStructureHasItsOwnPictureOnWhite)
{
    zant::test::EnsureApplication();
    const CSIStructureImages images;
    // Fatal on a mismatch, because the loop below uses this count to index both the table and the
    // list.
    ASSERT_EQ(images.m_ImageList.GetImageCount(), g_nSIStructureCount);
    std::set<QByteArray> distinct;
    for (int i = 0; i < g_nSIStructureCount; ++i)
    {
        const char* name = g_SIStructureTable[i].pszName;
        EXPECT_NE(CStructurePicture::Describe(name).nKind, CStructurePicture::KindUnknown) << name;
        const QImage picture = images.m_ImageList.GetImage(i);
        ASSERT_EQ(picture.size(), QSize(48, 48)) << name;
        const int white = CountPixels(picture, kWhite);
        EXPECT_GT(white, 0) << name;
        EXPECT_LT(white, 48 * 48 - 40) << name; // something is drawn
        EXPECT_TRUE(WhiteIsBackgroundOnly(picture)) << name;
        // The byte array copies the pixels, since picture is gone after this pass. Equal pictures
        // collapse into one entry, so a smaller set means two structures look alike.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(g_nSIStructureCount));
}

TEST(SIStructureImages, StructureBitmapOnItsBackground)
{
    zant::test::EnsureApplication();
    QImage bitmap(3, 3, QImage::Format_RGB32);
    EXPECT_FALSE(CSIStructureImages::LoadStructureBitmap(13, bitmap, kButtonFace));
    EXPECT_EQ(bitmap.size(), QSize(3, 3)); // untouched

    QImage plain;
    QImage recoloured;
    ASSERT_TRUE(CSIStructureImages::LoadStructureBitmap(11, plain, RGB(255, 255, 255)));
    ASSERT_TRUE(CSIStructureImages::LoadStructureBitmap(11, recoloured, kButtonFace));
    EXPECT_EQ(CountPixels(recoloured, kWhite), 0);
    // Equal counts mean the background was recoloured completely and the drawing adds no pixels of
    // that colour.
    EXPECT_EQ(CountPixels(recoloured, qRgb(212, 208, 200)), CountPixels(plain, kWhite));

    const CSIStructureImages onFace(kButtonFace);
    QImage last;
    ASSERT_TRUE(CSIStructureImages::LoadStructureBitmap(10004, last, kButtonFace));
    EXPECT_EQ(onFace.m_ImageList.GetImage(137), last); // image 137 is "Ext. 4 Port"
    for (int i = 0; i < onFace.m_ImageList.GetImageCount(); ++i)
        EXPECT_EQ(CountPixels(onFace.m_ImageList.GetImage(i), kWhite), 0) << i;
}

TEST(StructurePicture, NameDescribesTheBuild)
{
    using P = CStructurePicture;
    const P::Description stripline = P::Describe("Edge-Coupled Offset Stripline 2B1A1R");
    EXPECT_EQ(stripline.nKind, P::KindLayered);
    EXPECT_TRUE(stripline.bPair && stripline.bLowerPlane && stripline.bUpperPlane);
    // The digits come from the suffix 2B1A1R: 2B gives nBase, 1A gives nAbove and 1R gives nResin.
    EXPECT_EQ(stripline.nBase, 2);
    EXPECT_EQ(stripline.nAbove, 1);
    EXPECT_EQ(stripline.nResin, 1);

    const P::Description cpw = P::Describe("Coated Coplanar Waveguide 1B");
    EXPECT_EQ(cpw.nCoplanar, P::CoplanarWaveguide);
    EXPECT_FALSE(cpw.bLowerPlane);
    EXPECT_EQ(cpw.nCoats, 1);

    const P::Description broadside = P::Describe("Broadside Stripline 1E3S");
    EXPECT_EQ(broadside.nKind, P::KindBroadside);
    EXPECT_EQ(broadside.nStack, 3);
    EXPECT_EQ(broadside.nExtra, 1);

    EXPECT_EQ(P::Describe("Ext. 4 Port").nPorts, 4);
    // Names that describe no build yield KindUnknown, the value the first test rules out for every
    // table entry.
    EXPECT_EQ(P::Describe("Surface Microstrip").nKind, P::KindUnknown);
    EXPECT_EQ(P::Describe("Offset Stripline 2B").nKind, P::KindUnknown);
}
