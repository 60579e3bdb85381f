#pragma once
// Entry points of the transition dialogs and the item tables for the canvas and the main window.

class Connection;
class IctView;
class QWidget;

// Opens the transition dialog on the connection's transitions (mode 8 of the canvas).
int editTransitions(QWidget* parent, Connection& connection);
// Opens the table of distinct items of the edited diagram: kind 0 input messages,
// 1 output messages, 2 actions.
int showItemTable(IctView& view, int kind);
