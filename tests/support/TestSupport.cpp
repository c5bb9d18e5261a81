/*
 * Gives tests temporary folders, whole-file reads and writes, scripted answers to prompts and
 * hand-encoded bytes. A scripted prompt installs itself for its lifetime and serves answers from
 * the front of its queues. The byte encoder builds wider numbers from narrower ones, down to U8,
 * so the low byte comes first throughout.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zant::test
{

CTempDir::CTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zant-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in NUL.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = buf.data();
}

CTempDir::~CTempDir()
{
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

CScriptedPrompt::CScriptedPrompt() { CPrompt::Install(this); }

// No earlier prompt is restored, so scripted prompts must not be nested.
CScriptedPrompt::~CScriptedPrompt() { CPrompt::Install(nullptr); }

int CScriptedPrompt::MessageBox(const std::string& text, const std::string&, unsigned type)
{
    m_messages.push_back(text);
    m_types.push_back(type);
    if (m_answers.empty())
        return DefaultAnswer(type);
    const int a = m_answers.front();
    m_answers.pop_front();
    return a;
}

bool CScriptedPrompt::BrowseForFile(bool, const std::string& title, const std::string&, const std::string& fileName,
                                    const std::string& filter, std::string& chosen)
{
    m_filters.push_back(filter);
    m_titles.push_back(title);
    m_suggested.push_back(fileName);
    if (m_files.empty())
        return false;
    chosen = m_files.front();
    m_files.pop_front();
    // An empty entry is used up and acts as Cancel.
    return !chosen.empty();
}

bool CScriptedPrompt::BrowseForFolder(const std::string&, std::string& chosen)
{
    // Folders come from the same queue as files, so entries must be queued in the order the
    // pickers open.
    if (m_files.empty())
        return false;
    chosen = m_files.front();
    m_files.pop_front();
    return !chosen.empty();
}

CBytes& CBytes::U8(std::uint8_t v)
{
    m_bytes.push_back(static_cast<char>(v));
    return *this;
}
// 0x0bb8 becomes b8 0b.
CBytes& CBytes::U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
CBytes& CBytes::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
CBytes& CBytes::U64(std::uint64_t v) { return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32)); }
CBytes& CBytes::F64(double v)
{
    std::uint64_t bits;
    // Copies the bit pattern; a cast would convert the number.
    std::memcpy(&bits, &v, 8);
    return U64(bits);
}
CBytes& CBytes::Raw(const std::string& s)
{
    m_bytes += s;
    return *this;
}
CBytes& CBytes::Str(const std::string& s)
{
    // Lengths from 255 up don't fit this one-byte prefix form.
    if (s.size() >= 255)
        throw std::logic_error("CBytes::Str takes short strings");
    return U8(static_cast<std::uint8_t>(s.size())).Raw(s);
}

} // namespace zant::test
