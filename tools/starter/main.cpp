// Writes the index files of the starter database: kelo-starter SOURCE_FOLDER TARGET_FOLDER

#include "engine/refdb/index/patterntable.h"
#include "engine/structures/atomdata.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QCoreApplication>

#include <iostream>

// Builds the starter database from one folder and writes it into another. The element table has to
// load before the pattern table is read; the text at the head of the readme goes along as credits.
// A bad call or an unloaded element table exits with 2, a thrown Error with 1.
int main(int argc, char** argv)
{
    using namespace kelo;

    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program's own name counts as an argument, hence 3. The element table is read only once
    // the count is right.
    if (arguments.size() != 3 || ReadAtomData() != AtomDataState::Loaded) {
        std::cerr << "usage: kelo-starter SOURCE_FOLDER TARGET_FOLDER, once the table of elements is built\n";
        return 2;
    }
    try {
        const QString source = AddSlash(arguments[1]);
        const QByteArray readme = ReadBytes(source + "README.md");
        const QByteArray credits = readme.left(readme.indexOf("\n## "));
        MakeFolder(arguments[2]);
        WritePatternDatabase(ReadPatternTable(source + "starter.tsv", StarterSet), AddSlash(arguments[2]) + StarterName,
                             credits);
    } catch (const Error& error) {
        std::cerr << "kelo-starter: " << error.what() << '\n';
        return 1;
    }
}
