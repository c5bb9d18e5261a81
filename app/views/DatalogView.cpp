/*
 * Maps list rows to records in three bands: file records through m_arrRowOrder, then the
 * document's waiting records, then one closing row. Document hints reach OnUpdate, which renews
 * the row order when file records changed and then inserts, removes or redraws rows in the list
 * model; texts and pictures are made from GetRowRecord. Selection lives as a flag on the file
 * records, so ShowDocumentSelection and OnSelectionChanged translate between rows and records.
 * m_nShownPendingLines must match the waiting rows the list has, because the next insertion or
 * removal is worked out from it.
 */
#include "app/views/DatalogView.h"

#include "app/QtText.h"
#include "app/commands/CommandIds.h"
#include "app/document/DatalogLine.h"
#include "app/document/DatalogUpdateHint.h"
#include "app/document/Zant32Doc.h"
#include "app/printing/ListPrintout.h"
#include "app/views/ListPaneColumns.h"
#include "app/views/PropertiesPage.h"
#include "app/views/PropertiesSheet.h"
#include "app/images/StatusImageList.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/SerialString.h"
#include "foundation/StringTable.h"
#include "foundation/controls/OrvinListCtrl.h"
#include "model/OrvinSIStructures.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string_view>

namespace
{

// A field that holds a whole number (blanks around it allowed); FALSE for anything else.
bool FieldInt(std::string_view text, int& value)
{
    // from_chars skips no leading blanks, so they go first. Only the space character counts as a
    // blank; a tab makes the field fail.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: ec catches text without a number and a number too large for int, ptr
    // == end catches trailing text. " 12 " gives 12, while "12a" and "3.5" are refused, as is
    // "+5", because from_chars takes no plus sign.
    return ec == std::errc() && ptr == end;
}

// The record's view of its fields.
class CFields
{
public:
    // Keeps a view of the record's text, not a copy, so the record must outlive this object and
    // its text must not change meanwhile.
    explicit CFields(const CDatalogLine& line) : m_text(line.m_strText) {}
    std::string Text(int n) const { return std::string(CDatalogLine::FieldView(m_text, n)); }
    // The number in field n; -1000 (matching no case) when it holds none.
    int Int(int n) const
    {
        int v = 0;
        return FieldInt(CDatalogLine::FieldView(m_text, n), v) ? v : kNone;
    }
    static constexpr int kNone = -1000;

private:
    std::string_view m_text;
};

// The text of a numbered choice; the fallback for a number without one.
std::string Choice(int value, std::initializer_list<UINT> ids, const std::string& other)
{
    // CFields::kNone is below 0 and so gets the fallback too. With the four method texts of column
    // 9, 1 gives IDS_METHOD_ABS and 4 gives the fallback.
    if (value < 0 || value >= static_cast<int>(ids.size()))
        return other;
    return LoadStr(*(ids.begin() + value));
}

// Union-find over positions: the first position at or after p that is still free.
int FirstFree(std::vector<int>& next, int p)
{
    // A free position points to itself, a taken one points further on. The first loop finds the
    // free position, the second points the entries passed on the way straight at it, which keeps
    // later searches short. With next = {1, 2, 2}, a search from 0 returns 2 and leaves {2, 2, 2}.
    int root = p;
    while (next[static_cast<std::size_t>(root)] != root)
        root = next[static_cast<std::size_t>(root)];
    while (next[static_cast<std::size_t>(p)] != root)
    {
        const int up = next[static_cast<std::size_t>(p)];
        next[static_cast<std::size_t>(p)] = root;
        p = up;
    }
    return root;
}

} // namespace

namespace
{

constexpr CListPane::SListPaneKind kDatalogPane = {CDatalogView::kListId,
                                                   CDatalogView::kColumnsSubkey,
                                                   CDatalogView::kWidthsSubkey,
                                                   TRUE,
                                                   715,
                                                   716,
                                                   ID_DATALOG_SELECT_COLUMNS,
                                                   1};

} // namespace

CDatalogView::CDatalogView(SPaneServices services, QWidget* parent)
    : CListPane(kDatalogPane, std::move(services), parent)
{
    setObjectName("DatalogView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);

    COrvinListModel& model = m_pList->ListModel();
    model.SetSelectableRows(0);
    model.SetPictureSource(
        [this](int row) -> QVariant
        {
            if (!m_Services.pImageList)
                return QVariant();
            // Rows without a picture (untested records, "* End *") show the empty one, so
            // every text starts at the same place.
            bool bWaiting = false;
            GetRowRecord(row, &bWaiting);
            const int picture = GetRowPicture(row);
            // A waiting record without a status passes -1 on, so RowImage paints the overlay alone
            // and not over picture 0.
            return RowImage(bWaiting ? picture : std::max(picture, 0), bWaiting);
        });
}

int CDatalogView::FileCount() const
{
    return GetDocument() ? static_cast<int>(GetDocument()->m_DatalogLines.size()) : 0;
}

int CDatalogView::WaitingCount() const
{
    return GetDocument() ? static_cast<int>(GetDocument()->m_BoardLines.size()) : 0;
}

QPixmap CDatalogView::RowImage(int picture, bool bWaiting) const
{
    const CStatusImageList& images = *m_Services.pImageList;
    if (!bWaiting)
        return picture < 0 ? QPixmap() : images.GetImage(picture);
    // A waiting record: its status picture with the small overlay painted over it.
    const std::size_t slot = picture < 0 ? 0 : static_cast<std::size_t>(picture + 1) % m_WaitingImages.size();
    QPixmap& made = m_WaitingImages[slot];
    if (made.isNull())
    {
        made = QPixmap(CStatusImageList::kSize, CStatusImageList::kSize);
        // A new QPixmap has undefined content, so it is cleared before painting. The overlay is
        // drawn last to lie on top of the status picture.
        made.fill(Qt::transparent);
        QPainter p(&made);
        if (picture >= 0)
            p.drawPixmap(0, 0, images.GetImage(picture));
        p.drawPixmap(0, 0, images.GetImage(kWaitingOverlay));
    }
    return made;
}

// --- set-up and hints -----------------------------------------------------------------------

void CDatalogView::OnInitialUpdate()
{
    ReadColumns();
    UpdateRowOrder();
    CZantView::OnInitialUpdate();
    // Set last, so a FullRebuild reached during the steps above does not save column widths.
    m_bInitialised = TRUE;
}

void CDatalogView::OnUpdate(CZantView* pSender, int nHint, const CUpdateHintObject* pHint)
{
    CZantView::OnUpdate(pSender, nHint, pHint);
    switch (nHint)
    {
    // These two hints return before ScrollToEnd, so they do not move the list to its end.
    case HintSelection:
    case HintNone:
        return;
    case HintCurrentTest:
    {
        const auto* made = dynamic_cast<const CDatalogUpdateHint*>(pHint);
        // Only a BoardLinesMade hint narrows the redraw to the records it names. With nullptr,
        // every waiting row is redrawn.
        UpdatePendingRows(made && made->m_nKind == CDatalogUpdateHint::BoardLinesMade ? made : nullptr);
        break;
    }
    case HintTestList:
        UpdatePendingRows();
        break;
    case HintColours:
        ApplyColours();
        break;
    case HintDatalog:
    {
        // Must come before the row changes, as a file row finds its record through m_arrRowOrder.
        UpdateRowOrder();
        const auto* hint = dynamic_cast<const CDatalogUpdateHint*>(pHint);
        if (hint && hint->m_nKind == CDatalogUpdateHint::DatalogLinesAppended)
        {
            m_bShowingSelection = true;
            m_pList->ListModel().InsertRows(hint->m_nFirst, hint->m_nCount);
            m_bShowingSelection = false;
            m_pList->ListModel().RedrawRows(hint->m_nFirst, hint->m_nFirst + hint->m_nCount);
            // Rows that do not add up to the records (a hint that miscounts) are made again.
            if (m_pList->ListModel().rowCount() != FileCount() + m_nShownPendingLines + 1)
                ReloadRows();
        }
        else if (hint && hint->m_nKind == CDatalogUpdateHint::DatalogLineEdited)
            m_pList->ListModel().RedrawRows(hint->m_nFirst, hint->m_nFirst + hint->m_nCount);
        else
            ReloadRows();
        // Comes after the file rows are in place, because it finds the waiting rows by counting
        // back from the end of the list.
        UpdatePendingRows();
        break;
    }
    default:
        FullRebuild();
        break;
    }
    ScrollToEnd();
    m_pList->viewport()->update();
}

void CDatalogView::FullRebuild()
{
    // Must run before RebuildColumns, while the list still has the columns whose widths are to be
    // stored.
    if (m_bInitialised)
        SaveColumnWidths();
    RebuildColumns();
    UpdateRowOrder();
    ReloadRows();
    ApplyColours();
}

void CDatalogView::ScrollToEnd()
{
    const int last = m_pList->ListModel().rowCount() - 1;
    if (last >= 0 && m_pList->ListModel().columnCount() > 0)
        m_pList->scrollTo(m_pList->ListModel().index(last, 0), QAbstractItemView::EnsureVisible);
}

void CDatalogView::UpdateRowOrder()
{
    CZant32Doc* doc = GetDocument();
    const int n = FileCount();
    if (doc && m_nSortOrder == SortBySerial)
    {
        SortRowsBySerial(doc->m_DatalogLines, doc->GetTestCount(), m_arrRowOrder);
        // The array now holds a sorted order, so the next call for creation order must keep none
        // of it and number every row again.
        m_nCreationOrderRows = 0;
        return;
    }
    // Row r is record r. Appended records do not move the others, so only the rows past the
    // ones already in creation order are made.
    const std::size_t rows = static_cast<std::size_t>(n);
    // The smallest of the three also covers a file that shrank. With 8 rows in creation order and
    // 12 records, kept is 8 and only entries 8 to 11 are filled in; with 5 records the array is
    // just cut to 5.
    const std::size_t kept = std::min({m_nCreationOrderRows, m_arrRowOrder.size(), rows});
    m_arrRowOrder.resize(rows);
    std::iota(m_arrRowOrder.begin() + static_cast<std::ptrdiff_t>(kept), m_arrRowOrder.end(), static_cast<int>(kept));
    m_nCreationOrderRows = rows;
}

// Works on positions in byKey, not on record indexes. Within a key the pairs ascend by file index,
// so a binary search finds the first record at or after a wanted index and FirstFree skips those
// already placed, without scanning the run again for each record. With nTests 2 and four records
// of one key the order is 0, 2, 1, 3: the chain 0, 2 reaches the end of the file, then a new chain
// starts at 1.
void CDatalogView::SortRowsBySerial(const std::vector<CDatalogLine>& lines, int nTests, std::vector<int>& order)
{
    constexpr int kSerialField = 24;
    const int n = static_cast<int>(lines.size());
    // Every record by (key, file index): each key's records form one run in file order.
    std::vector<std::pair<int, int>> byKey(static_cast<std::size_t>(n));
    CSerialString serial;
    for (int i = 0; i < n; ++i)
    {
        serial = std::string(CDatalogLine::FieldView(lines[static_cast<std::size_t>(i)].m_strText, kSerialField));
        byKey[static_cast<std::size_t>(i)] = {serial.GetTrailingNumber(), i};
    }
    std::sort(byKey.begin(), byKey.end());
    // next[p]: the first position at or after p whose record is not placed yet (p = n: none).
    std::vector<int> next(static_cast<std::size_t>(n) + 1);
    std::iota(next.begin(), next.end(), 0);
    order.clear();
    order.reserve(static_cast<std::size_t>(n));
    // A negative count is taken as 0. Step 0 yields plain file order within a key: the search
    // lands on the record just placed, and FirstFree moves on to the next.
    const int step = std::max(nTests, 0);
    int runStart = 0;
    while (runStart < n)
    {
        const int key = byKey[static_cast<std::size_t>(runStart)].first;
        // No record index reaches INT32_MAX, so this bound is the first pair with a larger key, or
        // the end.
        const int runEnd = static_cast<int>(
            std::upper_bound(byKey.begin() + runStart, byKey.end(), std::make_pair(key, INT32_MAX)) - byKey.begin());
        // The smallest key not below the last one that still has records: this run until it is empty.
        for (int p = FirstFree(next, runStart); p < runEnd; p = FirstFree(next, runStart))
        {
            // Its first unplaced record, then the chain at steps of at least nTests.
            while (p < runEnd)
            {
                const int index = byKey[static_cast<std::size_t>(p)].second;
                order.push_back(index);
                // Marked as placed before the next search, which with step 0 would otherwise
                // return the same record for ever.
                next[static_cast<std::size_t>(p)] = p + 1;
                // Added in 64 bits, because index + step can exceed an int. Once the sum is known
                // to be below n, it fits an int again.
                const long long from = static_cast<long long>(index) + step;
                if (from >= n)
                    break;
                const int q = static_cast<int>(
                    std::lower_bound(byKey.begin() + runStart, byKey.begin() + runEnd,
                                     std::make_pair(key, static_cast<int>(from))) -
                    byKey.begin());
                // The result may lie at or past runEnd when the key has no free record left from q
                // on. The inner loop then ends, and the outer one starts again from the first free
                // record of the run.
                p = FirstFree(next, q);
            }
        }
        runStart = runEnd;
    }
}

void CDatalogView::ReloadRows()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bShowingSelection = true;
    m_pList->setUpdatesEnabled(false);
    m_pList->ListModel().SetSelectableRows(FileCount());
    // The last + 1 is the closing row. This count and m_nShownPendingLines are set together, since
    // UpdatePendingRows changes the list only by the difference.
    m_pList->ListModel().SetRowCount(FileCount() + WaitingCount() + 1);
    m_nShownPendingLines = WaitingCount();
    m_pList->setUpdatesEnabled(true);
    m_bShowingSelection = false;
    // The rows must exist before the records' flags can be shown on them.
    ShowDocumentSelection();
    QApplication::restoreOverrideCursor();
}

void CDatalogView::UpdatePendingRows(const CDatalogUpdateHint* pMade)
{
    const int m = WaitingCount();
    const bool bSameCount = m == m_nShownPendingLines;
    COrvinListModel& model = m_pList->ListModel();
    model.SetSelectableRows(FileCount());
    m_bShowingSelection = true;
    // New rows go in just before the closing row; surplus rows are taken off the tail. With 10
    // file records and 3 waiting rows of which 1 remains, rows 12 and 13 of the 14 go, and row 11
    // becomes the closing row. This works because rows hold no texts and are looked up by number,
    // so the redraw below shows the right content.
    if (m > m_nShownPendingLines)
        model.InsertRows(model.rowCount() - 1, m - m_nShownPendingLines);
    else if (m < m_nShownPendingLines)
        model.RemoveRows(model.rowCount() - (m_nShownPendingLines - m), m_nShownPendingLines - m);
    m_bShowingSelection = false;
    m_nShownPendingLines = m;
    if (pMade)
    {
        // The records made again; when records came or went, every row after them moved too.
        const int first = FileCount() + pMade->m_nFirst;
        // The last row is inclusive. With 10 file records and an unchanged count, a hint with
        // first 2 and count 3 redraws rows 12 to 14.
        model.RedrawRows(first, bSameCount ? first + pMade->m_nCount - 1 : model.rowCount() - 1);
        return;
    }
    model.RedrawRows(FileCount() - 1, model.rowCount() - 1);
}

void CDatalogView::ShowDocumentSelection()
{
    CZant32Doc* doc = GetDocument();
    QItemSelection selection;
    if (doc)
    {
        // Flags are read through the row order, so the selection follows the records when the sort
        // order changes. Without a document the selection stays empty.
        const int n = std::min(FileCount(), static_cast<int>(m_arrRowOrder.size()));
        selection = RowRuns(n,
                            [this, doc](int r)
                            {
                                return doc->m_DatalogLines[static_cast<std::size_t>(m_arrRowOrder[static_cast<std::size_t>(r)])]
                                           .m_bSelected != 0;
                            });
    }
    ShowSelection(selection);
}

void CDatalogView::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    CZant32Doc* doc = GetDocument();
    if (!doc)
        return;
    // Rows from n on are waiting records or the closing row; no flag is written for them.
    const int n = std::min(FileCount(), static_cast<int>(m_arrRowOrder.size()));
    auto apply = [&](const QItemSelection& ranges, BOOL bSelected)
    {
        for (const QItemSelectionRange& range : ranges)
            for (int r = range.top(); r <= range.bottom() && r < n; ++r)
                doc->m_DatalogLines[static_cast<std::size_t>(m_arrRowOrder[static_cast<std::size_t>(r)])].m_bSelected =
                    bSelected;
    };
    // Deselection goes first, so a row found in both sets ends up selected.
    apply(deselected, FALSE);
    apply(selected, TRUE);
}

// --- cells ----------------------------------------------------------------------------------

const CDatalogLine* CDatalogView::GetRowRecord(int row, bool* pbWaiting) const
{
    const CZant32Doc* doc = GetDocument();
    if (pbWaiting)
        *pbWaiting = false;
    if (!doc || row < 0)
        return nullptr;
    // File rows go through the row order, waiting rows keep the document's order. With 10 file
    // records and 2 waiting ones, row 11 is m_BoardLines[1] and row 12 gives nullptr. The pointer
    // leads into the document's own arrays, so it must not be kept across a change to them.
    const int n = FileCount();
    if (row < n)
        return row < static_cast<int>(m_arrRowOrder.size())
                   ? &doc->m_DatalogLines[static_cast<std::size_t>(m_arrRowOrder[static_cast<std::size_t>(row)])]
                   : nullptr;
    if (row - n < WaitingCount())
    {
        if (pbWaiting)
            *pbWaiting = true;
        return &doc->m_BoardLines[static_cast<std::size_t>(row - n)];
    }
    return nullptr;
}

std::string CDatalogView::GetRowText(int row, int position) const
{
    if (const CDatalogLine* record = GetRowRecord(row))
        return GetCellText(*record, position);
    // Without a document both counts are 0, so row 0 is the closing row.
    return position == 0 && row == FileCount() + WaitingCount() ? LoadStr(IDS_END_ROW) : std::string();
}

int CDatalogView::GetRowPicture(int row) const
{
    const CDatalogLine* record = GetRowRecord(row);
    if (!record)
        return -1;
    const CFields f(*record);
    const int status = f.Int(16);
    // An untested record has no picture.
    if (status <= 0 || status == CFields::kNone)
        return -1;
    return GetTestStatusImageIndex(status, f.Int(42));
}

// A column id is not a field number. Ids 2 to 8 and 13 to 15 match their fields, but 16 to 21 read
// field id + 1, 23 to 25 read id + 16 and 48 to 61 read id - 25; column 49 thus reads field 24,
// the serial that SortRowsBySerial uses. An id without a case or range here shows the unknown
// text.
std::string CDatalogView::GetCellText(const CDatalogLine& record, int position) const
{
    if (position < 0 || position >= static_cast<int>(m_arrColumns.size()))
        return std::string();
    const CFields f(record);
    // The conditions are read from their fields only where a column needs them.
    auto status = [&f] { return f.Int(16); };
    // A record has a result once field 16 holds a number other than 0. Columns that depend on a
    // result stay empty until then.
    auto resultOf = [](int s) { return s != 0 && s != CFields::kNone; };
    auto resultFn = [&] { return resultOf(status()); };
    auto differentialFn = [&f] { return f.Int(10) == 1; };
    auto lpeFn = [&f] { return f.Int(9) == 3; };
    auto lpe2Fn = [&f] { return f.Int(51) == 1; };
    const std::string unknown = LoadStr(IDS_UNKNOWN_VALUE);
    const std::string none;
    const UINT id = m_arrColumns[static_cast<std::size_t>(position)];
    auto crosstalkFn = [&] { return differentialFn() && f.Int(50) == 1; };
    switch (id)
    {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
    case 14:
    case 15:
        return f.Text(static_cast<int>(id));
    case 9:
        return Choice(f.Int(9), {IDS_METHOD_AVG, IDS_METHOD_ABS, IDS_METHOD_ENV, IDS_METHOD_LPE}, unknown);
    case 10:
        return Choice(f.Int(10), {IDS_SINGLE_ENDED, IDS_DIFFERENTIAL, IDS_GROUNDLESS_DIFFERENTIAL}, unknown);
    case 11:
        return Choice(f.Int(11), {IDS_FEET_138, IDS_INCHES_137, IDS_METRES_139, IDS_MILLIMETRES_140, IDS_NS_142, IDS_PS_141},
                      none);
    case 12:
    {
        // Indexed by field 12: 0 gives 50 ohms per division, 3 gives 5. A number outside 0 to 5,
        // or none at all, leaves the cell empty.
        static constexpr int kOhmsPerDiv[] = {50, 20, 10, 5, 2, 1};
        const int scale = f.Int(12);
        if (scale < 0 || scale > 5)
            return none;
        return zant::Format(LoadStr(IDS_OHM_PER_DIV).c_str(), kOhmsPerDiv[scale]);
    }
    case 16:
    case 17:
    case 18:
    case 19:
        return resultFn() ? f.Text(static_cast<int>(id) + 1) : none;
    case 20:
    case 21:
        return resultFn() && differentialFn() ? f.Text(static_cast<int>(id) + 1) : none;
    // Kept apart from 20 and 21, because id + 1 would be field 23, which belongs to column 48.
    case 22:
        return resultFn() && differentialFn() ? f.Text(64) : none;
    case 23:
    case 24:
    case 25:
        return f.Text(static_cast<int>(id) + 16);
    case 26:
        return differentialFn() ? f.Text(43) + "%" : none;
    case 27:
        return resultFn() && differentialFn() ? f.Text(44) + "%" : none;
    case 28:
        return f.Text(45);
    case 29:
        return resultFn() && differentialFn() ? f.Text(46) : none;
    case 30:
        return crosstalkFn() ? f.Text(49) : none;
    case 31:
        return crosstalkFn() ? LoadStr(IDS_YES) : none;
    case 32:
        return LoadStr(lpe2Fn() ? IDS_YES : IDS_NO);
    case 33:
    case 34:
        return lpeFn() ? f.Text(static_cast<int>(id) + 19) : none;
    // Columns 33 and 34 read fields 52 and 53, columns 36 and 37 read 54 and 55. The offset drops
    // by one because id 35 has no case and shows the unknown text.
    case 36:
    case 37:
        return lpeFn() ? f.Text(static_cast<int>(id) + 18) : none;
    case 38:
        return lpe2Fn() ? f.Text(56) : none;
    case 39:
        return lpeFn() && resultFn() ? f.Text(57) : none;
    case 40:
        return lpeFn() && lpe2Fn() && resultFn() ? f.Text(58) : none;
    case 41:
        return Choice(f.Int(59), {IDS_DEFAULT_445, IDS_USER, IDS_NORMALIZED}, unknown);
    case 42:
    {
        // A number is turned into the structure's name; other text is shown as it stands.
        int number = 0;
        if (!FieldInt(CDatalogLine::FieldView(record.m_strText, 60), number))
            return f.Text(60);
        return COrvinSIStructures::GetStructureName(number);
    }
    case 43:
        return LoadStr(f.Int(61) == 1 ? IDS_YES : IDS_NO);
    case 44:
    case 45:
        return f.Int(61) == 1 ? f.Text(static_cast<int>(id) + 18) : none;
    case 46:
        return f.Text(65);
    case 47:
        return resultFn() ? f.Text(66) : none;
    case 62:
        return f.Text(1);
    case 63:
        return f.Text(37);
    case 64:
        // Tested first, because Choice would give the unknown text for status 0, while an untested
        // record is to show an empty cell.
        if (!resultFn())
            return none;
        return Choice(status(), {IDS_UNKNOWN_VALUE, IDS_PASS_306, IDS_INTERMEDIATE_765, IDS_FAIL_307}, unknown);
    case 65:
        return resultFn() ? f.Text(38) : none;
    case 66:
    {
        const int group = f.Int(42);
        // Other values, 2 among them, leave the cell empty.
        return group == 1 ? LoadStr(IDS_PASS_306) : group == 3 ? LoadStr(IDS_FAIL_307) : none;
    }
    case 67:
        return Choice(f.Int(47),
                      {IDS_CALIBRATION_VALID, IDS_HARDWARE_CAL_NOT_VALID, IDS_WARMING_UP, IDS_CALIBRATION_OUT_OF_DATE,
                       IDS_SELFTEST_FAILED_CAL_NOT},
                      unknown);
    case 68:
        return f.Text(48);
    default:
        if (id >= 48 && id <= 61)
            return f.Text(static_cast<int>(id) - 25);
        return unknown;
    }
}

// --- commands -------------------------------------------------------------------------------

bool CDatalogView::OnUpdateDeleteBoards() const
{
    return GetDocument() && GetDocument()->GetSelectedDatalogLineCount() > 0;
}

void CDatalogView::OnDeleteBoards()
{
    CZant32Doc* doc = GetDocument();
    if (!doc || !OnUpdateDeleteBoards())
        return;
    // Whole boards go: every record of a board with a selected record is selected first.
    std::vector<CDatalogLine>& lines = doc->m_DatalogLines;
    const int n = static_cast<int>(lines.size());
    int count = 0;
    for (int i = 0; i < n;)
    {
        if (!lines[static_cast<std::size_t>(i)].m_bSelected)
        {
            ++i;
            continue;
        }
        // The board's records are taken as the unbroken run with the same ID around the selected
        // one. For board IDs 7, 7, 7, 8, 8 with only record 1 selected, first is 0 and end is 3,
        // so three records are marked and the scan goes on at 3.
        const int board = lines[static_cast<std::size_t>(i)].m_nBoardID;
        int first = i;
        while (first > 0 && lines[static_cast<std::size_t>(first - 1)].m_nBoardID == board)
            --first;
        int end = i + 1;
        while (end < n && lines[static_cast<std::size_t>(end)].m_nBoardID == board)
            ++end;
        for (int k = first; k < end; ++k)
            lines[static_cast<std::size_t>(k)].m_bSelected = TRUE;
        // Counts records, not boards; the question below states this number.
        count += end - first;
        i = end;
    }
    ShowDocumentSelection();
    // repaint draws at once, so the widened selection is visible before the access check and the
    // question. update would wait for the event loop.
    m_pList->viewport()->repaint();

    // Without an access service nothing is deleted. The flags set above stay set when the deletion
    // ends here or at the question.
    if (!m_Services.checkAccessLevel || !m_Services.checkAccessLevel(2))
        return;
    const std::string question = zant::Format(LoadStr(IDS_DATALOG_LINES_WILL_BE_LOST).c_str(), count);
    if (CPrompt::Message(question, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDYES)
        return;
    doc->DeleteSelectedDatalogEntries();
    CPrompt::Get().Beep();
}

void CDatalogView::ExportCSV()
{
    // "* End *" is never exported; the waiting records are.
    m_pList->ExportCSV(std::string(), 0, m_pList->ListModel().rowCount() - 1, TRUE);
}

void CDatalogView::OnProperties()
{
    CZant32Doc* doc = GetDocument();
    if (!doc)
        return;
    const int tests = doc->GetTestCount();
    const int n = FileCount();
    const int m = WaitingCount();
    int logged = 0;
    int awaiting = 0;
    if (tests > 0)
    {
        // Whole boards only: 23 records at 5 tests per board count as 4.
        logged = n / tests;
        awaiting = m / tests;
    }
    else
    {
        // Without tests the boards are counted by their board IDs; none can wait.
        for (int i = 0; i < n; ++i)
            if (i == 0 || doc->m_DatalogLines[static_cast<std::size_t>(i)].m_nBoardID !=
                              doc->m_DatalogLines[static_cast<std::size_t>(i - 1)].m_nBoardID)
                ++logged;
    }
    CPropertiesSheet sheet(ToQt(LoadStr(IDS_DATALOG_434)), this);
    CPropertiesPage& page = sheet.Page();
    page.m_strLine[0] = LoadStr(IDS_DATALOG_FILE_PATH);
    page.m_strLine[1] = doc->GetDatalogFilePath(TRUE);
    page.m_strLine[3] = zant::Format(LoadStr(IDS_TESTS_PER_BOARD).c_str(), tests);
    page.m_strLine[4] = zant::Format(LoadStr(IDS_BOARDS_LOGGED).c_str(), logged);
    page.m_strLine[5] = zant::Format(LoadStr(IDS_BOARDS_AWAIT_LOGGING).c_str(), awaiting);
    // front() and back() need at least one record. They are the first and last in file order,
    // whatever order the pane shows.
    if (n > 0)
    {
        page.m_strLine[6] = zant::Format(LoadStr(IDS_DATALOG_START_DATE).c_str(),
                                         doc->m_DatalogLines.front().GetField(28).c_str());
        page.m_strLine[7] = zant::Format(LoadStr(IDS_DATALOG_END_DATE).c_str(),
                                         doc->m_DatalogLines.back().GetField(28).c_str());
    }
    sheet.DoModal();
}

QMenu* CDatalogView::CreateContextMenu()
{
    // The pane is the menu's parent, so Qt deletes the menu with the pane if it has not been
    // deleted earlier.
    auto* menu = new QMenu(this);
    CListPaneColumns::MenuBuilder build(*menu, *this, m_Services);
    build.Frame(ID_DATALOG_RELOAD_DATALOG_FILE);
    build.Frame(ID_DATALOG_EDIT_LINE);
    build.Separator();
    build.Frame(ID_DATALOG_AUTOLOG);
    build.AutoAdvance();
    build.Frame(ID_DATALOG_NOW);
    build.Separator();
    build.Frame(ID_DATALOG_EXPORT_AS_CSV);
    build.Separator();
    AddPrintAndColumnItems(build);
    return menu;
}

std::unique_ptr<CListPrintout> CDatalogView::MakePrintout() const
{
    CListPrintout::SSource s;
    CListPaneColumns::FillPrintSource(s, *m_pList, m_arrColumns, m_PrintInfo, m_Services, GetDocument());
    // The file's records as shown, sort order included; waiting records are not printed.
    s.nItems = std::min(FileCount(), static_cast<int>(m_arrRowOrder.size()));
    const CZant32Doc* doc = GetDocument();
    // Looks the record up at each call through this, doc and m_arrRowOrder, so the view, the
    // document and the order must stay in place while the printout is used. Without a document
    // nItems is 0, which leaves no item to ask for.
    auto record = [this, doc](int item) -> const CDatalogLine&
    { return doc->m_DatalogLines[static_cast<std::size_t>(m_arrRowOrder[static_cast<std::size_t>(item)])]; };
    s.isSelected = [record](int item) { return record(item).m_bSelected != 0; };
    s.cellText = [this, record](int item, int position) { return GetCellText(record(item), position); };
    s.bitmapId = [record](int item) -> UINT
    {
        const CDatalogLine& line = record(item);
        const int status = line.GetFieldInt(16);
        // 0 means no picture here, where GetRowPicture uses -1.
        return status > 0 ? static_cast<UINT>(GetTestStatusBitmapId(status, line.GetFieldInt(42))) : 0u;
    };
    return std::make_unique<CListPrintout>(std::move(s));
}
