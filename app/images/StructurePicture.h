#pragma once
// The 48 x 48 cross-section pictures of the trace structures, drawn by one routine from a
// short description of each structure: its dielectric layers, planes, the trace or coupled
// pair, coplanar grounds and coatings. The description is read from the structure's name,
// whose words and layer code ("2B1A", "1E3S", "1R") say how it is built. The background is
// pure white (the colour image lists replace); nothing else in a picture is pure white.
#include "foundation/Types.h"

#include <QImage>

#include <string>

struct SIStructureInfo;

class CStructurePicture
{
public:
    enum Kind
    {
        KindLayered,   // traces on or inside a stack of layers
        KindBroadside, // a pair one above the other
        KindPorts,     // an external two- or four-port structure
        KindEmpty,     // no structure
        KindUnknown,   // a name that says nothing drawable: placeholder
    };
    enum Coplanar
    {
        CoplanarNone,
        CoplanarWaveguide, // grounds beside the trace on both sides, out to the edges
        CoplanarStrips,    // narrow ground strips beside the trace
    };

    struct Description
    {
        Kind nKind = KindUnknown;
        bool bPair = false; // a coupled pair of traces
        int nBase = 0;      // B: dielectric layers below the traces
        int nAbove = 0;     // A: dielectric layers above the traces
        int nExtra = 0;     // E: extra layers just below the (lower) trace
        int nResin = 0;     // R: resin between the traces of the pair
        int nStack = 0;     // S: layers of a broadside stack
        int nCoats = 0;     // solder-mask coats over the surface
        bool bLowerPlane = false;
        bool bUpperPlane = false;
        bool bCutout = false; // the lower plane is cut out under the traces
        Coplanar nCoplanar = CoplanarNone;
        int nPorts = 0;
    };

    static constexpr int kSize = 48;

    // What the name says of the structure's build.
    static Description Describe(const std::string& name);

    // The picture of a description (a placeholder for KindUnknown).
    static QImage Draw(const Description& description);

    // The picture of a catalogue row.
    static QImage Draw(const SIStructureInfo& row);

    // Makes the pictures of the catalogue the program's bitmaps under their rows' picture
    // numbers (once; later calls do nothing).
    static void RegisterBitmaps();
};
