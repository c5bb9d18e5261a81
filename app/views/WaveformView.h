#pragma once
// The waveform pane: the impedance plot of the current test.
#include "app/views/ZantView.h"

class CWaveformView : public CZantView
{
    Q_OBJECT
public:
    explicit CWaveformView(QWidget* parent = nullptr);
};
