/*
 * Draws the cross-section pictures and serves them as bitmaps by number. The provider installed by
 * RegisterBitmaps finds the catalogue row, Describe turns its name into counts and flags, and Draw
 * picks a drawing function by kind. The layered and broadside drawings work upwards from the
 * bottom, with y as the bottom edge of the next layer, shrinking as layers are added. Rectangles
 * passed to Fill exclude their right and bottom edges.
 */
#include "app/images/StructurePicture.h"

#include "foundation/controls/BitmapResources.h"
#include "model/OrvinSIStructures.h"

#include <QPainter>

#include <string_view>
#include <vector>

namespace
{

// Colours of the drawing; none of them is the background white.
const QColor kConductor(196, 118, 40);
const QColor kPlane(140, 84, 30);
const QColor kBase[2] = {QColor(104, 160, 84), QColor(140, 190, 110)};
const QColor kAbove[2] = {QColor(206, 186, 116), QColor(226, 210, 150)};
const QColor kExtra(168, 136, 204);
const QColor kResin(96, 150, 206);
// Indexed by coat number less one, so a description may ask for at most two coats; Describe sets
// no more.
const QColor kCoat[2] = {QColor(30, 110, 70), QColor(76, 156, 110)};
const QColor kFrame(110, 110, 110);
const QColor kDevice(186, 190, 198);

// Full-width layers cover x = 2 to 45, leaving two white pixels on either side.
constexpr int kLeft = 2;
constexpr int kRight = 46; // exclusive
constexpr int kPlaneH = 3;
constexpr int kLayerH = 6;
constexpr int kExtraH = 4;
constexpr int kStackH = 8;
constexpr int kTraceH = 3;
constexpr int kCoatH = 2;

bool Has(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

// The horizontal extent of the traces and the coplanar grounds at trace level.
struct Span
{
    int left;
    int right; // exclusive
};

class CPainterOf
{
public:
    // Without antialiasing the edges fall on whole pixels and no blended colours arise.
    explicit CPainterOf(QImage& image) : m_painter(&image) { m_painter.setRenderHint(QPainter::Antialiasing, false); }
    void Fill(int left, int top, int right, int bottom, const QColor& c)
    {
        if (right > left && bottom > top)
            m_painter.fillRect(left, top, right - left, bottom - top, c);
    }
    QPainter& Get() { return m_painter; }

private:
    QPainter m_painter;
};

void DrawLayered(QImage& image, const CStructurePicture::Description& d)
{
    CPainterOf p(image);
    // With layers above, the trace lies inside the lowest of them and adds no height; only a
    // surface trace and its coats count towards the total.
    const bool bSurface = d.nAbove == 0;
    int height = (d.bLowerPlane ? kPlaneH : 0) + d.nBase * kLayerH + d.nExtra * kExtraH + d.nAbove * kLayerH +
                 (d.bUpperPlane ? kPlaneH : 0) + (bSurface ? kTraceH + d.nCoats * kCoatH : 0);
    // Centres the drawing: two base layers on a lower plane with a bare trace are 3 + 12 + 3 = 18
    // high, so y starts at 33, the trace ends at 15, and 15 rows stay free above and below.
    int y = (CStructurePicture::kSize + height) / 2; // bottom edge of what comes next

    if (d.bLowerPlane)
    {
        // A cutout leaves the plane open from x = 15 to 33.
        if (d.bCutout)
        {
            p.Fill(kLeft, y - kPlaneH, 15, y, kPlane);
            p.Fill(33, y - kPlaneH, kRight, y, kPlane);
        }
        else
            p.Fill(kLeft, y - kPlaneH, kRight, y, kPlane);
        y -= kPlaneH;
    }
    for (int i = 0; i < d.nBase; ++i, y -= kLayerH)
        p.Fill(kLeft, y - kLayerH, kRight, y, kBase[i % 2]);
    for (int i = 0; i < d.nExtra; ++i, y -= kExtraH)
        p.Fill(kLeft, y - kExtraH, kRight, y, kExtra);
    // The layers above start at this same edge and would cover the traces, which is why the
    // conductors are painted last.
    const int traceBottom = y;
    for (int i = 0; i < d.nAbove; ++i, y -= kLayerH)
        p.Fill(kLeft, y - kLayerH, kRight, y, kAbove[i % 2]);
    if (d.bUpperPlane)
        p.Fill(kLeft, y - kPlaneH, kRight, y, kPlane);

    // Conductors at trace level: the trace or pair, then the coplanar grounds.
    std::vector<Span> conductors;
    // The pair has to be entries 0 and 1, because the resin fill takes its gap from them.
    if (d.bPair)
    {
        if (d.nCoplanar == CStructurePicture::CoplanarStrips)
            conductors = {{16, 22}, {26, 32}};
        else
            conductors = {{13, 21}, {27, 35}};
    }
    else if (d.nCoplanar == CStructurePicture::CoplanarStrips)
        conductors = {{12, 22}};
    else
        conductors = {{19, 29}};
    // The grounds leave equal gaps on both sides: 12 to 19 and 29 to 36 for a single trace, 8 to
    // 13 and 35 to 40 for a pair.
    if (d.nCoplanar == CStructurePicture::CoplanarWaveguide)
    {
        conductors.push_back({kLeft, d.bPair ? 8 : 12});
        conductors.push_back({d.bPair ? 40 : 36, kRight});
    }
    else if (d.nCoplanar == CStructurePicture::CoplanarStrips)
    {
        // A pair gets a strip on each side. A single trace gets one strip on its right, and the
        // trace was placed left of centre so that both together span 12 to 36.
        if (d.bPair)
        {
            conductors.push_back({6, 11});
            conductors.push_back({37, 42});
        }
        else
            conductors.push_back({29, 36});
    }

    const int traceTop = traceBottom - kTraceH;
    // Coats on the surface, outermost first, over the top layer and every conductor.
    for (int c = d.nCoats; c >= 1 && bSurface; --c)
    {
        // A coat is painted at its full distance from the conductors and the next inner one covers
        // part of it: with two coats, 4 pixels in the outer colour, then 2 in the inner, leaving a
        // 2-pixel outer band.
        const int t = c * kCoatH;
        p.Fill(kLeft, traceBottom - t, kRight, traceBottom, kCoat[c - 1]);
        // Clamped because waveguide grounds already reach the picture's layer edges, where a coat
        // would otherwise stick out by t.
        for (const Span& s : conductors)
            p.Fill(std::max(kLeft, s.left - t), traceTop - t, std::min(kRight, s.right + t), traceBottom, kCoat[c - 1]);
    }
    // One resin count fills the gap level with the trace tops, and each further count rises one
    // pixel more. It comes after the coats so that it replaces them in the gap.
    if (d.nResin > 0 && d.bPair)
        p.Fill(conductors[0].right, traceTop - (d.nResin - 1), conductors[1].left, traceBottom, kResin);
    for (const Span& s : conductors)
        p.Fill(s.left, traceTop, s.right, traceBottom, kConductor);
}

void DrawBroadside(QImage& image, const CStructurePicture::Description& d)
{
    CPainterOf p(image);
    const int height =
        (d.bLowerPlane ? kPlaneH : 0) + (d.bUpperPlane ? kPlaneH : 0) + d.nStack * kStackH + d.nExtra * kExtraH;
    // With both planes, "1E3S" is 6 + 24 + 4 = 34 high, so y starts at 41; the lower trace then
    // fills rows 23 to 25 and the upper one rows 10 to 12.
    int y = (CStructurePicture::kSize + height) / 2;
    if (d.bLowerPlane)
    {
        p.Fill(kLeft, y - kPlaneH, kRight, y, kPlane);
        y -= kPlaneH;
    }
    int lowerTrace = 0;
    int upperTrace = 0;
    for (int i = 0; i < d.nStack; ++i)
    {
        p.Fill(kLeft, y - kStackH, kRight, y, kBase[i % 2]);
        y -= kStackH;
        // The extra layers go between the first and second stack layers, directly under the lower
        // trace. Describe gives this kind only with at least one stack layer, so lowerTrace gets
        // set.
        if (i == 0)
        {
            for (int e = 0; e < d.nExtra; ++e, y -= kExtraH)
                p.Fill(kLeft, y - kExtraH, kRight, y, kExtra);
            lowerTrace = y; // the lower trace sits on this interface
        }
    }
    upperTrace = y + kTraceH; // the upper trace hangs from the top of the stack
    if (d.bUpperPlane)
        p.Fill(kLeft, y - kPlaneH, kRight, y, kPlane);
    p.Fill(17, lowerTrace - kTraceH, 31, lowerTrace, kConductor);
    p.Fill(17, upperTrace - kTraceH, 31, upperTrace, kConductor);
}

void DrawPorts(QImage& image, const CStructurePicture::Description& d)
{
    CPainterOf p(image);
    p.Get().setPen(kFrame);
    p.Get().setBrush(kDevice);
    // The outline takes one pixel more than the given size, covering 12 to 35, so the right and
    // lower connectors begin at 36.
    p.Get().drawRect(12, 12, 23, 23);
    // Ports as connectors on the sides: 1 and 2 left and right, 3 and 4 above and below.
    p.Fill(3, 21, 12, 27, kConductor);
    p.Fill(36, 21, 45, 27, kConductor);
    // Any count below 4 shows two connectors, and any from 4 up shows four.
    if (d.nPorts >= 4)
    {
        p.Fill(21, 3, 27, 12, kConductor);
        p.Fill(21, 36, 27, 45, kConductor);
    }
    p.Fill(20, 20, 28, 28, kPlane);
}

void DrawEmpty(QImage& image)
{
    CPainterOf p(image);
    // Dashes of 2 pixels every 4 form a square outline one pixel thick.
    for (int i = 4; i < 44; i += 4)
    {
        p.Fill(i, 4, i + 2, 5, kFrame);
        p.Fill(i, 43, i + 2, 44, kFrame);
        p.Fill(4, i, 5, i + 2, kFrame);
        p.Fill(43, i, 44, i + 2, kFrame);
    }
}

void DrawPlaceholder(QImage& image)
{
    CPainterOf p(image);
    p.Get().setPen(kFrame);
    p.Get().setBrush(Qt::NoBrush);
    p.Get().drawRect(2, 2, 43, 43);
    p.Get().drawLine(2, 2, 45, 45);
    p.Get().drawLine(45, 2, 2, 45);
}

} // namespace

CStructurePicture::Description CStructurePicture::Describe(const std::string& name)
{
    // The kind starts as KindUnknown and is set only once the checks have passed, so an early
    // return yields the placeholder even if some fields are already filled.
    Description d;
    if (name == "<Empty>")
    {
        d.nKind = KindEmpty;
        return d;
    }
    // Matches names such as "Ext. 4 Port", with the digit at index 5. The length test comes first
    // so that the later positions exist.
    if (name.size() == 11 && name.compare(0, 5, "Ext. ") == 0 && name.compare(6, 5, " Port") == 0 && name[5] >= '1' &&
        name[5] <= '9')
    {
        d.nKind = KindPorts;
        d.nPorts = name[5] - '0';
        return d;
    }
    // The layer code: the last word, counts followed by the kind of layer.
    const auto blank = name.find_last_of(' ');
    if (blank == std::string::npos)
        return d;
    const std::string code = name.substr(blank + 1);
    if (code.empty() || code.size() % 2 != 0)
        return d;
    // The whole word is checked before any count is added, so an ordinary last word leaves all
    // counts at zero.
    for (std::size_t i = 0; i < code.size(); i += 2)
    {
        if (code[i] < '1' || code[i] > '9' || std::string_view("BAERS").find(code[i + 1]) == std::string_view::npos)
            return d;
    }
    for (std::size_t i = 0; i + 1 < code.size(); i += 2)
    {
        // Counts of the same letter add up: "2B1A" gives nBase 2 and nAbove 1, while "1B1B" gives
        // nBase 2.
        const int n = code[i] - '0';
        switch (code[i + 1])
        {
        case 'B':
            d.nBase += n;
            break;
        case 'A':
            d.nAbove += n;
            break;
        case 'E':
            d.nExtra += n;
            break;
        case 'R':
            d.nResin += n;
            break;
        case 'S':
            d.nStack += n;
            break;
        default:
            break;
        }
    }
    d.bPair = Has(name, "Edge-Coupled") || name.rfind("Diff ", 0) == 0 || Has(name, "Broadside");
    // "Dual Coated" also contains "Coated", so it must be tested first.
    d.nCoats = Has(name, "Dual Coated") ? 2 : (Has(name, "Coated") ? 1 : 0);
    const bool bNoGround = Has(name, "Without Gnd");
    if (Has(name, "Broadside"))
    {
        if (d.nStack < 1)
            return d;
        d.nKind = KindBroadside;
        d.bLowerPlane = d.bUpperPlane = !bNoGround;
        return d;
    }
    if (d.nBase < 1 || d.nStack > 0)
        return d;
    if (Has(name, "Coplanar Waveguide") || Has(name, "Coplanar With Cutout Ground"))
        d.nCoplanar = CoplanarWaveguide;
    else if (Has(name, "Coplanar Strips"))
        d.nCoplanar = CoplanarStrips;
    d.bCutout = Has(name, "Cutout Ground");
    d.bUpperPlane = Has(name, "Offset") || Has(name, "Stripline");
    // Without coplanar grounds the lower plane is the default and "Without Gnd" removes it. With
    // them it is absent unless the name asks for it or a cutout or upper plane implies it.
    if (d.nCoplanar == CoplanarNone)
        d.bLowerPlane = !bNoGround;
    else
        d.bLowerPlane = Has(name, "With Lower Gnd") || d.bCutout || d.bUpperPlane;
    if (d.bUpperPlane && d.nAbove < 1)
        return d; // a plane above the traces needs a layer between them
    d.nKind = KindLayered;
    return d;
}

QImage CStructurePicture::Draw(const Description& description)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    // A QImage made from a size has uninitialised pixels, and the drawing functions leave the
    // background alone.
    image.fill(QColor(255, 255, 255));
    switch (description.nKind)
    {
    case KindLayered:
        DrawLayered(image, description);
        break;
    case KindBroadside:
        DrawBroadside(image, description);
        break;
    case KindPorts:
        DrawPorts(image, description);
        break;
    case KindEmpty:
        DrawEmpty(image);
        break;
    case KindUnknown:
        DrawPlaceholder(image);
        break;
    }
    return image;
}

QImage CStructurePicture::Draw(const SIStructureInfo& row)
{
    return Draw(Describe(row.pszName));
}

void CStructurePicture::RegisterBitmaps()
{
    static bool s_bRegistered = false;
    if (s_bRegistered)
        return;
    s_bRegistered = true;
    CBitmapResources::AddProvider(
        [](UINT id)
        {
            // Rows sharing a bitmap number all get the picture of the first such row, drawn afresh
            // on each request; an id that no row has gives a null image.
            for (int i = 0; i < g_nSIStructureCount; ++i)
            {
                if (g_SIStructureTable[i].nBitmapId == id)
                    return Draw(g_SIStructureTable[i]);
            }
            return QImage();
        });
}
