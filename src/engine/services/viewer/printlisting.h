#pragma once

#include <QString>

namespace kelo {

class Printer;

enum class ListingPages { All, FirstOnly };

/// Prints a text in a fixed-pitch font, with the heading and the page number on each page. Asks first when that will
/// take many pages, and stops at ESC.
void PrintListing(Printer& printer, const QString& heading, const QString& text, ListingPages pages);

} // namespace kelo
