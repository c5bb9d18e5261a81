#pragma once
// Helpers shared by the tests: temporary folders, a scripted prompt, a byte-by-byte encoder
// for binary fixtures.
#include "foundation/Prompt.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zant::test
{

// A fresh folder under the system's temporary folder, removed with everything in it.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A prompt that answers from a queue and records what it was shown. With an empty queue it
// answers with the default button.
class CScriptedPrompt : public IPrompt
{
public:
    CScriptedPrompt();   // installs itself
    ~CScriptedPrompt() override;  // and uninstalls

    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    bool BrowseForFile(bool bOpen, const std::string& title, const std::string& defExt, const std::string& fileName,
                       const std::string& filter, std::string& chosen) override;
    bool BrowseForFolder(const std::string& title, std::string& chosen) override;
    void Beep() override { ++m_nBeeps; }

    std::deque<int> m_answers;              // next message-box answers
    std::deque<std::string> m_files;        // next picked files ("" cancels)
    std::vector<std::string> m_messages;    // texts shown
    std::vector<unsigned> m_types;          // their types
    std::vector<std::string> m_filters;     // filters the file pickers were given
    std::vector<std::string> m_titles;      // their titles
    std::vector<std::string> m_suggested;   // and the names they suggested
    int m_nBeeps = 0;
};

// Little-endian encoder for fixtures, written independently of the archive under test.
class CBytes
{
public:
    CBytes& U8(std::uint8_t v);
    CBytes& U16(std::uint16_t v);
    CBytes& U32(std::uint32_t v);
    CBytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    CBytes& U64(std::uint64_t v);
    CBytes& F64(double v);
    CBytes& Raw(const std::string& s);
    CBytes& Str(const std::string& s);  // one-byte length prefix (shorter than 255)
    const std::string& Get() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

} // namespace zant::test
