#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace corvid {

class TSymbolCompletion;

// The symbol completion popup: a borderless box at the caret showing the candidate. Up, Down
// and Home look for another; Enter takes the one shown and Escape cancels, both closing it.
class TSymbolCompletionPopup : public QDialog {
    Q_OBJECT

public:
    explicit TSymbolCompletionPopup(QWidget* parent);
    // Shown until Enter or Escape, its top left corner where place puts a popup of its size
    // (global coordinates), placed again as each candidate changes its width.
    void Run(TSymbolCompletion& completion, const std::function<QPoint(QSize)>& place);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* Candidate;
    TSymbolCompletion* Completion = nullptr;
    std::function<QPoint(QSize)> Place;

    void ShowCandidate();
};

// The code template popup: a borderless list of the templates' descriptions at the caret.
// Enter (or a double click) takes the entry selected, Escape cancels.
class TCodeTemplatePopup : public QDialog {
    Q_OBJECT

public:
    explicit TCodeTemplatePopup(QWidget* parent);
    // Fills the list and sizes the popup to it, the entry at selected chosen.
    void Fill(const std::vector<std::string>& descriptions, int selected);
    // Shown at place (global coordinates); the row taken, none for Escape.
    std::optional<int> Ask(QPoint place);

private:
    QListWidget* List;
};

// A template's parameter dialog: the parameter's name over an edit holding the preset text.
class TTemplateParameterDialog : public QDialog {
    Q_OBJECT

public:
    explicit TTemplateParameterDialog(QWidget* parent);
    std::optional<std::string> Ask(const std::string& caption, const std::string& label,
                                   const std::string& value);

private:
    QLabel* Label;
    QLineEdit* Value;
};

} // namespace corvid
