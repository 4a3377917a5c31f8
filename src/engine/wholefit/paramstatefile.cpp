#include "engine/wholefit/paramstatefile.h"

#include "engine/model/refdatabases.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelo {
namespace {

/// The image of an array from 0: its dimension count, element count and lower bound. A count that the rest of the
/// file cannot hold, of elements of `elementBytes`, is damage.
int ArrayImage(Codec& c, int count, int elementBytes)
{
    int dimensions = 1;
    int lower = 0;
    c.I16(dimensions).I32(count, lower);
    if (dimensions != 1 || lower != 0 || count < 1)
        ThrowBadData();
    c.CheckCount(count, elementBytes);
    return count;
}

/// The atom parameters of used structure phase `phase`, in the order of the numbering.
std::vector<ParamDescRec> AtomParams(const ParamNumbering& numbering, int phase)
{
    std::vector<ParamDescRec> params;
    for (int k = numbering.GlobalCount + 1; k <= numbering.NPT(); ++k)
        if (numbering.Desc[k].Owner < 0 && numbering.Desc[k].Phase == phase)
            params.push_back(numbering.Desc[k]);
    return params;
}

bool StoresAtoms(const WPFPhaseRec& rec)
{
    return rec.Use != PhaseUse::Excluded && rec.AtomCount > 0;
}

/// One record; `model` gives the phases and takes the stored atoms. False when its atom parameters are not those
/// of `numbering`.
bool XferState(Codec& c, WPFParamState& state, WPFModel& model, const ParamNumbering& numbering)
{
    int npt = int(state.Values.size()) - 1;
    c.I16(state.Iteration, state.Round, npt);
    if (npt < 0)
        ThrowBadData();
    state.Rounds.resize(std::size_t(ArrayImage(c, npt + 1, 2)));
    for (int& round : state.Rounds)
        c.I16(round);
    state.Values.resize(std::size_t(ArrayImage(c, npt + 1, 4)));
    for (double& value : state.Values) {
        float stored = float(value);
        c.F32(stored);
        value = stored;
    }
    bool same = npt == numbering.NPT();
    for (int i = 0; i <= model.LastPhase(); ++i) {
        const WPFPhaseRec& rec = model.Phases[i].Rec;
        if (!StoresAtoms(rec))
            continue;
        std::vector<ParamDescRec> params = AtomParams(numbering, i);
        const std::vector<ParamDescRec> numbered = params;
        int count = int(params.size());
        c.I16(count);
        if (count < 0 || (c.Reading() && count > c.Remaining() / 4))
            ThrowBadData();
        params.resize(std::size_t(count));
        for (ParamDescRec& p : params)
            c.I16(p.Owner, p.Code);
        for (std::size_t k = 0; k < params.size(); ++k)
            same = same && k < numbered.size() && params[k].Owner == numbered[k].Owner &&
                   params[k].Code == numbered[k].Code;
        same = same && params.size() == numbered.size();
        for (int j = 1; j <= rec.AtomCount; ++j) {
            const int atom = rec.FirstAtom + j;
            if (!model.AtomRefine.Has(atom) || !model.AtomRefine[atom].Refinable)
                continue;
            // The atom scatters by the curve that it is on now: the stored number names a table entry as it stood,
            // which deleting an added curve since may have moved.
            const int curve = model.Atoms[atom].ScatIndex;
            XferAtom(c, model.Atoms[atom]);
            for (WPFParamRec& p : model.AtomRefine[atom].AtomParam)
                XferWPFParam(c, p);
            if (c.Reading()) {
                model.Atoms[atom].ScatIndex = curve;
                RestoreRefinedB(model.Atoms[atom], model.AtomRefine[atom]);
            }
        }
    }
    return same;
}

} // namespace

QString ParamStatePath()
{
    return AddSlash(RefDbPaths.CsdFolder) + "kelo6.rvs";
}

void AppendParamState(const QString& path, const WPFParamState& state, const WPFModel& model,
                      const ParamNumbering& numbering)
{
    Codec out;
    WPFParamState copy = state;
    WPFModel atoms = model;
    XferState(out, copy, atoms, numbering);
    QDir().mkpath(QFileInfo(path).absolutePath());
    AppendBytes(path, out.Bytes());
}

std::optional<std::pair<WPFParamState, WPFModel>> ReadParamState(const QString& path, int iteration,
                                                                 const WPFModel& model, const ParamNumbering& numbering)
{
    if (!FileExists(path))
        return std::nullopt;
    Codec in(ReadBytes(path));
    while (!in.AtEnd()) {
        WPFParamState state;
        WPFModel stored = model;
        const bool same = XferState(in, state, stored, numbering);
        if (state.Iteration == iteration)
            return same ? std::optional(std::pair(std::move(state), std::move(stored))) : std::nullopt;
    }
    return std::nullopt;
}

void RemoveParamStates()
{
    QFile::remove(ParamStatePath());
}

} // namespace kelo
