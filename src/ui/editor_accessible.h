#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace corvid {

// What a screen reader (and UI automation) reads of the painted editor: an editable, multi-line
// text whose characters are the document's lines joined by "\n", with the caret as the cursor
// and the stream selection as the one selection. Installed once for every TEditorWidget.
void InstallEditorAccessibility();

} // namespace corvid
