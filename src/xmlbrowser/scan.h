#pragma once

// The data views of an element: the values of a pattern, an embedded picture, or nothing.

#include "platform/xmlnode.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kelo {

struct ScanData {
    std::vector<double> Values;
    double StartAngle = 0;
    double EndAngle = 0;
    double AngleStep = 0;
    QString PictureType; ///< The extension of an embedded picture, which Picture holds byte for byte.
    QByteArray Picture;
};

/// True when the element offers the graph: a pattern's data, an element holding it, or an embedded picture.
bool HasGraphData(const XmlNode& node, const XmlNode* parent);

/// The pattern or picture of an element that HasGraphData, read from the element or its "Data" child. Throws Error for
/// values in base64 that are damaged.
ScanData ReadScan(const XmlNode& node, const XmlNode* parent);

bool IsImageFileName(const QString& name);

} // namespace kelo
