/*
 * Finds the settings, preset and macro files in UserFolder and turns them into numbered menu
 * entries. File names are gathered and filtered first and numbered last, so the menu numbers have
 * no gaps. The paths come from the folder variables, so a list holds only for the project that was
 * current when it was made.
 */
#include "engine/core/parameterfiles.h"

#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/strings.h"
#include "engine/model/macros.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace kelo {
namespace {

constexpr int MaxMenuFiles = 32;

ParameterFile NumberedEntry(int number, const QString& path, QString name)
{
    // The first "&" marks the access key, and those in the name are doubled to show as themselves:
    // number 3 and "R&D" give "&3  R&&D".
    return {number, path, '&' + QString::number(number) + "  " + name.replace('&', "&&")};
}

std::vector<ParameterFile> Numbered(const QStringList& names)
{
    std::vector<ParameterFile> files;
    for (const QString& name : names.mid(0, MaxMenuFiles))
        files.push_back(NumberedEntry(int(files.size()) + 1, UserFolder + name, StripExt(name)));
    return files;
}

std::vector<ParameterFile> ListAllButCurrent(const QString& ext)
{
    QStringList names = ListFiles(UserFolder, "*." + ext);
    names.removeIf([](const QString& name) {
        // The current settings use the program's base name and are not a preset that the user
        // named.
        return SameText(StripExt(name), ProgBaseName) || IsRegistryFile(UserFolder + name);
    });
    return Numbered(names);
}

bool IsTaskMacro(const QString& name)
{
    static const QRegularExpression extension("^m\\d\\d$");
    return extension.match(FileExt(name)).hasMatch();
}

} // namespace

std::vector<ParameterFile> ListSettingsMenu()
{
    return ListAllButCurrent("ini");
}

std::vector<ParameterFile> ListPrintPresets()
{
    return ListAllButCurrent("prn");
}

std::vector<ParameterFile> ListSearchPresets()
{
    auto files = Numbered(SearchPresetFiles());
    // Numbered starts at 1, which leaves 0 free for the default. This entry comes on top of the
    // 32.
    files.insert(files.begin(), NumberedEntry(0, ProgFileName("smp"), Str::DefaultSearchMatch));
    return files;
}

QString ShippedSearchPresets()
{
    return ShippedFile("presets/");
}

QStringList SearchPresetFiles()
{
    QStringList names = ListFiles(UserFolder, "*.smp");
    const auto own = [&names](const QString& file) {
        return std::ranges::any_of(names,
                                   [&](const QString& name) { return SameText(StripExt(name), StripExt(file)); });
    };
    for (const QString& shipped : ListFiles(ShippedSearchPresets(), "*.smp")) {
        // Compared without extensions; a user's preset hides the shipped one of the same name.
        if (!own(shipped))
            names << shipped;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString MacroFileName(int number)
{
    // Number 7 gives "kelo6.m07". The range ends at 99 because OwnFileName keeps three characters
    // of the extension: "m100" would lose its "m". IsTaskMacro recognises the same form.
    return ProgFileName('m' + Format(number, "00"));
}

bool CurMacroExists()
{
    return FileExists(MacroFileName(MacroIndex));
}

QString ParamTitle(const QString& title, const QString& ext)
{
    constexpr int MostParts = 5;
    QStringList parts = ProgFileName(ext).split('/');
    // "C:/Users/me/kelo/kelo6.ini" has five parts and becomes "C:/.../me/kelo/kelo6.ini"; shorter
    // paths stay whole.
    if (parts.size() >= MostParts)
        parts[1] = "...";
    return title + SpInBrackets(parts.join('/'));
}

void ResetSettingsFiles(ResetScope scope)
{
    // The pattern also matches the project's marker file, which SetupFolders writes again when it
    // next runs.
    for (const QString& name : ListFiles(UserFolder, ProgBaseName + ".*")) {
        const QString path = UserFolder + name;
        // The error log tells support why a start failed.
        if (scope == ResetScope::Everything || !(IsTaskMacro(name) || path == ErrLogPath()))
            QFile::remove(path);
    }
}

} // namespace kelo
