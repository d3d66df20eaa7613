#pragma once

#include "workspace/workspace_host.h"

#include <QDialog>
#include <QRect>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace corvid {

struct TFindForm;
struct TReplaceForm;
struct TSearchBoxes;
class TIncrementalSearch;

// The option boxes the Find and Replace dialogs share; "From Top" is disabled while
// "Backwards" is ticked.
class TSearchBoxesGroup {
public:
    explicit TSearchBoxesGroup(QWidget* parent);

    QWidget* Widget() const { return Group; }
    void Show(const TSearchBoxes& boxes);
    void Take(TSearchBoxes& boxes) const;

private:
    QWidget* Group;
    QCheckBox* CaseSensitive;
    QCheckBox* SelectedText;
    QCheckBox* Backwards;
    QCheckBox* StartOfWord;
    QCheckBox* EndOfWord;
    QCheckBox* RegularExpressions;
    QCheckBox* FromTop;
};

// "Find": made once and kept; Ask shows the form and takes the entries back on OK.
class TFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFindDialog(QWidget* parent);
    bool Ask(TFindForm& form);

private:
    QComboBox* Text;
    TSearchBoxesGroup Boxes;
};

// "Replace": made once and kept, like "Find".
class TReplaceDialog : public QDialog {
    Q_OBJECT

public:
    explicit TReplaceDialog(QWidget* parent);
    bool Ask(TReplaceForm& form);

private:
    QComboBox* Text;
    QComboBox* Replacement;
    TSearchBoxesGroup Boxes;
    QCheckBox* MatchSourceCase;
};

// The replace prompt "Confirm" with Yes, No, All and "&Done".
class TReplacePrompt : public QDialog {
    Q_OBJECT

public:
    explicit TReplacePrompt(QWidget* parent);
    // Shown with its top left corner at place (global coordinates).
    TReplaceAnswer Ask(const QString& question, QPoint place);

private:
    QLabel* Question;
    TReplaceAnswer Answer = TReplaceAnswer::Done;
};

// Where the replace prompt goes: just below the caret's line at the caret's column, above the
// line when it would not fit below the editor, and pulled left to stay within the editor.
QPoint ReplacePromptPlace(const QRect& caret, const QRect& editor, QSize prompt);

// "Incremental Search": the text searched for as it is typed, "Next" and "Done".
class TIncrementalSearchDialog : public QDialog {
    Q_OBJECT

public:
    explicit TIncrementalSearchDialog(QWidget* parent);
    void Run(TIncrementalSearch& search);

private:
    QLineEdit* Text;
    TIncrementalSearch* Search = nullptr;
};

// "Goto Line": the number entered; its text is selected on opening.
class TGotoLineDialog : public QDialog {
    Q_OBJECT

public:
    explicit TGotoLineDialog(QWidget* parent);
    std::optional<int> Ask();

private:
    QLineEdit* Number;
};

} // namespace corvid
