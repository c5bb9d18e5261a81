// The settings file as anyone may have edited it: the parser must refuse or accept it without
// harm, and what it accepts must be written back in a form that reads the same again. Read
// leniently (malformed lines left out), a text the strict reading accepts gives the same tree
// with nothing left out, and what the lenient reading keeps is written back as a text that
// the strict reading accepts as it is.
#include "platform/registry/RegistryTree.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    zant::platform::CRegistryTree tree;
    std::string error;
    const bool bStrict = zant::platform::CRegistryTree::Parse(input, tree, error);

    zant::platform::CRegistryTree lenient;
    std::vector<std::string> skipped;
    const bool bLenient = zant::platform::CRegistryTree::Parse(input, lenient, error, &skipped);
    if (bStrict && (!bLenient || !skipped.empty() || lenient.Format() != tree.Format()))
        std::abort();
    if (!bLenient)
        return 0;
    const std::string text = lenient.Format();
    zant::platform::CRegistryTree again;
    if (!zant::platform::CRegistryTree::Parse(text, again, error) || again.Format() != text)
        std::abort();
    return 0;
}
