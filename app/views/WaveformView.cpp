#include "app/views/WaveformView.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

CWaveformView::CWaveformView(QWidget* parent) : CZantView(parent)
{
    setObjectName("WaveformView");
    SetFrameLook(711, 712, ToQt(LoadStr(IDS_WAVEFORM)));
}
