#pragma once
// While a remote command is served nobody at the station has asked for what it does, so the
// messages it would show in a box go to the remote-control debug file instead and every
// question takes its default answer. The run of a remote test is the station's own work
// done at the controller's request: its information messages go to the debug file, but
// whatever asks the operator something (a question, a file picker) is asked at the station.
// Installed for the lifetime of the object; the prompt it replaced comes back afterwards.
#include "foundation/Prompt.h"

class COrvinSocket;

class CRemotePrompt : public IPrompt
{
public:
    // socket: where the messages go (nullptr: nowhere). bAskAtStation (the run of a remote
    // test): questions and file pickers go to the station's prompt and the caller waits for
    // the operator; otherwise a question takes its default answer and a picker is refused.
    explicit CRemotePrompt(const COrvinSocket* socket, bool bAskAtStation = false);
    ~CRemotePrompt() override;
    CRemotePrompt(const CRemotePrompt&) = delete;
    CRemotePrompt& operator=(const CRemotePrompt&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    bool BrowseForFile(bool bOpen, const std::string& title, const std::string& defExt, const std::string& fileName,
                       const std::string& filter, std::string& chosen) override;
    bool BrowseForFolder(const std::string& title, std::string& chosen) override;

    // The text of the last message that came here (empty when none).
    const std::string& GetLastMessage() const { return m_strLastMessage; }

private:
    const COrvinSocket* m_pSocket;
    IPrompt* m_pPrevious;
    bool m_bAskAtStation;
    std::string m_strLastMessage;
    bool m_bWriting = false; // a failing debug file reports through the prompt as well
};
