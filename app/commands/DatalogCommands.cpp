/*
 * Connects the datalog menu to the document, the test loop and the datalog pane, and runs the
 * dialogs for the board information and for one datalog line. Install registers an action for each
 * command and, where the item has a state, a function that sets its check mark or enables it. The
 * handlers read and write that state where it lives, so the menu follows changes made elsewhere.
 * They keep plain pointers, so the frame, the application and the document have to outlive them.
 */
#include "app/commands/DatalogCommands.h"

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/commands/CommandIds.h"
#include "app/views/DatalogView.h"

#include <QAction>

#include "app/AccessLevel.h"
#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/dialogs/DatalogInfoDlg.h"
#include "app/dialogs/DatalogLineEditDlg.h"
#include "app/document/Zant32Doc.h"

BOOL CDatalogCommands::AskBoardInformation(const CZant32App& app, CDatalogInfo& info, std::vector<CDatalogLine>& lines,
                                           const std::string& boardPath)
{
    // The dialog gets pointers to the caller's info and lines, so both have to live until DoModal
    // returns.
    CDatalogInfoDlg dlg(&info, &lines, boardPath.c_str(), app.GetMainFrame());
    dlg.m_bDupeCheck = app.m_bDupeCheckSerialNumbers;
    for (int i = 0; i < 4; ++i)
        dlg.m_strUserCaption[i] = app.m_strUserField[i];
    dlg.m_crPass = app.GetColour(725);
    dlg.m_crFail = app.GetColour(726);
    return dlg.DoModal() == IDOK ? TRUE : FALSE;
}

void CDatalogCommands::EditDatalogLine(CZant32Doc& doc, int index, QWidget* parent,
                                       const std::vector<UINT>& shownColumnIds)
{
    // Checked before the access level, so that a call without a line to edit asks for no password.
    if (index < 0 || index >= static_cast<int>(doc.m_DatalogLines.size()))
        return;
    IDocumentHost* host = doc.GetHost();
    if (host == nullptr || !host->CheckAccessLevel(AccessAdministrator))
        return;
    CDatalogLineEditDlg dlg(doc.m_DatalogLines[static_cast<std::size_t>(index)], parent);
    // "Result", then the columns the datalog pane shows, in its order.
    dlg.m_Fields = CDatalogLineEditDlg::BuildFieldList(shownColumnIds, host->GetColumnCaptions());
    if (dlg.DoModal() != IDOK)
        return;
    // The line is replaced by the index checked at the start, so the list must not change while
    // the dialog is open.
    doc.ReplaceDatalogLine(index, dlg.m_Line);
}

void CDatalogCommands::Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc)
{
    CMainFrame* f = &frame;
    CZant32App* a = &app;
    CZant32Doc* d = &doc;
    frame.SetCommandHandler(
        ID_DATALOG_AUTOLOG, [d] { d->m_bAutolog = d->m_bAutolog ? FALSE : TRUE; },
        [d](QAction& act)
        {
            act.setCheckable(true);
            act.setChecked(d->m_bAutolog != 0);
        });
    // Each handler captures its own mode by value. The three command ids have to be consecutive:
    // mode 2 is registered under ID_DATALOG_OFF + 2.
    for (int mode = 0; mode < 3; ++mode)
        frame.SetCommandHandler(
            static_cast<UINT>(ID_DATALOG_OFF + mode), [f, mode] { f->TestLoop().m_nAutoAdvance = mode; },
            [f, mode](QAction& act)
            {
                act.setCheckable(true);
                act.setChecked(f->TestLoop().m_nAutoAdvance == mode);
            });
    frame.SetCommandHandler(
        ID_DATALOG_NOW, [d] { d->UpdateDatalog(TRUE, nullptr, nullptr, nullptr, nullptr); },
        [d](QAction& act) { act.setEnabled(!d->m_BoardLines.empty()); });
    frame.SetCommandHandler(
        ID_DATALOG_EDIT_LINE,
        [d, f]
        {
            // One past the last line stands for no selection, for instance 4 with four lines;
            // EditDatalogLine returns at once for such an index.
            int index = static_cast<int>(d->m_DatalogLines.size());
            for (std::size_t i = 0; i < d->m_DatalogLines.size(); ++i)
                if (d->m_DatalogLines[i].m_bSelected)
                {
                    index = static_cast<int>(i);
                    break;
                }
            // Stays empty without a datalog pane; the field list is then built from no shown
            // columns.
            std::vector<UINT> shown;
            if (f->m_pDatalogView)
                shown = f->m_pDatalogView->m_arrColumns;
            EditDatalogLine(*d, index, f, shown);
        },
        [d](QAction& act) { act.setEnabled(d->GetSelectedDatalogLineCount() == 1); });
    // One handler pair per sort order, with order captured by value. The check marks compare it
    // with the pane's m_nSortOrder, so at most one of the two is set.
    for (int order : {static_cast<int>(CDatalogView::SortCreationOrder), static_cast<int>(CDatalogView::SortBySerial)})
        frame.SetCommandHandler(
            order == CDatalogView::SortCreationOrder ? ID_DATALOG_CREATION_ORDER : ID_DATALOG_SERIAL_NUMBER,
            [d, f, order]
            {
                // Only a change re-sorts the pane.
                if (!f->m_pDatalogView || f->m_pDatalogView->m_nSortOrder == order)
                    return;
                f->m_pDatalogView->m_nSortOrder = order;
                d->UpdateAllViews(nullptr, 16);
            },
            [f, order](QAction& act)
            {
                act.setCheckable(true);
                act.setChecked(f->m_pDatalogView && f->m_pDatalogView->m_nSortOrder == order);
            });
    frame.SetCommandHandler(ID_DATALOG_REPORT_GENERATOR, [a, d] { a->RunReportGenerator(d->GetDatalogFilePath(TRUE).c_str()); });
    frame.SetCommandHandler(ID_DATALOG_RELOAD_DATALOG_FILE,
                            [d]
                            {
                                // Loading comes first, so that the views are notified only after
                                // the load has run.
                                d->LoadDatalogFile();
                                d->UpdateAllViews(nullptr, 16);
                            });
    frame.SetCommandHandler(
        ID_DATALOG_EXPORT_AS_CSV,
        [f]
        {
            // The item is enabled by the document's lines, but the export needs the pane, which is
            // therefore checked separately.
            if (f->m_pDatalogView)
                f->m_pDatalogView->ExportCSV();
        },
        [d](QAction& act) { act.setEnabled(!d->m_DatalogLines.empty()); });
}
