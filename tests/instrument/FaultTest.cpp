// Every fault the instrument can show ends the command in a clean failure: FALSE (or 0), no
// half-read result, and nothing left in the IN pipe to be taken for the next command's answer.
#include "UsbRig.h"

#include <cstring>
#include <functional>

namespace
{
// One driver command reduced to a single bool. run yields true when the command succeeds, and also
// when it fails but leaves something in its outputs, so a false proves both the failure and the
// emptied result.
struct Operation
{
    const char* name;
    bool memory; // refused by an instrument that refuses memory access
    std::function<bool(CTDRUSB&)> run;
};

const std::vector<Operation>& Operations()
{
    // Outputs that could pass as untouched are preset to nonzero values: the 16 read bytes to 0xEE
    // and the time to 9. A failing command must therefore actively zero them, or its entry yields
    // true and the fault test fails.
    static const std::vector<Operation> ops = {
        {"status", false, [](CTDRUSB& d) { return d.GetHardwareStatus(TRUE)->m_bPresent != 0; }},
        {"acquire", false,
         [](CTDRUSB& d)
         {
             std::vector<double> trace;
             int a = 0, r = 0;
             const bool ok = d.Acquire(trace, &a, &r, 251, 1e-9, 8, TRUE);
             return ok || !trace.empty() || a != 0 || r != 0;
         }},
        {"edge", false,
         [](CTDRUSB& d)
         {
             double e = 0;
             return d.SearchEdge(0, 10e-9, 5e-12, &e) || e != 0;
         }},
        {"register", false, [](CTDRUSB& d) { return d.WriteRegister(3, 4) != 0; }},
        {"ping", false, [](CTDRUSB& d) { return d.Ping() != 0; }},
        {"read", true,
         [](CTDRUSB& d)
         {
             BYTE b[16];
             std::memset(b, 0xEE, sizeof(b));
             const bool ok = d.ReadMemory(b, sizeof(b), 16, FALSE);
             return ok || b[0] != 0 || b[15] != 0;
         }},
        {"time", true,
         [](CTDRUSB& d)
         {
             std::int64_t t = 9;
             return d.ReadMemoryTime(t, 0, TRUE) || t != 0;
         }},
        {"write", true, [](CTDRUSB& d) { return d.WriteMemoryBlock(Bytes(100, 1), 0, FALSE) != 0; }},
        {"store", true, [](CTDRUSB& d) { return d.StoreMemoryBank(FALSE) != 0; }},
    };
    return ops;
}

// memoryOnly limits a fault to the operations marked memory, because the others are not refused
// and would succeed.
struct FaultCase
{
    const char* name;
    unsigned fault;
    bool memoryOnly;
};
} // namespace

class FaultTest : public UsbRig
{
protected:
    void SetUp() override
    {
        // The edge must be nonzero for the search to succeed, and 4000 ps lies inside the 0 to 10
        // ns that the edge operation searches. The level of 100 is what the follow-up acquisition
        // is compared with.
        UsbRig::SetUp();
        m_pSource->m_wEdgePs = 4000;
        m_pSource->m_levels[0] = 100;
        auto& bank = m_pEmu->Bank(CEmulatedInstrument::kMainBank);
        bank.fill(0x5A);
        m_pEmu->Bank(CEmulatedInstrument::kRelayBank).fill(0x01);
    }
};

TEST_F(FaultTest, EveryOperationSucceedsOnAHealthyInstrument)
{
    for (const auto& op : Operations())
    {
        CTDRUSB& dev = Device();
        EXPECT_TRUE(op.run(dev)) << op.name;
        EXPECT_EQ(m_pEmu->PendingIn(), 0u) << op.name;
    }
}

TEST_F(FaultTest, EveryInjectedFaultEndsInACleanFailure)
{
    // Four faults meet all nine operations and the refusal meets the four memory ones, 40
    // combinations in all.
    const FaultCase faults[] = {
        {"no reply", CEmulatedInstrument::kNoReply, false},
        {"late reply", CEmulatedInstrument::kLateReply, false},
        {"short block", CEmulatedInstrument::kShortBlock, false},
        {"unplugged", CEmulatedInstrument::kUnplugged, false},
        {"refused memory", CEmulatedInstrument::kRefuseMemory, true},
    };
    for (const auto& f : faults)
    {
        for (const auto& op : Operations())
        {
            if (f.memoryOnly && !op.memory)
                continue;
            CTDRUSB& dev = Device();
            if (!dev.IsOpen())
            {
                ASSERT_TRUE(dev.Open());
            }
            // The fault is set only after the device is open, so that it strikes the operation and
            // not the opening.
            m_pEmu->SetFault(f.fault);
            EXPECT_FALSE(op.run(dev)) << f.name << " / " << op.name;
            EXPECT_EQ(m_pEmu->PendingIn(), 0u) << f.name << " / " << op.name;
            m_pEmu->ClearFaults();

            // The next command gets its own answer, not a stale one.
            std::vector<double> trace;
            int a = 0, r = 0;
            // A fault may have closed the object. Ping has to bring it back once the fault is
            // cleared, since the acquisition below needs a working connection.
            if (!dev.IsOpen())
            {
                ASSERT_TRUE(dev.Ping()) << f.name << " / " << op.name;
            }
            // Five points at level 100 differ in size and content from the other operations'
            // answers, so leftover bytes would show up here.
            ASSERT_TRUE(dev.Acquire(trace, &a, &r, 5, 0, 1, TRUE)) << f.name << " / " << op.name;
            EXPECT_EQ(trace, std::vector<double>(5, 100.0)) << f.name << " / " << op.name;
            EXPECT_EQ(r, 2000);
            EXPECT_EQ(m_pEmu->PendingIn(), 0u);
        }
    }
}

TEST_F(FaultTest, ALateAnswerIsDrainedBeforeTheNextCommand)
{
    CTDRUSB& dev = Device();
    m_pEmu->SetFault(CEmulatedInstrument::kLateReply);
    double e = 0;
    EXPECT_FALSE(dev.SearchEdge(0, 10e-9, 5e-12, &e));
    EXPECT_GE(m_pPort->m_nFlushes, 1);
    m_pEmu->ClearFaults();
    // With no edge to find, the right answer is now a failure. If the delayed 4000 ps were still
    // in the pipe, this search would return TRUE with 4 ns.
    m_pSource->m_wEdgePs = 0;
    EXPECT_FALSE(dev.SearchEdge(0, 10e-9, 5e-12, &e)) << "the late 4 ns answer must not pass for this one";
    EXPECT_EQ(e, 0.0);
}
