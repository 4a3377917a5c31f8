#include "engine/core/folders.h"
#include "engine/core/windows.h"
#include "engine/structures/files/cifreader.h"
#include "engine/wholefit/sizestrain.h"
#include "engine/wholefit/wholefit.h"
#include "gui/wholefit/phasehandover.h"
#include "support/engine/scriptedfeedback.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/shareddata.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace kelo {
namespace {

Structure SharedStructure(const QString& name)
{
    return ReadCif(SharedData("structures/" + name + ".cif"), StructRec{}).Value;
}

QStringList PhaseTexts()
{
    QStringList texts;
    for (int p = 0; p <= CurrentWPFModel.LastPhase(); ++p)
        texts << SizeStrainText(CurrentWPFModel, CurrentWPFData(), p);
    return texts;
}

TEST(xWhole, TheSizeAnalysisOfTheGraphBoxIsPartOfTheSetUp)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(SharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    for (const char* name : {"corundum", "zincite", "fluorite"})
        ASSERT_TRUE(AddFitPhase(SharedStructure(name)));
    Click("DoWPF(8)");
    Pick("dList", "FWHM");
    EXPECT_EQ(TextOf("cSize"), "Fit Size Only");
    for (const QString& text : PhaseTexts())
        EXPECT_TRUE(text.startsWith("XS(Å)=") && !text.contains("ST(")) << text.toStdString();

    // The three standards of the mixture are well crystallised: their lines are too narrow for a size below
    // 1000 angstrom, and their strains are a few hundredths of a percent. Each phase has enough strong lines for
    // the line's correlation.
    Pick("cSize", "Fit Size/Strain");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::SizeAndStrain);
    for (int p = 0; p < 3; ++p) {
        const SizeStrainResult fit = SizeStrainFit(CurrentWPFModel, CurrentWPFData(), p);
        EXPECT_EQ(fit.Size, 0) << p;
        EXPECT_LT(std::abs(fit.Strain), 0.1) << p;
        EXPECT_NE(fit.Correlation, 0) << p;
        const QString text = PhaseTexts()[p];
        EXPECT_TRUE(text.startsWith("XS(Å)=>1000, ST(%)=") && text.contains(", LC=")) << text.toStdString();
    }
    Shoot("xWhole-sizes");

    // It is saved with the set-up and comes back with it; a new set-up has the size alone.
    Pick("cSize", "Fit Strain Only");
    for (const QString& text : PhaseTexts())
        EXPECT_TRUE(text.startsWith("ST(%)=")) << text.toStdString();
    const QString path = WorkFolder + "cpd-1e-sizes.wpf";
    User().Files = {path};
    Click("DoWPF(2)");
    Pick("cSize", "Fit Size Only");
    User().Answers = {Answer::No};
    User().Files = {path};
    Click("DoWPF(1)");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::StrainOnly);
    EXPECT_EQ(TextOf("cSize"), "Fit Strain Only");
    Click("DoWPF(10)");
    Choose("optInit(11)");
    EXPECT_EQ(CurrentWPFModel.Global.SizeMode, SizeStrainMode::SizeOnly);
    EXPECT_EQ(TextOf("cSize"), "Fit Size Only");
}

} // namespace
} // namespace kelo
