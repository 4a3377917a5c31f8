// Searches measured patterns of known phases. Prints for each its file, the milliseconds and its hits in "Most-Likely"
// order, with a * after those that the analysis checked. All cases use the shipped preset for an unknown specimen.

#include "engine/model/searchmatch.h"

#include "cases.h"
#include "engine/core/folders.h"
#include "engine/refdb/cardreader.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/structures/atomdata.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "verb.h"

#include <cstdio>

namespace kelo {
namespace {

int SearchCases(const QStringList& arguments)
{
    if (arguments.size() < 2)
        throw Error(ErrorNumber::InvalidArgument, "searchmatch needs the references and the cases");
    const qsizetype cardsOption = arguments.indexOf("--cards");
    UserNameSetup();
    LoadAtomData();
    const int database = BuildDatabase(arguments[0], cardsOption < 0 ? 0 : ValInt(arguments.value(cardsOption + 1)));
    if (!ReadSMPreset(UnknownSpecimenPreset))
        throw Error(ErrorNumber::InvalidArgument, "the shipped preset is missing");

    ForEachCase(arguments[1], [&](const CaseField& field) {
        if (arguments.contains("--chemistry"))
            AllowOnly(field("elements").split(u' '));

        SMHits.Clear();
        const double time = Milliseconds([&] {
            DoSearchMatch(SMMode::Databases, database);
            RunSearchMatch();
        });
        QStringList hits;
        for (const CardEntry& hit : SMHits)
            hits << ReadPattern(hit).value().Note + (hit.Checked ? "*" : "");
        std::printf("%s\t%.1f\t%s\n", qPrintable(field("file")), time, qPrintable(hits.join(u' ')));
    });
    return 0;
}

const Verb verb{"searchmatch", "REFERENCES.tsv CASES.tsv [--chemistry] [--cards N]", SearchCases};

} // namespace
} // namespace kelo
