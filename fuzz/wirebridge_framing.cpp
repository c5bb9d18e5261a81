// Feeds the channel's receive framing the input bytes in chunks of random sizes, taking the
// complete lines at random moments (as a caller that is slow to poll would), and checks the
// lines against a plain split of the input at its line feeds: no line lost, joined, cut or
// doubled; overflow exactly when more than 2047 chars come without a line feed.
// Input: 4 bytes of seed for the chunking, then the stream.
#include "wirebridge/LineFramer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 4)
        return 0;
    std::uint32_t nSeed = 0;
    std::memcpy(&nSeed, pData, 4);
    const char* pStream = reinterpret_cast<const char*>(pData + 4);
    const std::size_t nStream = nSize - 4;

    std::vector<std::string> expected;
    std::string partial;
    bool bExpectOverflow = false;
    for (std::size_t i = 0; i < nStream && !bExpectOverflow; ++i)
    {
        if (pStream[i] == '\n')
        {
            expected.push_back(partial);
            partial.clear();
        }
        else
        {
            partial.push_back(pStream[i]);
            bExpectOverflow = partial.size() > CLineFramer::kMaxLine;
        }
    }

    auto next = [&nSeed]
    {
        nSeed = nSeed * 1103515245u + 12345u;
        return nSeed >> 8;
    };

    CLineFramer framer;
    std::vector<std::string> got;
    std::size_t nPos = 0;
    for (;;)
    {
        const bool bTake = next() % 4 != 0;
        if (framer.HasLine() && (bTake || nPos == nStream || framer.FreeSpace() == 0))
        {
            const std::string_view line = framer.PeekLine();
            Check(line.size() <= CLineFramer::kMaxLine);
            Check(line.find('\n') == std::string_view::npos);
            got.emplace_back(line);
            framer.DropLine();
            continue;
        }
        if (nPos == nStream || framer.HasOverflowed())
            break;
        const std::size_t nRoom = framer.FreeSpace();
        Check(nRoom > 0);
        const std::size_t nLimit = (next() & 1) ? std::min<std::size_t>(nRoom, 16) : nRoom;
        const std::size_t nChunk = std::min(nStream - nPos, 1 + next() % nLimit);
        const bool bOk = framer.Append(pStream + nPos, nChunk);
        Check(bOk == !framer.HasOverflowed());
        nPos += nChunk;
    }

    Check(got == expected);
    Check(framer.HasOverflowed() == bExpectOverflow);
    if (!bExpectOverflow)
        Check(framer.BytesHeld() == partial.size());
    return 0;
}
