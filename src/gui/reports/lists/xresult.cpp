// The window that shows what a task macro has measured. Closing it deletes those results.

#include "engine/core/clipboard.h"
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/fitting/macroresults.h"
#include "engine/model/macros.h"
#include "engine/reports/characterization.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/reports/lists/strings.h"
#include "platform/files.h"

namespace kelo {
namespace {

// Prints, copies and shows the text of the macro results, as the options ask. OpenResults builds
// the text once and hands it to each of these outputs, and the window keeps its own copy for
// printing, export and copying. Unloading the window drops the results, so after that they cannot
// be opened from here again.
constexpr int Place = 25;

class xResult : public Dialog {
public:
    explicit xResult(QString text) : Dialog(WindowId::xResult, Str::Characterization, Place), m_text(std::move(text))
    {
        auto& list = Memo("rList", m_text).ReadOnly().FixedPitch();
        const auto copy = [this, &list] {
            // Qt separates the paragraphs of a selection with a special character, which is turned
            // into line breaks for the clipboard. With nothing selected the whole text is copied.
            const QString selected = list.textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
            ClipText(Str::ListCopied, selected.isEmpty() ? m_text : selected);
        };
        const auto save = [this] {
            if (const auto path = AskFileName("*.mac", Str::Characterization, XmlChoice::Offered))
                SaveCharacterization(*path, m_text);
        };
        // A left click prints at once; a right click asks for the printer setup first.
        auto& print = Button("rPrint", Str::Print, [this] {
                          Print(false);
                      }).OnRightClick([this] {
                            Print(true);
                        }).Tip(Str::SetupPrinterTip);
        Sizable(720, 420);
        SetLayout(Column{
            Row{CloseButton("rExit"), print, Button("rSave", Str::Export, save), Button("rCopy", Str::Copy, copy),
                Stretch{}},
            Grow(list),
        });
    }

protected:
    void Unloaded() override { DropMacroResults(); }

private:
    void Print(bool setUpFirst) const
    {
        if (SetUpReportPrinter(setUpFirst))
            PrintCharacterization(m_text);
    }

    QString m_text;
};

bool OpenResults()
{
    QString text;
    // Without a results file the text is not even built, and if building it fails nothing is
    // printed, copied or shown.
    if (!FileExists(MacroResultsFile()) || !Guarded("mac", [&] { text = CharacterizationText(); }))
        return false;
    // The two options are separate bits, so both can apply. They are handled before the batch
    // test, so a batch run still prints and copies.
    if (PeakCharOptions.CharItems & CharItem::ToPrinter)
        PrintCharacterization(text);
    if (PeakCharOptions.CharItems & CharItem::ToClipboard)
        ClipText(Str::ListCopied, text);
    // In batch mode this returns false and no window opens, even when the text was printed or
    // copied.
    return !IsBatchMode() && OpenWindow<xResult>(text);
}

const Registration registration{[] { RegisterWindow(WindowId::xResult, OpenResults); }};

} // namespace
} // namespace kelo
