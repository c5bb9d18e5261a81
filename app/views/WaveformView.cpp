#include "app/views/WaveformView.h"

CWaveformView::CWaveformView(QWidget* parent) : CZantView(parent)
{
    setObjectName("WaveformView");
    SetFrameLook(711, 712, "Waveform");
}
