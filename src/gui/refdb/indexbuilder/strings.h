#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText IndexBuilder{40191, "Create PDF Index Files"};
constexpr ResText SourceGroup{40192, "Reference Database"};
constexpr ResText PdfDataFile{40193, "&PDF Data File"};
constexpr ResText CrystalDataFile{40194, "&NIST Crystal Data"};
constexpr ResText RelationalSource{40195, "&Relational PDF (ODBC)"};
constexpr ResText DataFileLabel{40196, "Data File:"};
constexpr ResText DataSourceLabel{40197, "Data Source:"};
constexpr ResText DataSourceTip{40198, "RDB- and a name; the ODBC data source is called DSN_RDB- and that name"};
constexpr ResText DataFileKind{40199, "Reference Data File"};
constexpr ResText IndexFolderLabel{40200, "Index Folder:"};
constexpr ResText Browse{40201, "Browse..."};
constexpr ResText SubfilesGroup{40202, "Subfiles to Index"};
constexpr ResText AllCards{40203, "All Phases"};
constexpr ResText Build{40204, "&Build"};
constexpr ResText Stop{40205, "&Stop"};
constexpr ResText CardsIndexed{40206, "%1 Cards Indexed, %2 Rejected"};
constexpr ResText NotIndexed{40207, "Nothing Indexed - Existing Index Files Kept"};
constexpr ResText LoginTitle{40208, "Connect to [%1]"};
constexpr ResText UserLabel{40209, "User:"};
constexpr ResText PasswordLabel{40210, "Password:"};

} // namespace kelo::Str
