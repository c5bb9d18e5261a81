// The calibration dialog on the emulated instrument, shown offscreen at its size: a
// calibration of both pairs over the seven airlines (42 measurements, validation and save),
// and a check over every row. Everything inside the emulator's transfers is the instrument's
// time and is taken out, as is attaching the airlines; after each press what changed is
// painted, as the event loop does, and the painting's share is reported. The save's USB
// exchanges are counted.
#include "BenchApplication.h"
#include "app/procedures/CalReferenceTable.h"
#include "app/procedures/CalibrateDlg.h"
#include "emulator/CouponModel.h"
#include "emulator/EmulatedInstrument.h"
#include "emulator/EmulatorConfig.h"
#include "emulator/LineModel.h"
#include "foundation/Prompt.h"
#include "instrument/VidoZ9i.h"
#include "platform/usb/UsbPort.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

// Keeps the time spent inside the transfers of the in-process instrument and counts them.
class CInstrumentTimePort : public IUsbPort
{
public:
    explicit CInstrumentTimePort(std::shared_ptr<IUsbPort> inner) : m_pInner(std::move(inner)) {}
    bool Open() override { return m_pInner->Open(); }
    void Close() override { m_pInner->Close(); }
    bool IsOpen() const override { return m_pInner->IsOpen(); }
    void Flush(BYTE byEndpoint) override { m_pInner->Flush(byEndpoint); }
    bool BulkWrite(BYTE ep, const BYTE* p, int n, int& got, unsigned ms) override
    {
        const auto t0 = Clock::now();
        const bool bOk = m_pInner->BulkWrite(ep, p, n, got, ms);
        m_inside += Clock::now() - t0;
        ++m_nWrites;
        return bOk;
    }
    bool BulkRead(BYTE ep, BYTE* p, int n, int& got, unsigned ms) override
    {
        const auto t0 = Clock::now();
        const bool bOk = m_pInner->BulkRead(ep, p, n, got, ms);
        m_inside += Clock::now() - t0;
        return bOk;
    }
    std::shared_ptr<IUsbPort> m_pInner;
    Clock::duration m_inside{};
    long long m_nWrites = 0;
};

// Says Yes to the save question and OK to everything else.
class CYesPrompt : public IPrompt
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned type) override
    {
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override
    {
        return false;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
};

struct SRig
{
    SRig()
    {
        device = CEmulatorConfig::FiftyOhmCoupons().CreateInstrument(static_cast<std::int64_t>(std::time(nullptr)));
        port = std::make_shared<CInstrumentTimePort>(device->CreatePort());
        zant = std::make_unique<CVidoZ9i>(port);
        zant->Initialize();
        CPrompt::Install(&prompt);
    }
    ~SRig() { CPrompt::Install(nullptr); }
    CCouponModel& Model() { return dynamic_cast<CCouponModel&>(device->Source()); }
    void Attach(const CCalibrateDlg& dlg)
    {
        const SCalReferenceRow& row = g_CalReferenceTable[dlg.m_nCurrentRow];
        Model().SetPairLine(dlg.m_pPair34->isChecked() ? 3 : 1,
                            CLineModel::Coupon(row.dExactA, 4e-9, CLineModel::endMatched));
    }
    std::shared_ptr<CEmulatedInstrument> device;
    std::shared_ptr<CInstrumentTimePort> port;
    std::unique_ptr<CVidoZ9i> zant;
    CYesPrompt prompt;
};

// 14 presses of Calibrate or Check; the program's own time, painting apart.
void RunPresses(benchmark::State& state, bool bCalibrate)
{
    SRig rig;
    g_CalReferenceTable = CCalReferenceTable::InitialRows();
    CCalibrateDlg dlg(rig.zant.get());
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    double paint = 0.0, total = 0.0;
    for (auto _ : state)
    {
        for (CCalPt& pt : rig.zant->m_CalTable)
            if (bCalibrate)
                pt.m_Nails.clear();
        dlg.m_nCurrentRow = 0;
        Clock::duration own{};
        Clock::duration painting{};
        for (int i = 0; i < 14; ++i)
        {
            rig.Attach(dlg);
            rig.port->m_inside = {};
            const auto t0 = Clock::now();
            if (bCalibrate)
                dlg.OnCalibrate();
            else
                dlg.OnCheck();
            const auto t1 = Clock::now();
            QApplication::processEvents(); // what changed is painted, as the event loop does
            const auto t2 = Clock::now();
            own += (t2 - t0) - rig.port->m_inside;
            painting += t2 - t1;
        }
        const double s = std::chrono::duration<double>(own).count();
        state.SetIterationTime(s);
        total += s;
        paint += std::chrono::duration<double>(painting).count();
    }
    state.counters["paint_share_percent"] = total > 0.0 ? 100.0 * paint / total : 0.0;
    dlg.hide();
}

void BM_CalibrationOfBothPairs(benchmark::State& state)
{
    RunPresses(state, true);
}
BENCHMARK(BM_CalibrationOfBothPairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CheckOfBothPairs(benchmark::State& state)
{
    RunPresses(state, false);
}
BENCHMARK(BM_CheckOfBothPairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The save alone: validation and the writes of the table with their one store.
void BM_ValidateAndSave(benchmark::State& state)
{
    SRig rig;
    g_CalReferenceTable = CCalReferenceTable::InitialRows();
    CCalibrateDlg dlg(rig.zant.get());
    dlg.OnInitDialog();
    long long exchanges = 0;
    for (auto _ : state)
    {
        rig.port->m_inside = {};
        rig.port->m_nWrites = 0;
        const auto t0 = Clock::now();
        dlg.OnStore();
        const auto own = (Clock::now() - t0) - rig.port->m_inside;
        state.SetIterationTime(std::chrono::duration<double>(own).count());
        exchanges = rig.port->m_nWrites;
    }
    state.counters["usb_exchanges"] = static_cast<double>(exchanges);
}
BENCHMARK(BM_ValidateAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path dir;
    return zant::bench::RunInApplication(argc, argv, "bench_calibration", dir);
}
