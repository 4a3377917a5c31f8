#pragma once

// Small reference patterns and data files, made up for the tests.

#include "engine/refdb/databases.h"
#include "engine/refdb/userfiles/userentries.h"
#include "platform/safesave.h"
#include "support/killedswap.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kelo {

inline ReferencePattern SamplePattern(const QString& name, const QString& formula = "CaCO3", float d = 3.035F)
{
    return {.Name = name,
            .Formula = formula,
            .Note = "by hand",
            .Lines = {{.D = 3.86F, .Intensity = 12}, {.D = d, .Intensity = 100, .H = 1, .K = -2, .L = 4}}};
}

/// Gives the default user file the cards 00-0001 to 00-0003.
inline void AddThreeCards()
{
    LoadPDFIndex();
    for (const char* name : {"Beta", "Alpha", "Gamma"})
        ASSERT_TRUE(AutoAdd(0, SamplePattern(name)));
}

/// Every file of the index folder, hidden ones too, with its contents.
inline QMap<QString, QByteArray> IndexFolderContents()
{
    return FolderContents(IndexFolder());
}

/// The index folder's files without the hidden ones, which a killed save may leave.
inline QMap<QString, QByteArray> IndexFolderFiles()
{
    return FolderFiles(IndexFolder());
}

/// Gives the index folder these files and no others.
inline void RestoreIndexFolder(const QMap<QString, QByteArray>& files)
{
    RestoreFolder(IndexFolder(), files);
}

/// One record of a data file, from texts and the columns at which they begin.
inline QByteArray DataRecord(const char* number, char kind, std::initializer_list<std::pair<int, QByteArray>> fields)
{
    QByteArray record(80, ' ');
    for (const auto& [column, text] : fields)
        record.replace(column - 1, text.size(), text);
    return record.replace(72, 6, number).replace(79, 1, &kind, 1);
}

inline QByteArrayList MineralCard(const char* number, const QByteArray& name = "Calcite")
{
    return {DataRecord(number, '1', {{1, "4.989"}, {19, "17.062"}, {79, "R"}}),
            DataRecord(number, '3', {{1, "R-3c"}, {12, "167"}, {20, "6"}, {38, "2.711"}}),
            DataRecord(number, '5', {{25, "CEM mCAL"}}),
            DataRecord(number, '6', {{1, "Calcium Carbonate"}}),
            DataRecord(number, '6', {{1, name}, {69, "M"}}),
            DataRecord(number, '7', {{1, "Ca C O3"}}),
            DataRecord(number, '9', {{1, "JOURNB"}, {17, "1953"}, {22, "Tarn, J.,"}, {70, "C"}}),
            DataRecord(number, '9', {{22, "Vesk, K."}}),
            DataRecord(number, 'B', {{1, "Colorless, white"}, {68, "CL"}}),
            DataRecord(number, 'G', {{1, "D"}, {5, "2.00"}, {25, "S"}}),
            DataRecord(number, 'I', {{1, "3.86000 12   0  1  2"}, {24, "3.03500100   1  0  4"}, {47, "2.84500  1L"}})};
}

inline QByteArrayList OrganicCard(const char* number)
{
    return {DataRecord(number, '1', {{1, "5.645"}, {19, "4.704"}, {72, "D"}, {79, "T"}}),
            DataRecord(number, '6', {{1, "\\ITUrea\\RG"}}), DataRecord(number, '7', {{1, "C H4 N2 O"}}),
            DataRecord(number, 'I', {{1, "4.01000999   1  1  0"}})};
}

} // namespace kelo
