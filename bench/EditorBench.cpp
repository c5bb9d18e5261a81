// What an operator waits for when opening the test setup editor: construction, loading the
// test, the permissions and the first show (the layout and paint of every control), in
// single-item and multi-item mode; and the structure selector filled with every picture of
// the catalogue. Offscreen platform, no instrument.
#include "app/settings/OperatorPermissions.h"
#include "app/editor/StructureSelectorDlg.h"
#include "app/editor/TestEditor.h"
#include "app/images/SIStructureImages.h"
#include "foundation/Prompt.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

class CSilentPrompt : public IPrompt
{
public:
    int MessageBox(const std::string&, const std::string&, unsigned type) override { return DefaultAnswer(type); }
    bool BrowseForFile(bool, const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override
    {
        return false;
    }
    bool BrowseForFolder(const std::string&, std::string&) override { return false; }
};

CSIStructureImages& Images()
{
    static CSIStructureImages images;
    return images;
}

CTestSetup DifferentialTest()
{
    CTestSetup t(FALSE);
    t.m_strDescription = "Trace A";
    t.m_nTestType = TypeDifferential;
    t.m_nChannelSetup = 3;
    t.m_dNominalZ = 100.0;
    t.m_nStructureNumber = 122;
    t.m_nGroupSpreadIndex = 0;
    return t;
}

void OpenEditor(benchmark::State& state, BOOL bMulti)
{
    CSilentPrompt prompt;
    COperatorPermissions admin;
    admin.SetAll(TRUE);
    std::vector<CZSpread> groups(5);
    groups[0].m_strName = "Outer";
    groups[0].m_dSpreadLimit = 2.5;
    QPoint position(100, 100);
    Images();
    for (auto _ : state)
    {
        CTestSetup t = DifferentialTest();
        CTestEditor editor(&t, &groups, &Images(), nullptr, &admin, 4, bMulti, &position, prompt);
        editor.OnInitDialog();
        editor.show();
        editor.repaint(); // the first paint of every control, done here rather than left to the event loop
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.isVisible());
        editor.hide();
    }
}

// The part before the first show: construction, loading and the permissions.
void BM_EditorConstructAndLoad(benchmark::State& state)
{
    CSilentPrompt prompt;
    COperatorPermissions admin;
    admin.SetAll(TRUE);
    std::vector<CZSpread> groups(5);
    QPoint position(100, 100);
    Images();
    for (auto _ : state)
    {
        CTestSetup t = DifferentialTest();
        CTestEditor editor(&t, &groups, &Images(), nullptr, &admin, 4, FALSE, &position, prompt);
        editor.OnInitDialog();
        benchmark::DoNotOptimize(editor.m_nStructureNumber);
    }
}

void BM_OpenEditorSingleItem(benchmark::State& state)
{
    OpenEditor(state, FALSE);
}

void BM_OpenEditorMultiItem(benchmark::State& state)
{
    OpenEditor(state, TRUE);
}

void BM_StructureSelectorAllPictures(benchmark::State& state)
{
    Images();
    for (auto _ : state)
    {
        CStructureSelectorDlg dlg(Images(), 9999); // unknown: "All", every row listed
        dlg.OnInitDialog();
        dlg.show();
        dlg.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dlg.isVisible());
        dlg.hide();
    }
}

// The picture list itself, built once per program by the editor's caller.
void BM_StructureImageList(benchmark::State& state)
{
    for (auto _ : state)
    {
        CSIStructureImages images;
        benchmark::DoNotOptimize(images.m_ImageList.GetImageCount());
    }
}

BENCHMARK(BM_EditorConstructAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditorSingleItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditorMultiItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructureSelectorAllPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructureImageList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string settings = (std::filesystem::temp_directory_path() / "bench_editor.reg").string();
    ::setenv("ZANT_REGISTRY_FILE", settings.c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
