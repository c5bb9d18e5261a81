/*
 * Finds a bitmap by asking the registered providers in turn, then the Qt resources; the list is a
 * local static, so providers can register even during static initialisation.
 */
#include "foundation/controls/BitmapResources.h"

#include <QString>

#include <vector>

namespace
{

std::vector<CBitmapResources::Provider>& Providers()
{
    static std::vector<CBitmapResources::Provider> providers;
    return providers;
}

} // namespace

void CBitmapResources::AddProvider(Provider provider)
{
    Providers().push_back(std::move(provider));
}

QImage CBitmapResources::Load(UINT id)
{
    if (id == 0)
        return QImage();
    for (const auto& provider : Providers())
    {
        QImage image = provider(id);
        // The first image found hides those of later providers.
        if (!image.isNull())
            return image;
    }
    return QImage(QStringLiteral(":/bitmaps/%1.png").arg(id));
}
