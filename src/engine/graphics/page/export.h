#pragma once

// Graphs as pictures for other programs. Whatever draws on a Surface can be exported:
//
//     CopyGraph(HardCopyPicture());
//     SaveGraph(path, GraphPicture([](Surface& surface) { DrawCalibration(surface); }), title);

#include "engine/graphics/page/hardcopy.h"

#include <QImage>

#include <functional>

namespace kelo {

struct XmlNode;

using Drawing = std::function<void(Surface&)>;

/// The size of exported pictures, in twips.
QSize MetafileSize();

/// The drawing on the ground of a page, or on `ground`, with the frame and the stamp that the export options ask for.
Drawing GraphPicture(Drawing content, const QColor& ground = {});

/// The graph of the loaded patterns.
Drawing HardCopyPicture(const PageExtras& extras = {});

/// A placeable Windows metafile.
QByteArray MetafileOf(const Drawing& picture);
QByteArray SvgOf(const Drawing& picture);
/// A bitmap of a surface of `size` twips, with `density` pixels for each logical one.
QImage BitmapOf(const Drawing& picture, QSizeF size, double density = 1);

/// Adds an element "Graph" that holds the picture to an element of an XML document.
void GraphToXml(XmlNode& parent, const Drawing& picture, const QString& id = {});

// These report success in the status line and failure in a message, and return which it was.

/// Puts the picture on the clipboard as a metafile, as SVG and as a bitmap.
bool CopyGraph(const Drawing& picture);

/// Saves a metafile or, for the name of an XML document, adds it to that. There the user is asked for its title, for
/// which `title` is the proposal and takes the answer.
bool SaveGraph(const QString& path, const Drawing& picture, QString& title);

} // namespace kelo
