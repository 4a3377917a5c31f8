#pragma once

// Patterns calculated from cards of the starter database, and the names of the hits that a search finds in them.

#include "engine/model/anodes.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/patterntable.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/structures/atomdata.h"
#include "numlib/searchmatch/bragg.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <random>

namespace kelo {

struct Ingredient {
    QString Name;
    double Height = 5000;
    double Ratio = 1;
    double BasalGain = 1; // of the 00l lines
    int Among = 0;        // the cards of that name passed over
    double Fall = 0;      // in ln intensity per 1/d², as a specimen's vibration and absorption take it
    double Scatter = 0;   // of each line's ln intensity about the card's, at random as `Seed` draws it
    unsigned Seed = 1;
};

class StarterSearch : public testing::Test {
protected:
    void SetUp() override
    {
        LoadAtomData();
        LoadPDFIndex();
        RefDbOptions.SMMainDb = RefDbOptions.CurrentRefDB = FindDB(StarterName).value();
    }

    static CardEntry CardNamed(const QString& name, int among = 0)
    {
        const auto index = OpenIndex(RefDbOptions.SMMainDb);
        int record = 0;
        while (index->Entry(record).Name != name || among-- > 0)
            ++record;
        return index->Entry(record);
    }

    /// With the current anode's doublet, a background and counting noise.
    static void Measure(const std::vector<Ingredient>& ingredients)
    {
        const double zoom = Lambda() / 1.54;
        CurrentScan = {};
        CurrentScan.StartAngle = static_cast<float>(6 * zoom);
        CurrentScan.StepSize = static_cast<float>(0.02 * zoom);
        std::vector<double> counts(3500, 100);
        for (const Ingredient& ingredient : ingredients) {
            const CardEntry card = CardNamed(ingredient.Name, ingredient.Among);
            std::mt19937 errors(ingredient.Seed);
            const auto error = [&] {
                return ingredient.Scatter > 0 ? std::normal_distribution(0.0, ingredient.Scatter)(errors) : 0.0;
            };
            for (const LineRec& line : ReadCardLines(card)) {
                const double gain = (line.H == 0 && line.K == 0 ? ingredient.BasalGain : 1) *
                                    std::exp(error() - ingredient.Fall / (line.D * line.D));
                const double height = ingredient.Height * gain * line.Intensity / card.MaxIntensity;
                AddPeak(counts, Sm::BraggAngle(line.D * ingredient.Ratio, CurrentAnode().KAlpha1), height);
                AddPeak(counts, Sm::BraggAngle(line.D * ingredient.Ratio, CurrentAnode().KAlpha2), height / 2);
            }
        }
        std::mt19937 random;
        for (const double count : counts)
            WorkCounts.push_back(std::poisson_distribution(count)(random));
        CurrentScan.UpdateExtent();
        Ka2Present = true;
    }

    /// Starts a new list, and returns its names.
    static QStringList Search(SMMode mode = SMMode::Databases)
    {
        SMHits.Clear();
        DoSearchMatch(mode, RefDbOptions.SMMainDb);
        RunSearchMatch();
        return NamesOf(SMHits);
    }

    static QStringList NamesOf(const NumberedList<CardEntry>& cards)
    {
        QStringList names;
        for (const CardEntry& card : cards)
            names << card.Name.left(1).toUpper() + card.Name.mid(1);
        return names;
    }

    /// Sorted.
    static QString CheckedNames()
    {
        NumberedList<CardEntry> checked = SMHits;
        checked.RemoveIf([](const CardEntry& hit) { return !hit.Checked; });
        QStringList names = NamesOf(checked);
        names.sort();
        return names.join(u' ');
    }

    /// Throws when there is none.
    static CardEntry& HitNamed(const QString& name)
    {
        const qsizetype place = NamesOf(SMHits).indexOf(name);
        return SMHits[place < 0 ? place : place + 1];
    }

private:
    static void AddPeak(std::vector<double>& counts, double angle, double height)
    {
        for (int point = 0; double& count : counts) {
            const double u = (CurrentScan.AngleAt(point++) - angle) / (6 * CurrentScan.StepSize);
            count += std::abs(u) < 30 ? height / ((1 + 1.657 * u * u) * (1 + 1.657 * u * u)) : 0;
        }
    }
};

} // namespace kelo
