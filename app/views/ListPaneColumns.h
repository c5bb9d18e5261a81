#pragma once
// What the two list panes do alike: the report list's set-up, the column ids and widths in the
// settings, the columns headed by their catalogue names, the pane colours, and the context
// menus made of the pane's own items and the main window's commands.
#include "app/printing/ListPrintout.h"
#include "app/views/PaneServices.h"
#include "foundation/Types.h"

#include <functional>
#include <utility>
#include <vector>

class CExtendedPrintInformation;
class COrvinListCtrl;
class CZant32Doc;
class QMenu;
class QWidget;

class CListPaneColumns
{
public:
    // Report view, several rows selectable, headers that do not sort, the pane's font.
    static void SetUpList(COrvinListCtrl& list, const SPaneServices& services);

    // The ids stored under subkey (element "Column"); the pane's defaults when none are.
    static void ReadColumnIds(const char* subkey, std::vector<UINT>& ids, BOOL bDatalog);
    static void WriteColumnIds(const char* subkey, const std::vector<UINT>& ids);

    // One column per id headed by its name; widths from widthsSubkey by id ("Column%i"), a
    // stored width below nMinWidth becomes the header text's width plus nMinWidth.
    static void BuildColumns(COrvinListCtrl& list, const std::vector<UINT>& ids, const char* widthsSubkey,
                             int nMinWidth, const SPaneServices& services);
    // The widths a pane last wrote, by column id.
    using SavedWidths = std::vector<std::pair<UINT, int>>;
    // Replaces widthsSubkey by the widths of the shown columns under the ids they were built for;
    // nothing is written when they are what the pane wrote last (lastSaved).
    static void SaveWidths(const COrvinListCtrl& list, const std::vector<UINT>& builtIds, const char* widthsSubkey,
                           SavedWidths& lastSaved);

    // Background and text colour from the scheme items.
    static void ApplyColours(COrvinListCtrl& list, const SPaneServices& services, UINT nBackgroundId, UINT nTextId);

    // The parts of a list printout that both panes fill alike: the list and its columns, the
    // options, the page header's values, font, captions and the version line.
    static void FillPrintSource(CListPrintout::SSource& source, const COrvinListCtrl& list,
                                const std::vector<UINT>& columns, const CExtendedPrintInformation& options,
                                const SPaneServices& services, const CZant32Doc* doc);

    // Prints the printout on the application's printer, or previews it (the preview's own Print
    // prints it directly); without a printer, message 811.
    static void PrintOrPreview(CListPrintout& printout, const SPaneServices& services, QWidget* pParent,
                               bool bPreview);

    // Fills a context menu: the pane's own items and the main window's commands.
    class MenuBuilder
    {
    public:
        MenuBuilder(QMenu& menu, QWidget& pane, const SPaneServices& services)
            : m_menu(menu), m_pane(pane), m_services(services)
        {
        }
        // The main window's command (disabled when the main window has none).
        void Frame(UINT id);
        // An item the pane serves; without a handler it is disabled.
        void Pane(UINT id, std::function<void()> handler, bool bEnabled = true);
        void AutoAdvance();
        void Separator();

    private:
        QMenu& m_menu;
        QWidget& m_pane;
        const SPaneServices& m_services;
    };
};
