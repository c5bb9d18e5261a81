#pragma once
// The instrument driver on the emulated instrument, through the real transport, with every
// transfer counted and logged.
#include "emulator/EmulatedInstrument.h"
#include "emulator/LevelSampleSource.h"
#include "instrument/TDRUSB.h"
#include "platform/usb/CountingUsbPort.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class UsbRig : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pSource = std::make_shared<CLevelSampleSource>();
        m_pEmu->SetSource(m_pSource);
        m_pPort->m_bKeepLog = true;
    }

    void TearDown() override { EXPECT_EQ(m_pEmu->PendingIn(), 0u) << "answers left in the IN pipe"; }

    // Opens the driver and forgets what the opening sent.
    CTDRUSB& Device()
    {
        if (!m_pDev)
            m_pDev = std::make_unique<CTDRUSB>(m_pPort);
        Forget();
        return *m_pDev;
    }

    void Forget()
    {
        m_pEmu->m_commands.clear();
        m_pPort->ResetCounts();
    }

    // The packets and blocks the instrument received, by their first bytes.
    std::vector<BYTE> Sent(std::size_t i, std::size_t nBytes) const
    {
        const auto& c = m_pEmu->m_commands.at(i);
        return std::vector<BYTE>(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(std::min(nBytes, c.size())));
    }

    // Sizes asked for by the transfers of one pipe, in order.
    std::vector<int> Sizes(BYTE byEndpoint) const
    {
        std::vector<int> sizes;
        for (const auto& t : m_pPort->m_log)
            if (t.m_byEndpoint == byEndpoint)
                sizes.push_back(t.m_nRequested);
        return sizes;
    }
    std::vector<int> ReadSizes() const { return Sizes(IUsbPort::kPipeIn); }
    std::vector<int> WriteSizes() const { return Sizes(IUsbPort::kPipeOut); }

    zant::test::CScriptedPrompt m_prompt;
    std::shared_ptr<CEmulatedInstrument> m_pEmu = std::make_shared<CEmulatedInstrument>();
    std::shared_ptr<CLevelSampleSource> m_pSource;
    std::shared_ptr<CCountingUsbPort> m_pPort = std::make_shared<CCountingUsbPort>(m_pEmu->CreatePort());
    std::unique_ptr<CTDRUSB> m_pDev;
};

using Bytes = std::vector<BYTE>;
