/*
 * Turns the notices collected by the settings store into message boxes, one for each notice. The
 * store calls the scheduled function when it records something, and Report later takes the notices
 * and picks a text pattern by their kind. The patterns come from the string table, so the
 * arguments must follow the order of their conversions.
 */
#include "foundation/SettingsNotices.h"

#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/registry/RegistryStore.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace
{

constexpr std::size_t kMaxLinesShown = 8;

// Paths are the system's bytes; a message shows them in the table's encoding.
std::string Shown(const std::string& path) { return zant::platform::Utf8ToCp1252(path); }

// The reasons of the first lines left out, one a line.
std::string FirstLines(const std::string& lines)
{
    std::string shown;
    std::size_t count = 0;
    std::size_t pos = 0;
    // An empty text still gives one round and one empty line; after the last line pos is past the
    // size, which ends the loop.
    while (pos <= lines.size() && count < kMaxLinesShown)
    {
        const std::size_t end = std::min(lines.find('\n', pos), lines.size());
        shown += (count == 0 ? "" : "\n") + lines.substr(pos, end - pos);
        ++count;
        pos = end + 1;
    }
    // Ten lines show the first eight and then "..."; a lone line feed after the eighth adds
    // nothing, as pos then equals the size.
    if (pos < lines.size())
        shown += "\n...";
    return shown;
}

} // namespace

void CSettingsNotices::Report()
{
    using SNotice = zant::platform::CRegistryStore::SNotice;
    for (const SNotice& notice : zant::platform::CRegistryStore::Instance().TakeNotices())
    {
        std::string text;
        switch (notice.kind)
        {
        case SNotice::linesSkipped:
            // The temporary strings live until the whole statement ends, so their c_str pointers
            // stay valid during Format.
            text = zant::Format(LoadStr(IDS_SETTINGS_LINES_SKIPPED).c_str(), Shown(notice.settingsPath).c_str(),
                                FirstLines(notice.detail).c_str(), Shown(notice.file).c_str());
            break;
        case SNotice::movedAside:
            text = zant::Format(LoadStr(IDS_SETTINGS_MOVED_ASIDE).c_str(), Shown(notice.settingsPath).c_str(),
                                notice.detail.c_str(), Shown(notice.file).c_str());
            break;
        // This pattern takes two arguments only, with no file to name.
        case SNotice::saveFailed:
            text = zant::Format(LoadStr(IDS_SETTINGS_NOT_SAVED).c_str(), Shown(notice.settingsPath).c_str(),
                                notice.detail.c_str());
            break;
        }
        CPrompt::Message(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CSettingsNotices::SetScheduler(std::function<void()> schedule)
{
    zant::platform::CRegistryStore::Instance().SetNoticeHandler(std::move(schedule));
}
