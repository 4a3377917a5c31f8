#pragma once

// Small texts that lists, menus and titles share.

#include "platform/restext.h"

#include <QString>

namespace kelo {

/// The mark after estimated standard deviations.
inline const QString EsdTag = QStringLiteral("(esd)");

/// For instance "Erase Peaks?" from "&Peaks".
QString EraseQuestion(ResText what);

/// The caption without a final "...".
QString MenuTextNoDots(QString caption);

/// A text longer than `length` is cut to two characters less, and ends in "...".
QString CutText(const QString& text, int length);

/// A ruler for text in columns: "....^....1....^....2".
QString RulerText(int columns);

/// The text followed by "Height" or "Area", whichever the peaks' intensities are.
QString AddHeightArea(const QString& text);

/// The menu item that names the printer.
QString PrinterMenuCaption(const QString& printer);
/// The status text while `item`, or without one the current settings, is printed.
QString PrintJobTitle(const QString& printer, const QString& item);

} // namespace kelo
