#include "engine/macros/stepoptions.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/windows.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/strings.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/model/calibration.h"
#include "engine/model/instrument.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/simsettings.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/calibration/standards.h"
#include "engine/refdb/cardreader.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/spacegroups.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>

namespace kelo {
namespace {

using Parameter = std::optional<QString>;

constexpr int MostRanges = 32;
constexpr int MacroHelpTopic = 163;
constexpr int LongestFileName = 80;
constexpr int LongestCardNumber = 7;
constexpr int LongestAngles = 20;
constexpr int LongestCommandLine = 256;
constexpr QLatin1String ValueMark(" = ");

Parameter AskText(const QString& prompt, const QString& proposal, int maxLength)
{
    return InputText(prompt, proposal, maxLength, MacroHelpTopic);
}

Parameter AskName(ResText prompt, const QString& extension)
{
    return AskText(prompt, SetFileExt(ProgBaseName, extension), LongestFileName);
}

Parameter AskCardNumber()
{
    QString typed = CurrentCard.Id.Number > 0 ? CardPDFNum(CurrentCard) : QString();
    while (true) {
        const Parameter number = AskText(Str::EnterCardNumber, typed, LongestCardNumber);
        if (!number || ParsePDFNum(*number))
            return number;
        typed = *number;
    }
}

Parameter AskCommandLine()
{
    const Parameter command = AskText(Task::RunProgram, {}, LongestCommandLine);
    return command ? Parameter(*command + SpInAngles("0")) : std::nullopt;
}

Parameter AskCharacterization(TaskMacroRec& macro)
{
    if (PeakList.Empty() && PaintList.Empty() && OverlayCount() == 0) {
        ShowMsg(ResTextNum(Str::NothingToCharacterize, MostRanges), Msg::Information, MacroHelpTopic);
        return std::nullopt;
    }
    ShowWindow(WindowId::xPaint);
    if (const QString ranges = RangeText(); !ranges.isEmpty())
        macro.Options.RangeSpec = ranges;
    return CharacterizeParameters();
}

Parameter TakePaintedRanges(TaskMacroRec& macro)
{
    if (PaintList.Empty()) {
        ShowMsg(Str::NothingToPaint, Msg::Information, MacroHelpTopic);
        return std::nullopt;
    }
    macro.Options.RangeSpec = RangeText();
    return QString();
}

Parameter StoredCurve()
{
    if (!CalibCurves.Has(CalibSet.CurveSel))
        return std::nullopt;
    return NumText(CalibSet.CurveSel) + AddParen(CalibCurves[CalibSet.CurveSel].CurveName.trimmed());
}

Parameter InternalStandard()
{
    if (RefOverlay.Has(OverlayIndex))
        return CalibrationParameters(OverlayAsStandard, RefOverlayCaption(RefOverlay[OverlayIndex], true));
    const List<Standard> standards = ReadStandards();
    if (!standards.Has(CalibSet.SRMIndex))
        return std::nullopt;
    return CalibrationParameters(CalibSet.SRMIndex, standards[CalibSet.SRMIndex].Name);
}

/// The outputs of a run over a list of cards or structures are collected beside that list; with Ctrl held, wherever the
/// user says.
QString OutputName(const QString& mask, const TaskMacroRec& macro)
{
    const auto list = std::ranges::find_if(macro.Steps, [](const MacroTaskRec& step) {
        return step.TaskID == Task::OverlayEachCard.Id || step.TaskID == Task::CalculateEachStructure.Id;
    });
    if (list != macro.Steps.end())
        return SetFileExt(list->TaskLine, mask);
    const Parameter name = CtrlDown() ? AskName(Str::EnterNameToSave, mask) : std::nullopt;
    if (!name)
        return mask;
    return IsXmlFile(*name) ? *name : SetFileExt(*name, mask);
}

bool AskYes(ResText question)
{
    return AskYesNo(question, Msg::YesNo | Msg::Question, MacroHelpTopic) == Answer::Yes;
}

/// A preset step whose question adds a word after its preset's name.
QString PresetWithWord(const CatalogueRow& row, ResText question, const QString& word)
{
    return AskYes(question) ? row.Label + ValueMark + word : row.Label;
}

Parameter AskCellDataName()
{
    const Parameter name = AskName(Str::EnterNameToSave, "ucd");
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return IsXmlFile(*name) ? *name : SetFileExt(name->trimmed(), "ucd");
}

/// What the list of a step shows of a value that is a list of settings.
QString ShownSettings(const MacroTaskRec& step)
{
    if (step.TaskID == Task::IndexPattern.Id) {
        const std::vector<double> v = LeadingNumbers(step.TaskLine);
        const int group = v.empty() ? 0 : ClampToInt(v[0]);
        return group > 0 ? SpaceGroupName(true, group) : QString(Str::AllSpaceGroups);
    }
    if (step.TaskID == Task::RefineCell.Id)
        return FillSystemList(false).value(int(CellSystemOf(step.TaskLine))) +
               (LocksCell(step.TaskLine) ? AddParen(Str::Lock) : QString());
    return {};
}

Parameter AskParameter(const CatalogueRow& row, TaskMacroRec& macro)
{
    switch (row.Task) {
    case Task::MergeSegments.Id:
    case Task::RemoveSpikes.Id:
        return NumText(Prefs.NoiseSigma);
    case Task::CorrectDeadTime.Id:
        return NumText(Prefs.DeadTime);
    case Task::Characterize.Id:
        return AskCharacterization(macro);
    case Task::AppendToStorage.Id:
        return AskName(Str::EnterNameToSave, "sum");
    case Task::PaintPeaks.Id:
        return TakePaintedRanges(macro);
    case Task::ExternalCalibration.Id:
        return StoredCurve();
    case Task::InternalCalibration.Id:
        return InternalStandard();
    case Task::ReadListedFiles.Id:
        return AskName(Str::EnterListName, "lst");
    case Task::Smooth.Id:
        return SmoothingParameters();
    case Task::OverlayList.Id:
        return AskOutputName("*.pdf", Task::OverlayList);
    case Task::Simulate.Id:
        return row.Label + ValueMark + NumText(int(SimSettings.Mode));
    case Task::OverlayCard.Id:
        return AskCardNumber();
    case Task::OverlayEachCard.Id:
        return AskOutputName("*.who", Task::OverlayEachCard);
    case Task::CalculateEachStructure.Id:
        return AskOutputName("*.txt", Task::CalculateEachStructure);
    case Task::LineSearch.Id:
        return LineSearchParameters();
    case Task::RunProgram.Id:
        return AskCommandLine();
    case Task::FindSimilarFiles.Id:
        return SimilarSearchParameters();
    case Task::SetZoomRange.Id:
        return AskText(Str::EnterAngles, {}, LongestAngles);
    case Task::IndexPattern.Id:
        return IndexingParameters();
    case Task::FitSizeStrain.Id:
        return SizeStrainParameters();
    case Task::CalculateLattice.Id:
        return PresetWithWord(row, Str::RefineWithProfiles, RefineWithProfilesWord);
    case Task::RefineCell.Id:
        return CellRefineParameters(AskYes(Str::LockInitialCell));
    case Task::SaveCellData.Id:
        return AskCellDataName();
    case Task::ResidualStress.Id:
        return PresetWithWord(row, Str::ApplyLpaCorrection, LpaCorrectionWord);
    default:
        if (TakesOutputName(row.Task))
            return OutputName(row.Mask(), macro);
        return row.Label.isEmpty() ? TaskMask(row.Task) : row.Label;
    }
}

} // namespace

std::optional<MacroTaskRec> SetTaskOptions(const CatalogueRow& row, TaskMacroRec& macro)
{
    const Parameter text = AskParameter(row, macro);
    return text ? std::optional(MacroTaskRec{row.Task, *text}) : std::nullopt;
}

QString StepText(const MacroTaskRec& step)
{
    CatalogueRow row{step.TaskID};
    QString value = step.TaskLine;
    if (!PresetExtension(step.TaskID).isEmpty()) {
        row.Label = value.section(u'=', 0, 0).trimmed();
        value = value.section(u'=', 1).trimmed();
    } else if (step.TaskID == Task::ExternalCalibration.Id || step.TaskID == Task::InternalCalibration.Id) {
        value = NameAfterParameters(value);
    } else if (step.TaskID == Task::FitSizeStrain.Id) {
        value.clear();
    } else if (const QString shown = ShownSettings(step); !shown.isEmpty()) {
        value = shown;
    } else if (step.TaskID == Task::FileAssay.Id && value.startsWith("*.")) {
        row.Label = value;
    }
    return value.isEmpty() || SameText(value, row.Mask()) ? row.Text() : row.Text() + ValueMark + value;
}

QString StepFile(const MacroTaskRec& step)
{
    if (step.TaskLine.isEmpty() || HasWildcards(step.TaskLine))
        return {};
    const QString name = ForwardSlashes(step.TaskLine);
    const QString own = FindFile(QDir(UserFolder).absoluteFilePath(name));
    return own.isEmpty() ? FindFile(InOutputFolder(name)) : own;
}

StepChoices ChoicesOf(const MacroTaskRec& step)
{
    if (step.TaskID == Task::RunProgram.Id)
        return {Str::WindowState,
                {Str::WindowHidden, Str::WindowNormal, Str::WindowMinimized, Str::WindowMaximized},
                ClampToInt(Val(step.TaskLine.section(u'<', -1)))};
    StepChoices choices;
    if (step.TaskID == Task::Simulate.Id) {
        for (const ResText mode : {Str::LeastSquaresFit, Str::Create, Str::Overlay})
            choices.Captions << GetResText(Task::Simulate) + " - " + mode;
        choices.Chosen = ClampToInt(Val(step.TaskLine.section(u'=', -1)));
    }
    return choices;
}

void ChooseForStep(MacroTaskRec& step, int choice)
{
    if (step.TaskID == Task::RunProgram.Id)
        step.TaskLine = step.TaskLine.section(u'<', 0, -2).trimmed() + SpInAngles(NumText(choice));
    else if (step.TaskID == Task::Simulate.Id)
        step.TaskLine = step.TaskLine.section(u'=', 0, 0).trimmed() + ValueMark + NumText(choice);
}

QString RangeText()
{
    constexpr int Decimals = 3;
    const auto shown = [](float angle) { return FormatNum(angle + PlotState.ZeroShift, Decimals); };
    QStringList items;
    for (const PaintRec& paint : PaintList)
        items << shown(paint.LeftAngle) + (paint.PaintMode == PaintKind::Auto ? u'\\' : u'/') + shown(paint.RightAngle);
    for (const PeakRec& peak : PeakList)
        items << shown(peak.TwoTheta);
    if (items.isEmpty() && RefOverlay.Has(OverlayIndex)) {
        for (const LineRec& line : BuildLineList(RefOverlay[OverlayIndex]))
            items << FormatNum(line.TwoTheta, Decimals);
    }
    return items.mid(0, MostRanges).join(", ");
}

QString FwhmCurveText()
{
    return NumText(FwhmCurveIndex) + ", " + NumText(ConstantFWHM) +
           AddParen(InstrumentProfiles[FwhmCurveIndex].ProfileName.trimmed());
}

} // namespace kelo
