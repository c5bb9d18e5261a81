// Zant32: the operator station of the TDR impedance tester.
#include "app/MainFrame.h"
#include "app/QtPrompt.h"
#include "app/Zant32App.h"
#include "foundation/Prompt.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace
{

// --grab-window=<file.png> [--grab-screen=<file.png>] [--grab-delay=<ms>]: after start-up,
// writes a picture of the main window (and of the whole screen) and ends: a look at the
// program on a machine without a screen.
struct SGrab
{
    QString path;
    QString screenPath;
    int delayMs = 4500;
};

SGrab ParseGrab(const QStringList& args)
{
    SGrab grab;
    for (const QString& a : args)
    {
        // The numbers passed to mid are the prefix lengths. A repeated option overrides the
        // earlier one, and a delay that is not a number becomes 0.
        if (a.startsWith("--grab-window="))
            grab.path = a.mid(14);
        else if (a.startsWith("--grab-screen="))
            grab.screenPath = a.mid(14);
        else if (a.startsWith("--grab-delay="))
            grab.delayMs = a.mid(13).toInt();
    }
    return grab;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Zant32");
    QApplication::setOrganizationName("Orvin");

    CQtPrompt prompt;
    // The prompt is installed by address, so it is uninstalled on both ways out, before the local
    // object ends.
    CPrompt::Install(&prompt);

    const QStringList args = QApplication::arguments();
    const SGrab grab = ParseGrab(args);

    int rc = 0;
    {
        // The inner block destroys app after its event loop has ended but while the prompt and
        // qapp still exist.
        CZant32App app;
        if (!app.InitInstance(args))
        {
            CPrompt::Install(nullptr);
            return 0;
        }
        // A screen path without a window path has no effect.
        if (!grab.path.isEmpty())
        {
            // The timer fires only once exec runs; app and grab, captured by reference, outlive
            // that loop.
            QTimer::singleShot(grab.delayMs,
                               [&app, &grab]
                               {
                                   CMainFrame* frame = app.GetMainFrame();
                                   bool ok = frame && frame->grab().save(grab.path);
                                   // The screen is saved even when the window failed, because ok
                                   // stands last in the condition.
                                   if (!grab.screenPath.isEmpty() && QGuiApplication::primaryScreen())
                                       ok = QGuiApplication::primaryScreen()->grabWindow(0).save(grab.screenPath) && ok;
                                   std::fprintf(stderr, "%s %s\n", ok ? "Saved" : "Could not save",
                                                grab.path.toLocal8Bit().constData());
                                   // This code comes back from exec as rc, so the process reports
                                   // whether saving worked.
                                   QApplication::exit(ok ? 0 : 1);
                               });
        }
        rc = QApplication::exec();
        app.ExitInstance();
    }
    CPrompt::Install(nullptr);
    return rc;
}
