#pragma once
// The program's bitmaps by resource number. A bitmap comes from a provider that a part of the
// program registers (pictures drawn at start) or else from the Qt resource ":/bitmaps/<id>.png".
#include "foundation/Types.h"

#include <QImage>

#include <functional>

class CBitmapResources
{
public:
    // Returns a null image when the provider does not know id.
    using Provider = std::function<QImage(UINT id)>;

    // Adds a provider; providers are asked in the order they were added.
    static void AddProvider(Provider provider);

    // The bitmap of id, or a null image when there is none.
    static QImage Load(UINT id);
};
