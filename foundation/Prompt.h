#pragma once
// The one way by which code below the program asks the operator something: a message box,
// a retry question, a file or folder picker. The program installs an implementation on Qt
// dialogs; tests install a scripted one, so no test ever waits on a dialog.
#include <string>

// Buttons and icons of a message box, and its answers, as the system's callers name them.
enum PromptType : unsigned
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum PromptAnswer : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

class IPrompt
{
public:
    virtual ~IPrompt() = default;

    // Shows text with the buttons and icon of type and returns the answer.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;

    // A file picker; filter is "description|pattern|...|" as the callers write it. Returns
    // false when cancelled.
    virtual bool BrowseForFile(bool bOpen, const std::string& title, const std::string& defExt,
                               const std::string& fileName, const std::string& filter, std::string& chosen) = 0;

    // A folder picker. Returns false when cancelled.
    virtual bool BrowseForFolder(const std::string& title, std::string& chosen) = 0;

    // The system's warning sound.
    virtual void Beep() {}
};

// Shows nothing and answers every question with its default button; pickers pick nothing.
// For the runs that nobody watches (benchmarks, fuzz targets).
class CSilentPrompt : public IPrompt
{
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override
    {
        return false;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
};

class CPrompt
{
public:
    // Installs the prompt the whole program uses (nullptr: the built-in one that answers
    // every question with its default button and picks nothing).
    static void Install(IPrompt* prompt);
    static IPrompt& Get();

    // A message box with the program's caption.
    static int Message(const std::string& text, unsigned type = MB_OK);
};

// The default button's answer of a message-box type (the first, or the one MB_DEFBUTTONn names).
int DefaultAnswer(unsigned type);
