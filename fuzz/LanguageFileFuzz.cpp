// A language file of any bytes is read whole or refused, never half.
#include "app/LanguageFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::map<UINT, std::string> out = {{1, "kept"}};
    std::string error;
    const bool ok = CLanguageFile::Parse(std::string(reinterpret_cast<const char*>(data), size), out, error);
    if (!ok && (out.size() != 1 || out.at(1) != "kept" || error.empty()))
        std::abort();
    for (const auto& [id, text] : out)
        if (id > CLanguageFile::kMaxId)
            std::abort();
    return 0;
}
