// The window that points the program at the ICSD file and builds from it the reference patterns that retrieval and
// search/match read.

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/workspace/structures/icsdbuild.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/icsdchoice.h"
#include "gui/structuredb/strings.h"
#include "platform/files.h"

namespace kelo {
namespace {

// Lets the user choose an ICSD file and runs the build that reads it. The find, browse and list
// controls all act on one IcsdChoice, which is saved both when the window closes and before a
// build. The build button is live only while RefDbPaths.IcsdPath names an existing file. After a
// confirmed build the rest of the program is told through Notify that settings changed.
constexpr int IcsdPlace = 77;

class xICSD : public ToolWindow {
public:
    xICSD() : ToolWindow(WindowId::xICSD, Str::IcsdIndexTitle, IcsdPlace)
    {
        SetLayout(Tight(Row{
            CloseButton("ExitOK"),
            Button("CalcOK", Str::Create, [this] { Create(); }).EnabledIf([] {
                return FileExists(RefDbPaths.IcsdPath);
            }),
            IconButton("FindOK", "find", [this] { m_choice.Search(*this); }).Tip(Str::FindAutomatically),
            IconButton("ReadOK", "open", [this] { m_choice.Browse(); }).Tip(Str::FindManually),
            // Wide enough for a path with its date, and for the window's title.
            Grow(m_choice.List("fList", 64, [this](int position) { m_choice.Choose(position); })),
        }));
        ClearStatus();
    }

protected:
    bool QueryUnload(bool) override
    {
        // Refusing while a Progress exists keeps the window, and the choice it holds, in place
        // until the running work has ended.
        if (CurrentProgress())
            return false;
        Guarded("icf", [this] { m_choice.Save(); });
        return true;
    }

private:
    void Create()
    {
        const QString question =
            ResTextSub(Str::AboutToCreate, Str::IcsdAll, Str::IcsdMin) + '\n' + GetResText(Str::TakesAWhile);
        if (!AskOkCancel(question))
            return;
        Guarded("icf", [this] { m_choice.Save(); });
        // The window closes before the Progress below is made, since QueryUnload refuses to close
        // while one is running; the build's lambda captures nothing of the window.
        close();
        Guarded("i2j", [] {
            Progress progress(WorkingText(EscHint::Shown));
            BuildCSDFromICSD(IcsdBuild::ReferenceFiles, [&progress](double share) { return progress.Update(share); });
        });
        ClearStatus();
        Notify(Changed::Settings);
    }

    IcsdChoice m_choice;
};

const Registration registration{[] { RegisterWindow<xICSD>(WindowId::xICSD); }};

} // namespace
} // namespace kelo
