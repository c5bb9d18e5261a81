#pragma once
// An emulated instrument with the physical coupon model behind its acquisition, a memory
// image of choice and an instrument object of the standard model on it.
#include "emulator/CouponModel.h"
#include "emulator/EmulatedInstrument.h"
#include "emulator/MemoryImage.h"
#include "foundation/RegWrap.h"
#include "instrument/VidoZ9i.h"
#include "model/TestSetup.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace zant::test
{

// Counts acquisitions and lets the n-th one arrive short, so that it fails.
class CFailingSource : public ISampleSource
{
public:
    CFailingSource(std::shared_ptr<ISampleSource> inner, CEmulatedInstrument* pDevice)
        : m_pInner(std::move(inner)), m_pDevice(pDevice)
    {
    }
    void Acquire(const CRequest& request, std::vector<WORD>& samples, WORD& wWordA, WORD& wRefLevel) override
    {
        ++m_nAcquisitions;
        m_pDevice->SetFault(CEmulatedInstrument::kShortBlock, m_nAcquisitions == m_nFailAt);
        m_pInner->Acquire(request, samples, wWordA, wRefLevel);
    }
    WORD SearchEdge(int nFromPs, int nToPs, int nStepPs, BYTE byRelays) override
    {
        return m_pInner->SearchEdge(nFromPs, nToPs, nStepPs, byRelays);
    }
    std::shared_ptr<ISampleSource> m_pInner;
    CEmulatedInstrument* m_pDevice;
    int m_nAcquisitions = 0;
    int m_nFailAt = 0; // 0: none fails
};

class EmulatedCoupon : public ::testing::Test
{
public:
    // A test in ns: full scale 2.51 ns (10 ps a point, oversampling 2 at 5 ps), probe 210 ps,
    // region 0.5 to 2 ns, 50 ohms (100 differential) +-10 %.
    static CTestSetup Test(int nChannels, int nType)
    {
        CTestSetup t(FALSE);
        t.m_nHorizontalUnits = 4;
        t.m_dWindowWidth = 2.51;
        t.m_dProbeLength = 0.21;
        t.m_dTestFrom = 0.5;
        t.m_dTestTo = 2.0;
        t.m_nChannelSetup = nChannels;
        t.m_nTestType = nType;
        t.m_dNominalZ = nType == TypeSingleEnded ? 50.0 : 100.0;
        t.m_bBackCrosstalkLimitTest = FALSE;
        t.m_bDiffUnbalanceEnable = FALSE;
        return t;
    }

protected:
    enum Image
    {
        commissioned,
        blank
    };

    // Realistic sources, a 50-ohm single-ended coupon of 4 ns on channels 1 and 2 and a pair
    // of odd 50 and even 60 ohms on channels 3 and 4, each behind a 210 ps probe.
    void SetUp() override
    {
        m_pModel->UseRealisticSources();
        m_pModel->SetLine(1, CLineModel::Coupon(50.0, 4e-9, CLineModel::endOpen));
        m_pModel->SetLine(2, CLineModel::Coupon(50.0, 4e-9, CLineModel::endOpen));
        m_pModel->SetPairLine(3, CLineModel::PairCoupon(50.0, 60.0, 4e-9, CLineModel::endOpen));
        m_pSource = std::make_shared<CFailingSource>(m_pModel, m_pDevice.get());
        m_pDevice->SetSource(m_pSource);
        m_pDevice->m_Status.m_wHardwareRevision = 6;
        m_pDevice->m_Status.m_dwSecondsCounter = 4000; // warmed up
        ClearRelaySettings(m_Image.m_nSerialNumber);
        ClearRelaySettings(0);
    }

    static void ClearRelaySettings(int nSerial)
    {
        CRegWrap reg(CZantUSB::kSettingsKey, HKEY_CURRENT_USER);
        for (int ch = 0; ch < 4; ++ch)
            reg.DeleteValue(CZantUSB::GetRelayCountValueName(nSerial, CCH(1 << ch)).c_str());
    }

    // Both copies of both banks from the image.
    void LoadImage(Image nImage)
    {
        std::vector<std::uint8_t> main, relay;
        if (nImage == commissioned)
            m_Image.BuildCommissioned(*m_pModel, static_cast<std::int64_t>(std::time(nullptr)), main, relay);
        else
            CMemoryImage::BuildBlank(main, relay);
        CMemoryImage::WriteBanks(*m_pDevice, main, relay);
    }

    CVidoZ9i& Open(Image nImage = commissioned)
    {
        LoadImage(nImage);
        m_pZant = std::make_unique<CVidoZ9i>(m_pDevice->CreatePort());
        return *m_pZant;
    }

    std::int32_t RelayBankCount(int nChannel)
    {
        const auto& bank = m_pDevice->Bank(CEmulatedInstrument::kRelayBank);
        const int a = 12 + 4 * (nChannel - 1);
        return static_cast<std::int32_t>(bank[a] | (bank[a + 1] << 8) | (bank[a + 2] << 16) |
                                         (static_cast<std::uint32_t>(bank[a + 3]) << 24));
    }

    std::shared_ptr<CEmulatedInstrument> m_pDevice = std::make_shared<CEmulatedInstrument>();
    std::shared_ptr<CCouponModel> m_pModel = std::make_shared<CCouponModel>();
    std::shared_ptr<CFailingSource> m_pSource;
    CMemoryImage m_Image;
    std::unique_ptr<CVidoZ9i> m_pZant;
};

} // namespace zant::test
