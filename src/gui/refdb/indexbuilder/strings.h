#pragma once

#include "platform/restext.h"

namespace kelo::Str {

constexpr ResText IndexBuilder{0, "Create PDF Index Files"};
constexpr ResText SourceGroup{0, "Reference Database"};
constexpr ResText PdfDataFile{0, "&PDF Data File"};
constexpr ResText CrystalDataFile{0, "&NIST Crystal Data"};
constexpr ResText RelationalSource{0, "&Relational PDF (ODBC)"};
constexpr ResText DataFileLabel{0, "Data File:"};
constexpr ResText DataSourceLabel{0, "Data Source:"};
constexpr ResText DataSourceTip{0, "RDB- and a name; the ODBC data source is called DSN_RDB- and that name"};
constexpr ResText DataFileKind{0, "Reference Data File"};
constexpr ResText IndexFolderLabel{0, "Index Folder:"};
constexpr ResText Browse{0, "Browse..."};
constexpr ResText SubfilesGroup{0, "Subfiles to Index"};
constexpr ResText AllCards{0, "All Phases"};
constexpr ResText Build{0, "&Build"};
constexpr ResText Stop{0, "&Stop"};
constexpr ResText CardsIndexed{0, "%1 Cards Indexed, %2 Rejected"};
constexpr ResText NotIndexed{0, "Nothing Indexed - Existing Index Files Kept"};
constexpr ResText LoginTitle{0, "Connect to [%1]"};
constexpr ResText UserLabel{0, "User:"};
constexpr ResText PasswordLabel{0, "Password:"};

} // namespace kelo::Str
