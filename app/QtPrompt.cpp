/*
 * Turns Win32-style prompt requests into modal Qt dialogs and turns their outcome back into the
 * caller's terms: an ID answer, or a path with true or false. Owner supplies the parent of each
 * dialog. Display texts cross through ToQt, while paths use ToQtPath and FromQtPath, because they
 * are not Windows-1252 text. A cancelled picker returns false and leaves the caller's chosen
 * string untouched.
 */
#include "app/QtPrompt.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace
{

QWidget* Owner()
{
    // Never the splash: it ends by its own timer, and a box it owned would go with it while
    // the box is still open.
    QWidget* owner = QApplication::activeWindow();
    // A splash without a parent ends the walk at null, and the dialog then opens without an owner.
    while (owner != nullptr && owner->windowType() == Qt::SplashScreen)
        owner = owner->parentWidget();
    return owner;
}

} // namespace

int CQtPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    QMessageBox box(Owner());
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (type & MB_ICONMASK)
    {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Btn
    {
        QMessageBox::StandardButton button;
        int answer;
    };
    // The order here is what the default-button flags index; on screen Qt arranges the buttons by
    // the platform's own layout.
    std::vector<Btn> buttons;
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    // MB_OK is zero, so the plain box lands here together with types not listed above.
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const Btn& b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    // Zero-based index into buttons: MB_YESNO with MB_DEFBUTTON2 gives 1, which is No.
    const std::size_t def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    // MB_DEFBUTTON3 on a two-button box gives 2, past the end of the list; the choice of default
    // is then left to Qt.
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    const int chosen = box.exec();
    for (const Btn& b : buttons)
        if (b.button == chosen)
            return b.answer;
    // Closed without a button: the answer of Cancel where there is one, else the default.
    for (const Btn& b : buttons)
        if (b.answer == IDCANCEL)
            return IDCANCEL;
    return DefaultAnswer(type);
}

// Takes the parts in pairs: "Text (*.txt)|*.txt;*.log|All|*.*||" becomes "Text (*.txt *.log)" and
// "All (*.*)". The closing "||" leaves an empty description, which ends the list, and a last
// description without a pattern is dropped.
QStringList CQtPrompt::ToNameFilters(const std::string& filter)
{
    const QStringList parts = ToQt(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one filter by spaces, not semicolons.
        patterns.replace(';', ' ');
        // A description that lists its patterns already ("Files (*.a, *.b)") has them once.
        QString description = parts[i].trimmed();
        // The test for a position above 0 keeps a description that is nothing but a parenthesis
        // from being cut to an empty text.
        if (description.endsWith(')') && description.lastIndexOf('(') > 0)
            description = description.left(description.lastIndexOf('(')).trimmed();
        out << QString("%1 (%2)").arg(description, patterns);
    }
    return out;
}

bool CQtPrompt::BrowseForFile(bool bOpen, const std::string& title, const std::string& defExt,
                              const std::string& fileName, const std::string& filter, std::string& chosen)
{
    QFileDialog dlg(Owner(), ToQt(title), QString(), QString());
    dlg.setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setNameFilters(ToNameFilters(filter.empty() ? LoadStr(IDS_ALL_FILES_FILTER) : filter));
    // Qt adds this suffix to a name typed without one, so a caller that gives no extension gets
    // "txt".
    dlg.setDefaultSuffix(ToQt(defExt.empty() ? std::string("txt") : defExt));
    // A name ending in '/' is the folder to start in, with the name field left empty.
    if (!fileName.empty() && fileName.back() == '/')
        dlg.setDirectory(ToQtPath(fileName));
    else if (!fileName.empty())
        dlg.selectFile(ToQtPath(fileName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    // Written only after acceptance with at least one file; only the first selected file counts.
    chosen = FromQtPath(dlg.selectedFiles().first());
    return true;
}

bool CQtPrompt::BrowseForFolder(const std::string& title, std::string& chosen)
{
    const QString dir = QFileDialog::getExistingDirectory(Owner(), ToQt(title));
    // Qt reports a cancelled folder dialog as an empty string.
    if (dir.isEmpty())
        return false;
    chosen = FromQtPath(dir);
    return true;
}

void CQtPrompt::Beep()
{
    QApplication::beep();
}
