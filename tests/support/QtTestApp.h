#pragma once
// The widget application every Qt test runs in (offscreen), with the one fixed font
// the tests measure text with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <cstdlib>

namespace zant::test
{

inline QFont FixedTestFont(double points = 10.0)
{
    static const QString family = []
    {
        const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString("DejaVu Sans") : families.front();
    }();
    QFont font(family);
    font.setPointSizeF(points);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Deletes the application when the test run ends.
class CEndApplication : public testing::Environment
{
public:
    explicit CEndApplication(QCoreApplication* app) : m_app(app) {}
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QCoreApplication* m_app;
};

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_controls";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* app = new QApplication(argc, argv);
        // The application ends with the test run, while the library's own statics still live.
        testing::AddGlobalTestEnvironment(new CEndApplication(app));
        QApplication::setFont(FixedTestFont(9.0));
    }
}

// A base that makes sure of the application before the members of a fixture are built.
struct CApplicationFirst
{
    CApplicationFirst() { EnsureApplication(); }
};

} // namespace zant::test
