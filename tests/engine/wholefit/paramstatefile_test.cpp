#include "engine/model/refdatabases.h"
#include "engine/wholefit/paramstatefile.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/fulldisk.h"
#include "support/sandbox.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A model of one structure phase whose x and B refine, and states of its parameters at two iterations.
struct StatedModel {
    WPFModel Model = NewWPFModel();
    ParamNumbering Numbering;

    StatedModel()
    {
        test::AddTestStructure(Model, 5.43F, 0.1F, 0.5F);
        Model.Global.BackCoef[0].Flag = true;
        Model.AtomRefine[1].AtomParam[0].Flag = true;
        Model.AtomRefine[1].AtomParam[3].Flag = true;
        Numbering = NumberParams(Model);
    }

    WPFParamState State(int iteration, double shift) const
    {
        WPFParamState s{.Iteration = iteration, .Round = 2};
        for (int k = 0; k <= Numbering.NPT(); ++k) {
            s.Rounds.push_back(k % 3 + 1);
            s.Values.push_back(k + shift);
        }
        return s;
    }
};

TEST(WholeFitParamStates, TheFileGivesBackTheStateOfTheIterationAskedFor)
{
    RefDbPaths.CsdFolder = Scratch();
    StatedModel m;
    ASSERT_EQ(m.Model.Phases[0].Rec.StructParamCount, 2);
    const QString path = ParamStatePath();
    EXPECT_TRUE(path.endsWith("/kelo6.rvs"));
    EXPECT_FALSE(ReadParamState(path, 1, m.Model, m.Numbering)) << "no file";
    AppendParamState(path, m.State(1, 0.25), m.Model, m.Numbering);
    m.Model.Atoms[1].Xyz[0] = 0.125F; // the atom as it stood at the second step, its B refined below zero
    m.Model.Atoms[1].Biso = -0.25F;
    m.Model.Atoms[1].BisoGiven = true;
    SetParam(m.Model.AtomRefine[1].AtomParam[3], -0.25F);
    AppendParamState(path, m.State(2, 0.5), m.Model, m.Numbering);

    // Each record: 6 bytes, the two array images, the phase's parameter count and descriptors, its atom.
    const qint64 arrays = 2 * (10 + 2LL * (m.Numbering.NPT() + 1)) + 2LL * (m.Numbering.NPT() + 1);
    EXPECT_EQ(BytesOf(path).size(), 2 * (6 + arrays + 2 + 2 * 4 + 112 + 5 * 16));

    const auto second = ReadParamState(path, 2, m.Model, m.Numbering);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->first.Round, 2);
    EXPECT_EQ(second->first.Rounds, m.State(2, 0.5).Rounds);
    EXPECT_EQ(second->first.Values, m.State(2, 0.5).Values) << "quarters and halves keep exactly";
    EXPECT_FLOAT_EQ(second->second.Atoms[1].Xyz[0], 0.125F);
    EXPECT_FLOAT_EQ(second->second.Atoms[1].Biso, -0.25F) << "not the size of a B not given";
    EXPECT_TRUE(second->second.Atoms[1].BisoGiven);
    // An atom moved to another entry of the scattering table since, as when an added curve before its own is
    // deleted, stays on the entry that it is on now.
    const int curve = m.Model.Atoms[1].ScatIndex;
    m.Model.Atoms[1].ScatIndex = curve + 3;
    const auto first = ReadParamState(path, 1, m.Model, m.Numbering);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first.Values[1], 1.25);
    EXPECT_EQ(first->second.Atoms[1].ScatIndex, curve + 3);
    m.Model.Atoms[1].ScatIndex = curve;
    EXPECT_FALSE(ReadParamState(path, 3, m.Model, m.Numbering));

    // Written for another numbering: not put back.
    WPFModel other = m.Model;
    other.AtomRefine[1].AtomParam[3].Flag = false;
    const ParamNumbering fewer = NumberParams(other);
    EXPECT_FALSE(ReadParamState(path, 2, other, fewer));

    RemoveParamStates();
    EXPECT_FALSE(FileExists(path));
}

TEST(WholeFitParamStates, AStepThatTheDiskHasNoRoomForLeavesTheStepsBeforeItWhole)
{
    RefDbPaths.CsdFolder = Scratch();
    StatedModel m;
    const QString path = ParamStatePath();
    AppendParamState(path, m.State(1, 0.25), m.Model, m.Numbering);
    const QByteArray first = BytesOf(path);
    {
        const FullDisk full(static_cast<rlim_t>(first.size()) + 10);
        EXPECT_THROW(AppendParamState(path, m.State(2, 0.5), m.Model, m.Numbering), Error) << "said to be stored";
    }
    EXPECT_EQ(BytesOf(path), first) << "no part of the second step is left to be read as one";
    EXPECT_TRUE(ReadParamState(path, 1, m.Model, m.Numbering));
}

} // namespace
} // namespace kelo
