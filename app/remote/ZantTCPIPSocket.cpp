/*
 * Turns a received line into trimmed fields and a list of fields into a reply line; the two static
 * helpers do the text work without touching the connection.
 */
#include "app/remote/ZantTCPIPSocket.h"

#include "platform/TextEncoding.h"

CZantTCPIPSocket::CZantTCPIPSocket(const char* id) : m_strID(id != nullptr ? id : "") {}

BOOL CZantTCPIPSocket::GetMsg(std::vector<std::string>& fields)
{
    fields.clear();
    const std::string line = ReceiveString(TRUE, &m_bLastLineTooLong);
    if (line.empty())
        return FALSE;
    SplitLine(line, fields);
    return fields.empty() ? FALSE : TRUE;
}

void CZantTCPIPSocket::SendMsg(const std::vector<std::string>& fields)
{
    SendString(JoinReply(m_strID, fields).c_str());
}

void CZantTCPIPSocket::SplitLine(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t nStart = 0;
    while (nStart < line.size())
    {
        std::size_t nEnd = line.find('|', nStart);
        if (nEnd == std::string::npos)
            nEnd = line.size();
        fields.push_back(zant::platform::Trim(line.substr(nStart, nEnd - nStart)));
        // Steps over the bar. "A|B|" gives A and B with no empty third field, while "A||B" keeps
        // an empty field in the middle.
        nStart = nEnd + 1;
    }
}

std::string CZantTCPIPSocket::JoinReply(const std::string& id, const std::vector<std::string>& fields)
{
    std::string reply = id;
    for (const std::string& field : fields)
    {
        reply += '|';
        reply += field;
    }
    // With id "S1" and fields "OK" and "3" this is "S1|OK|3"; without fields it is the id alone.
    return reply;
}
