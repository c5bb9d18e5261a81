/*
 * Routes questions to the operator through one replaceable prompt and works out the answer when
 * nobody can be asked. Message goes through Get, which takes the installed prompt or else the
 * built-in one; that one and CSilentPrompt both answer through DefaultAnswer.
 */
#include "foundation/Prompt.h"

#include <cstdio>

namespace
{

// Answers with the default button and says what it was asked on the error stream, so that a
// run without a user interface still leaves a trace.
class CNonInteractivePrompt : public IPrompt
{
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return DefaultAnswer(type);
    }
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override
    {
        return false;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
};

CNonInteractivePrompt g_nonInteractive;
IPrompt* g_prompt = nullptr;

} // namespace

int CSilentPrompt::MessageBox(const std::string&, const std::string&, unsigned type)
{
    return DefaultAnswer(type);
}

// Only the pointer is kept, so the prompt must outlive its use, and the caller must install
// another or nullptr before destroying it.
void CPrompt::Install(IPrompt* prompt) { g_prompt = prompt; }

IPrompt& CPrompt::Get() { return g_prompt != nullptr ? *g_prompt : g_nonInteractive; }

int CPrompt::Message(const std::string& text, unsigned type) { return Get().MessageBox(text, "Zant32", type); }

int DefaultAnswer(unsigned type)
{
    // Slots a box type does not fill keep IDOK. MB_OKCANCEL | MB_DEFBUTTON2 is 0x101: the mask
    // leaves 0x1, slot 1 becomes IDCANCEL, and the 0x100 bit selects it.
    int answers[3] = {IDOK, IDOK, IDOK};
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL: answers[0] = IDOK; answers[1] = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: answers[0] = IDABORT; answers[1] = IDRETRY; answers[2] = IDIGNORE; break;
    case MB_YESNOCANCEL: answers[0] = IDYES; answers[1] = IDNO; answers[2] = IDCANCEL; break;
    case MB_YESNO: answers[0] = IDYES; answers[1] = IDNO; break;
    case MB_RETRYCANCEL: answers[0] = IDRETRY; answers[1] = IDCANCEL; break;
    default: break;
    }
    if (type & MB_DEFBUTTON3)
        return answers[2];
    if (type & MB_DEFBUTTON2)
        return answers[1];
    return answers[0];
}
