// The settings file as anyone may have edited it: the parser must refuse or accept it without
// harm, and what it accepts must be written back in a form that reads the same again.
#include "platform/registry/RegistryTree.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    zant::platform::CRegistryTree tree;
    std::string error;
    if (!zant::platform::CRegistryTree::Parse(std::string_view(reinterpret_cast<const char*>(data), size), tree, error))
        return 0;
    const std::string text = tree.Format();
    zant::platform::CRegistryTree again;
    if (!zant::platform::CRegistryTree::Parse(text, again, error) || again.Format() != text)
        std::abort();
    return 0;
}
