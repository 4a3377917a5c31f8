// The atom list of text on the clipboard: the user marks in the preview which columns give each atom field, and pastes.

#include "engine/core/captions.h"
#include "engine/core/clipboard.h"
#include "engine/core/status.h"
#include "engine/structures/anisotropic.h"
#include "engine/structures/anomalous.h"
#include "engine/structures/atomcompletion.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/atompaste.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/readstate.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/symmetry/operators.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/paste.h"
#include "gui/structures/strings.h"
#include "platform/plaintext.h"
#include "platform/textfile.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace kelo {
namespace {

constexpr int PastePlace = 73;

class xPaste : public Dialog {
public:
    xPaste();

protected:
    bool QueryUnload(bool accepted) override;

private:
    void AssignSelection();
    void MarkRuler(bool clear = false);
    void Paste();
    PasteColumn& Selected() { return m_columns.at(std::size_t(m_field)); }
    bool Ready() const { return m_columns[0].Start > 0; }

    QString m_text = PlainTypesetText(SplitLines(ClipboardText()).join(u'\n'));
    int m_width = PreviewWidth(m_text);
    // Text with tabs is read in counted items only; character columns kept from fixed mode mean nothing there.
    bool m_countItems = StructSettings.CountColumns || ForcesCountedItems(m_text);
    PasteColumns m_columns =
        m_countItems == StructSettings.CountColumns ? StructSettings.PasteColumns : ResetPasteColumns(true);
    int m_field = 0;
    MemoField* m_preview = nullptr;
};

xPaste::xPaste()
    : Dialog(
          WindowId::None,
          [this] {
              return QString(Str::PasteTitle) +
                     (ForcesCountedItems(m_text) ? " [" + QString(Str::TabsDetected) + "]" : QString());
          },
          PastePlace)
{
    m_preview = &Memo("txtDat", {[this] { return RulerText(m_width) + "\n" + m_text; }, {}}).ReadOnly().FixedPitch();
    const Bound<int> field([this] { return m_field; },
                           [this](int f) {
                               m_field = f;
                               AssignSelection();
                           });
    const Bound<double> start([this] { return double(Selected().Start); },
                              [this](double v) { Selected().Start = int(v); });
    const Bound<double> width([this] { return double(Selected().Width); },
                              [this](double v) { Selected().Width = int(v); });
    const Bound<bool> count([this] { return m_countItems; },
                            [this](bool on) {
                                if (on == m_countItems)
                                    return;
                                m_countItems = on;
                                m_columns = ResetPasteColumns(on);
                                MarkRuler(true);
                            });
    SetLayout(Column{
        Row{CloseButton("QuitOK"),
            Button("ReadOK", Str::PasteButton, [this] { Paste(); }).EnabledIf([this] { return Ready(); }),
            Button("InitOK", Str::ResetButton,
                   [this] {
                       Selected() = {};
                       MarkRuler(true);
                   })
                .OnRightClick([this] {
                    m_columns = ResetPasteColumns(m_countItems);
                    MarkRuler(true);
                })
                .Tip(Str::ResetTip),
            Choice("cList", PasteFieldNames(), field).Tip(Str::AssignTip),
            Number("txtNum(0)", start).Range(0, 999).Width(4).StoreOnLeaving(),
            Number("txtNum(1)", width)
                .Range(0, 999)
                .Width(4)
                .StoreOnLeaving()
                // An item of counted columns is as wide as it is.
                .Format([this](double v) { return m_countItems ? QStringLiteral("---") : QString::number(int(v)); })
                .EnabledIf([this] { return !m_countItems; }),
            Check("Column", Str::CountColumns, count).EnabledIf([this] { return !ForcesCountedItems(m_text); }),
            Stretch{}},
        Grow(*m_preview),
    });
    Sizable(720, 420);
    MarkRuler();
}

/// The selection in the text, below the ruler, becomes the place of the chosen field.
void xPaste::AssignSelection()
{
    const QTextCursor cursor = m_preview->textCursor();
    const qsizetype offset = m_width + 1; // the ruler and its line end
    const qsizetype position = cursor.selectionStart() - offset;
    const qsizetype length = cursor.selectionEnd() - cursor.selectionStart();
    if (position >= 0 && position < m_text.size()) {
        if (m_countItems) {
            if (const PasteItem item = ItemAtPosition(m_text, position); item.Item > 0)
                Selected() = {item.Item, item.Width};
        } else if (length > 0) {
            Selected() = {ColumnAtPosition(m_text, position), int(length)};
        }
    }
    MarkRuler();
}

/// Shows the chosen field's values and selects its columns on the ruler; `clear` selects nothing.
void xPaste::MarkRuler(bool clear)
{
    RefreshControls(this);
    const RulerMark mark = clear ? RulerMark{} : MarkedColumns(m_text, m_width, Selected(), m_countItems);
    QTextCursor cursor(m_preview->document());
    cursor.setPosition(mark.Start);
    cursor.setPosition(mark.Start + mark.Count, QTextCursor::KeepAnchor);
    m_preview->setTextCursor(cursor);
}

void xPaste::Paste()
{
    const BusyCursor busy;
    Structure& s = CurrentStructure;
    ClearStructurePattern();
    // Pasted atoms replace a structure as another structure would: without the texture and scale of the one before.
    if (s.AtomCount() > 0)
        ClearShownValues(s.Header);
    const PasteOutcome outcome = PasteAtoms(m_text, m_columns, m_countItems, s);
    if (SymOps.Entry != s.Cell.SpaceGroup && s.Cell.SpaceGroup > 0)
        LoadSymOps(s);
    ScatFactorNotes scattering;
    for (int atom = 1; atom <= s.AtomCount(); ++atom) {
        scattering.Assign(s.Atoms[atom]);
        UpdateMultiplicity(s, SymOps, atom);
    }
    ConvertAtomsAniso(s, false, 0, s.Header.ThermalKind);
    ReadScatFactors(s);
    // Atoms that hold more than their sites can, as a read of the list from a file would say; said, and kept out of the
    // structure's note, which the user's edits of the atoms would leave standing.
    StructureReadState sites;
    Structure noted = s;
    NoteOccupanciesNoSiteHolds(noted, sites);
    StructureLocked = true; // pasted atoms are the user's edit
    StructureChanged(s);
    for (const QString& text : scattering.Texts() + sites.Warnings)
        ShowStatus(Status::Logged, text);
    if (outcome.LinesLeftOut > 0)
        ShowStatus(Status::Logged, ResTextSub(Str::PasteLinesLeftOut, QString::number(outcome.LinesLeftOut),
                                              QString::number(MaxAtoms)));
    if (outcome.UnreadValues > 0)
        ShowStatus(Status::Logged,
                   ResTextSub(Str::PasteValuesUnread, QString::number(outcome.UnreadValues), outcome.FirstUnread));
    if (outcome.MovedLines > 0)
        ShowStatus(Status::Logged,
                   ResTextSub(Str::PasteLinesMoved, QString::number(outcome.MovedLines), outcome.FirstMoved));
    if (outcome.HeadingLines > 0)
        ShowStatus(Status::Logged,
                   ResTextSub(Str::PasteHeadingsLeftOut, QString::number(outcome.HeadingLines), outcome.FirstHeading));
}

bool xPaste::QueryUnload(bool)
{
    StructSettings.PasteColumns = m_columns;
    StructSettings.CountColumns = m_countItems;
    return true;
}

} // namespace

void OpenPasteWindow()
{
    xPaste().Open();
}

} // namespace kelo
