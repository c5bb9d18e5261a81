/*
 * Takes the place of the current prompt for the object's lifetime, so that messages go to the
 * debug file instead of a box. With m_bAskAtStation set, questions and file choices are passed on
 * to the prompt it replaced.
 */
#include "app/remote/RemotePrompt.h"

#include "app/remote/OrvinSocket.h"

namespace
{
// A box with more than one button asks the operator to choose.
bool IsQuestion(unsigned type)
{
    // The mask removes the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24 and leaves 4, a question,
    // while MB_OK with any icon leaves 0.
    return (type & MB_TYPEMASK) != MB_OK;
}
} // namespace

// The former prompt is fetched before this one is installed. Nested prompts must be destroyed in
// reverse order, or a wrong one is put back.
CRemotePrompt::CRemotePrompt(const COrvinSocket* socket, bool bAskAtStation)
    : m_pSocket(socket), m_pPrevious(&CPrompt::Get()), m_bAskAtStation(bAskAtStation)
{
    CPrompt::Install(this);
}

CRemotePrompt::~CRemotePrompt()
{
    CPrompt::Install(m_pPrevious);
}

int CRemotePrompt::MessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    if (m_bAskAtStation && IsQuestion(type) && m_pPrevious != nullptr && m_pPrevious != this)
        return m_pPrevious->MessageBox(text, caption, type);
    m_strLastMessage = text;
    // The flag stops a message raised while the log is being written from starting another write.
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
    if (m_bAskAtStation && m_pPrevious != nullptr && m_pPrevious != this)
        return m_pPrevious->BrowseForFile(bOpen, title, defExt, fileName, filter, chosen);
    return false;
}

bool CRemotePrompt::BrowseForFolder(const std::string&, std::string&)
{
    return false;
}
