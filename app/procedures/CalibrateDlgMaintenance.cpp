// The instrument's upkeep from the calibration dialog: memory initialised and dumped, serial,
// calibration date, HF precompensation, cable lengths and relays.
#include "app/procedures/CalibrateDlg.h"

#include "app/QtText.h"
#include "app/procedures/LearnCableLengthDlg.h"
#include "app/procedures/ProcedureWaitCursor.h"
#include "app/procedures/RelayTestDlg.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "instrument/ZantUSB.h"
#include "resources/StringIds.h"

#include <QLineEdit>
#include <QListWidget>

void CCalibrateDlg::ReportWrite(BOOL bOk)
{
    if (!bOk)
        CPrompt::Message(LoadStr(IDS_CAL_WRITE_FAILED), MB_OK | MB_ICONEXCLAMATION);
}

// Starts only on a Yes, with No as the default button. The calibration is reloaded after the
// initialisation, and the fields of the dialog are then read anew, so that nothing shown dates
// from before it.
void CCalibrateDlg::OnInitializeNVR()
{
    if (CPrompt::Message(LoadStr(IDS_CAL_INIT_NVR_QUESTION), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    {
        CProcedureWaitCursor wait;
        BOOL bOk = m_pInstrument->InitializeNVR();
        m_pInstrument->LoadCalFromNVR();
        if (m_pInstrument->HasHFPrecompensation())
            bOk = m_pInstrument->SetHFPrecompensation(m_pInstrument->GetDefaultHFPrecompGain(),
                                                      m_pInstrument->GetDefaultHFPrecompTime(), TRUE) &&
                  bOk;
        ReportWrite(bOk);
    }
    ShowRelayCounts();
    std::string serial;
    m_pInstrument->GetSerialNumberText(serial, TRUE);
    m_pSerial->setText(ToQt(serial));
    ShowProgress(0);
    ShowNailList(GetSelectedEntryMask());
    ShowHFValues();
}

void CCalibrateDlg::OnDumpNVR()
{
    m_pStatusList->clear();
    std::vector<BYTE> bytes;
    m_pInstrument->DumpNVR(bytes);
    QStringList lines;
    lines.reserve(static_cast<int>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Byte 0x41 shows as 'A', while 0x0A and 0x80 show as dots.
        const BYTE b = bytes[i];
        // A byte that is no printable character shows as a dot.
        const char c = (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
        lines << ToQt(zant::Format(LoadStr(IDS_CAL_DUMP_LINE).c_str(), static_cast<int>(i), static_cast<int>(b), c));
    }
    m_pStatusList->addItems(lines);
}

// Writes the number typed, then shows the serial read back from the instrument, so an entry that
// was not taken disappears from the box.
void CCalibrateDlg::OnUpdateSerial()
{
    CProcedureWaitCursor wait;
    const std::string text = FromQt(m_pSerial->text());
    long long n = 0;
    // Reads the leading digits and stops at the first other character: "12a4" gives 12 and "abc"
    // gives 0, which is not written. The bound on n ends the loop before a long entry can
    // overflow, and the value is then cut to the largest int.
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 0x7FFFFFFF; ++i)
        n = n * 10 + (text[i] - '0');
    if (n > 0x7FFFFFFF)
        n = 0x7FFFFFFF;
    if (n != 0)
        ReportWrite(m_pInstrument->SetSerialNumber(static_cast<int>(n)));
    std::string serial;
    m_pInstrument->GetSerialNumberText(serial, TRUE);
    m_pSerial->setText(ToQt(serial));
}

void CCalibrateDlg::OnResetCalDate()
{
    ReportWrite(m_pInstrument->SetDeferredCalStart(CZantUSB::GetDeferredCalUnsetMarker(), TRUE));
    ShowCalDue();
    ShowNailList(GetSelectedEntryMask());
}

// A positive delta lowers the gain: 0.100 with delta 1 becomes 0.095. The result is kept within 0
// to 0.2 and handed to the instrument before the measurement, so the plot shows its effect.
void CCalibrateDlg::OnGainSpin(int delta)
{
    double gain = m_editHFGain->GetValue() - delta * 0.005;
    if (gain >= 0.2)
        gain = 0.2;
    if (gain <= 0.0)
        gain = 0.0;
    m_editHFGain->SetValue(gain);
    m_pInstrument->SetHFPrecompensation(gain, m_editHFTime->GetValue() * 1e-12, FALSE);
    ShowPrecompPrompt();
    MeasurePrecompTest();
}

// Steps by 5 against the sign of delta, within 100 to 1000: 300 with delta -2 becomes 310. The box
// holds picoseconds and the instrument takes seconds, hence the factor 1e-12.
void CCalibrateDlg::OnTimeSpin(int delta)
{
    double time = m_editHFTime->GetValue() - delta * 5.0;
    if (time >= 1000.0)
        time = 1000.0;
    if (time <= 100.0)
        time = 100.0;
    m_editHFTime->SetValue(time);
    m_pInstrument->SetHFPrecompensation(m_editHFGain->GetValue(), time * 1e-12, FALSE);
    ShowPrecompPrompt();
    MeasurePrecompTest();
}

void CCalibrateDlg::OnSetHFDefaults()
{
    m_editHFGain->SetValue(m_pInstrument->GetDefaultHFPrecompGain());
    m_editHFTime->SetValue(m_pInstrument->GetDefaultHFPrecompTime() * 1e12);
    // The values are taken back from the boxes, so the instrument gets what the dialog shows.
    m_pInstrument->SetHFPrecompensation(m_editHFGain->GetValue(), m_editHFTime->GetValue() * 1e-12, FALSE);
    MeasurePrecompTest();
    ShowPrecompPrompt();
}

void CCalibrateDlg::BuildPrecompTest(CTestSetup& test)
{
    // The defaults must come first, or they would overwrite the settings below.
    test.SetDefaults();
    test.m_strDescription = LoadStr(IDS_CAL_PRECOMP_DESCRIPTION);
    test.m_dNominalZ = 100.0;
    test.m_dTolMinus = test.m_dTolPlus = 90.0;
    test.m_nHorizontalUnits = 5;
    test.m_nVerticalScale = 2;
    test.m_dProbeLength = 0.0;
    test.m_dTestFrom = 600.0;
    test.m_dTestTo = 1000.0;
    test.m_nTestMethod = MethodAbsolute;
    test.m_dWindowWidth = 4000.0;
}

void CCalibrateDlg::MeasurePrecompTest()
{
    BuildPrecompTest(m_testPrecomp);
    CWaveform wf;
    // A failed measurement is replaced by an empty waveform, so the plot does not keep the trace
    // of the previous setting.
    if (!m_pInstrument->MeasureTest(m_testPrecomp, wf))
        wf = CWaveform();
    m_testPrecomp.SetMeasuredWaveform(wf);
    ShowTestInPlot(m_testPrecomp);
    ShowRelayCounts();
}

void CCalibrateDlg::ShowPrecompPrompt()
{
    SetStatusLines({LoadStr(IDS_CAL_PRECOMP_PROMPT1), LoadStr(IDS_CAL_PRECOMP_PROMPT2)});
}

void CCalibrateDlg::OnLearnCableLength()
{
    CLearnCableLengthDlg dlg(m_pInstrument, this);
    dlg.DoModal();
    // Shown again however the dialog was closed, because its Learn button acts on the instrument
    // at once.
    ShowCableLengths(*m_pCableList);
}

void CCalibrateDlg::OnRelayTest()
{
    CRelayTestDlg dlg(m_pInstrument, this);
    dlg.DoModal();
}
