// File names and masks as text; nothing here looks at the disk. Folders end in "/". A backslash, as
// stored files may hold it, separates too. Extensions and masks ignore letter case.
#pragma once

#include <QString>

namespace kelo {

/// With every backslash turned into "/".
QString ForwardSlashes(const QString& path);

/// Ending in a separator.
QString AddSlash(const QString& folder);

/// After the last separator, trimmed.
QString FilePart(const QString& path);

/// Up to and including the last separator; empty for a bare name.
QString FolderPart(const QString& path);

/// The folder above `folder`; the root is its own parent.
QString ParentFolder(const QString& folder);

/// The index of the extension's dot, -1 when there is none.
int ExtDotPos(const QString& path);

/// The extension in lower case, without its dot.
QString FileExt(const QString& path);

/// Without the extension, trimmed.
QString StripExt(const QString& path);

/// Without folder and extension.
inline QString BaseName(const QString& path)
{
    return StripExt(FilePart(path));
}

/// With its extension replaced by `ext` in lower case, which may be given as "pks", ".pks" or "*.pks".
QString SetFileExt(const QString& path, const QString& ext);

/// Whether the file part of `path` matches one of the masks in "*.raw;scan??.dat". "*.*" is every file.
bool MatchesMask(const QString& path, const QString& masks);
inline bool HasWildcards(const QString& path)
{
    return path.contains(u'*') || path.contains(u'?');
}

/// A typed or stored name made safe to join a folder: trimmed, with "_" for each of \ / : * ? < > | & "
/// and for control characters. A name of dots alone becomes empty.
QString CheckFileName(const QString& name);

/// The path as SamePath compares it: forward slashes, without "." and ".." and doubled slashes.
QString ComparablePath(const QString& path);
/// Whether two paths name the same place, judged by their text.
bool SamePath(const QString& a, const QString& b);

/// For display: the first folder and as much of the tail as fits in `length`, with "..." between.
QString ShortenPath(const QString& path, int length = 60);

/// An XML document: .xml, .xrd or .xrdml.
inline bool IsXmlFile(const QString& path)
{
    return MatchesMask(path, "*.xml;*.xrd;*.xrdml");
}

/// A structure or document file in text form.
inline bool IsTextDocFile(const QString& path)
{
    return MatchesMask(path, "*.xml;*.pwd;*.cif;*.txt;*.csf;*.htm;*.html");
}

} // namespace kelo
