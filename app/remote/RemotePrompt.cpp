#include "app/remote/RemotePrompt.h"

#include "app/remote/OrvinSocket.h"

CRemotePrompt::CRemotePrompt(const COrvinSocket* socket, bool bPickAtStation)
    : m_pSocket(socket), m_pPrevious(&CPrompt::Get()), m_bPickAtStation(bPickAtStation)
{
    CPrompt::Install(this);
}

CRemotePrompt::~CRemotePrompt()
{
    CPrompt::Install(m_pPrevious);
}

int CRemotePrompt::MessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    m_strLastMessage = text;
    if (!m_bWriting && m_pSocket != nullptr)
    {
        m_bWriting = true;
        m_pSocket->WriteDebug("Message :", text.c_str());
        m_bWriting = false;
    }
    return DefaultAnswer(type);
}

bool CRemotePrompt::BrowseForFile(bool bOpen, const std::string& title, const std::string& defExt,
                                  const std::string& fileName, const std::string& filter, std::string& chosen)
{
    if (m_bPickAtStation && m_pPrevious != nullptr && m_pPrevious != this)
        return m_pPrevious->BrowseForFile(bOpen, title, defExt, fileName, filter, chosen);
    return false;
}

bool CRemotePrompt::BrowseForFolder(const std::string&, std::string&)
{
    return false;
}
