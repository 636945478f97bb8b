// vekInitWidgets: the widgets of the session set-up dialog (vekInit.h) - its
// lists, buttons, labels and panels, how it lays them out and fits itself to
// the screen - and the list helpers its handlers use. The dialog's own; no
// other window uses them.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "StringList.h"
#include "vekQtGlue.h"

class QGridLayout;

// The items' keys are their data of this role.
inline constexpr int KeyRole = Qt::UserRole;
// The property holding a label's key (commander) or number (staff).
inline constexpr const char* STagProperty = "Tag";
// The text of a label with nothing to show.
inline constexpr const char* SNoValue = "...";

// --- Lists -------------------------------------------------------------------------

// The list's items := the texts of Items with their keys (sorted by name
// when asked, Ukrainian order, letter case aside, numbers by value); none chosen.
void FillList(QComboBox* List, const TStringList& Items, bool Sorted);
// The item whose text is the list's text (exactly); -1 when none.
[[nodiscard]] int IndexOfText(const QComboBox* List);
// The key of the item; 0 for none (Index below 0).
[[nodiscard]] int32_t KeyOf(const QComboBox* List, int Index);
// The key of the item the list's text names; 0 when none.
[[nodiscard]] int32_t SelectedKey(const QComboBox* List);
// Chooses the item (none for -1, the text emptied) without a change signal.
void SelectIndex(QComboBox* List, int Index);
// Chooses the item of that text, or none.
void SelectText(QComboBox* List, const std::string& Text);
// Chooses the item of that key, or none (Key 0 or not listed).
void SelectKey(QComboBox* List, int32_t Key);
[[nodiscard]] std::string TextOf(const QComboBox* List);
// The value of the STagProperty of O.
[[nodiscard]] int32_t TagOf(const QObject* O);

// --- Making the controls ---------------------------------------------------------------

// A list that grows with the dialog; an editable one adds no items.
[[nodiscard]] QComboBox* NewList(QWidget* Parent, const char* Name, bool Editable);
// A small button reached by Tab.
[[nodiscard]] QToolButton* NewButton(QWidget* Parent, const char* Name, const char* Text, const char* Hint);
[[nodiscard]] QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Text = QString());
// A panel holding a control and its buttons (or a note) side by side; the
// controls take the room the buttons and notes leave.
[[nodiscard]] QWidget* NewPanel(QWidget* Parent, const char* Name, std::initializer_list<QWidget*> Controls);
// The header's texts: the program's name, its version and the third text
// one below the other, or (compact) the version beside the name.
void ArrangeHeaderTexts(QGridLayout* Texts, QLabel* Name, QLabel* Version, QLabel* Third, bool Compact);
// Makes every button of the panel as wide as it is high.
void SquareButtons(QWidget* Panel);
