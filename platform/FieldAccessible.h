#pragma once
// A one-line text field (the editor's texts, the console's wagers) as a
// screen reader reads it. Two things differ from Qt's own reading:
// - the text is one run of attributes, not runs of no length, which made
//   Orca drop the last character of every line it read;
// - a selection the field loses with the focus (Tab selects the whole text
//   of the field it enters and unselects the one it leaves) stays as it was
//   for the reader, so leaving a field is not announced as "text unselected".
class QAccessibleInterface;
class QLineEdit;

namespace pryx {

QAccessibleInterface *NewFieldAccessible(QLineEdit *field);

} // namespace pryx
