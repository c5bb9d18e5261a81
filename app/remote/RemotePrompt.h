#pragma once
// While a remote command is served nobody at the station has asked for what it does, so the
// messages it would show in a box go to the remote-control debug file instead and every
// question takes its default answer. Installed for the lifetime of the object; the prompt it
// replaced comes back afterwards.
#include "foundation/Prompt.h"

class COrvinSocket;

class CRemotePrompt : public IPrompt
{
public:
    // socket: where the messages go (nullptr: nowhere). bPickAtStation: a file picker is
    // shown at the station and the caller waits for it (the demonstration run of a remote
    // test, where the operator picks the waveform); otherwise a picker is refused.
    explicit CRemotePrompt(const COrvinSocket* socket, bool bPickAtStation = false);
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
    bool m_bPickAtStation;
    std::string m_strLastMessage;
    bool m_bWriting = false; // a failing debug file reports through the prompt as well
};
