#pragma once

// The main window's menu bar. Each menu is filled by the file of its name.

#include <QPoint>

#include <optional>

class QMenuBar;
class QString;

namespace kelo {

class Menu;
enum class PatternFilter;

QMenuBar* MakeMenuBar();

/// The part of a pop-up menu that stands at its point. The panes' right-click menus end at the mouse.
enum class MenuEdge { Left, Centre, Right };

/// Shows one of the bar's submenus, by its object name, at the mouse or at a place on the screen.
void PopUpMainMenu(const QString& name, std::optional<QPoint> screenPlace = {}, MenuEdge edge = MenuEdge::Left);

void FillFileMenu(Menu& menu);
void FillEditMenu(Menu& menu);
void FillFiltersMenu(Menu& menu);
void FillAnalyzeMenu(Menu& menu);
void FillIdentifyMenu(Menu& menu);
void FillPdfMenu(Menu& menu);
void FillOptionsMenu(Menu& menu);
void FillViewMenu(Menu& menu);
void FillHelpMenu(Menu& menu);

QString FilterMenuCaption(PatternFilter filter);

// The larger submenus.
void FillSaveMenu(Menu& menu);
void FillXmlMenu(Menu& menu);
void FillPrintMenu(Menu& menu);
void FillReportsMenu(Menu& menu);
void FillToolbarsMenu(Menu& menu);
void FillDockMenu(Menu& menu);
void FillLayoutMenu(Menu& menu);

} // namespace kelo
