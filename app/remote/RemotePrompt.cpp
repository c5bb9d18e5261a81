#include "app/remote/RemotePrompt.h"

#include "app/remote/OrvinSocket.h"

CRemotePrompt::CRemotePrompt(const COrvinSocket* socket) : m_pSocket(socket), m_pPrevious(&CPrompt::Get())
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

bool CRemotePrompt::BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                                  std::string&)
{
    return false;
}

bool CRemotePrompt::BrowseForFolder(const std::string&, std::string&)
{
    return false;
}
