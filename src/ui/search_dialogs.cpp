/*
 * Builds the search dialogs: Find, Replace with its confirmation prompt, Incremental Search and
 * Goto Line. Each is made once and reused: Ask or Run fills the widgets from a form or search
 * object, runs the dialog modally with exec, and on OK writes the entries back. TSearchBoxesGroup
 * holds the option check boxes that Find and Replace share and copies them to and from a
 * TSearchBoxes. Small helpers build the history combo boxes, the OK and Cancel row, and the
 * labelled rows. ReplacePromptPlace works out where the prompt opens next to the caret.
 */
#include "ui/search_dialogs.h"

#include "ui/qt_conversions.h"
#include "workspace/search_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvid {

namespace {

// This is the starting width of Find, Replace and Incremental Search; each one's height comes from
// its size hint.
constexpr int SearchDialogWidth = 440;

// NoInsert keeps Enter from adding typed text to the list, so the entries come only from the
// form's history through ShowHistory. The box is sized for at least 30 characters.
QComboBox* HistoryBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(30);
    return box;
}

// Clearing first stops repeated Asks from stacking entries. The current text is set after filling,
// so it shows even when it is not in the history. Selecting it all lets typing replace it.
void ShowHistory(QComboBox* box, const std::vector<std::string>& history, const std::string& text) {
    box->clear();
    for (const std::string& entry : history)
        box->addItem(FromBytes(entry));
    box->setCurrentText(FromBytes(text));
    box->lineEdit()->selectAll();
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The label gets the field's parent, and as the field's buddy its & mnemonic moves focus to the
// field.
void AddLabelled(QFormLayout* layout, const char* caption, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    layout->addRow(label, field);
}

} // namespace

// ---- The option boxes --------------------------------------------------------------------

TSearchBoxesGroup::TSearchBoxesGroup(QWidget* parent) : Group(new QGroupBox("Options", parent)) {
    auto* grid = new QGridLayout(Group);
    const auto box = [&](const char* caption, int row, int column) {
        auto* check = new QCheckBox(caption, Group);
        grid->addWidget(check, row, column);
        return check;
    };
    CaseSensitive = box("&Case Sensitive", 0, 0);
    SelectedText = box("&Selected Text", 1, 0);
    Backwards = box("&Backwards", 2, 0);
    FromTop = box("From &Top", 3, 0);
    StartOfWord = box("St&art of Word", 0, 1);
    EndOfWord = box("&End of Word", 1, 1);
    RegularExpressions = box("&Regular Expressions", 2, 1);
    // This keeps "From Top" following "Backwards" as the user ticks it.
    QObject::connect(Backwards, &QCheckBox::toggled, FromTop,
                     [this](bool backwards) { FromTop->setEnabled(!backwards); });
}

void TSearchBoxesGroup::Show(const TSearchBoxes& boxes) {
    CaseSensitive->setChecked(boxes.CaseSensitive);
    SelectedText->setChecked(boxes.SelectedText);
    Backwards->setChecked(boxes.Backwards);
    StartOfWord->setChecked(boxes.StartOfWord);
    EndOfWord->setChecked(boxes.EndOfWord);
    RegularExpressions->setChecked(boxes.RegularExpressions);
    FromTop->setChecked(boxes.FromTop);
    // This runs last because setting Backwards above may already have toggled FromTop's state
    // through the handler; the form's own rule decides the final state.
    FromTop->setEnabled(boxes.FromTopEnabled());
}

// FromTop is read even when it is disabled, so its tick is kept for later.
void TSearchBoxesGroup::Take(TSearchBoxes& boxes) const {
    boxes.CaseSensitive = CaseSensitive->isChecked();
    boxes.SelectedText = SelectedText->isChecked();
    boxes.Backwards = Backwards->isChecked();
    boxes.StartOfWord = StartOfWord->isChecked();
    boxes.EndOfWord = EndOfWord->isChecked();
    boxes.RegularExpressions = RegularExpressions->isChecked();
    boxes.FromTop = FromTop->isChecked();
}

// ---- Find and Replace --------------------------------------------------------------------

TFindDialog::TFindDialog(QWidget* parent)
    : QDialog(parent), Text(HistoryBox(this, "TextToFind")), Boxes(this) {
    setWindowTitle("Find");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    AddLabelled(fields, "Text To &Find", Text);
    layout->addLayout(fields);
    layout->addWidget(Boxes.Widget());
    layout->addWidget(OkCancel(this));
    resize(SearchDialogWidth, sizeHint().height());
}

// On Cancel the form is left as it was and false is returned.
bool TFindDialog::Ask(TFindForm& form) {
    ShowHistory(Text, form.History, form.Text);
    Boxes.Show(form.Boxes);
    Text->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    form.Text = ToBytes(Text->currentText());
    // The history lists are not written back here; only the text and the boxes are.
    Boxes.Take(form.Boxes);
    return true;
}

TReplaceDialog::TReplaceDialog(QWidget* parent)
    : QDialog(parent), Text(HistoryBox(this, "TextToFind")),
      Replacement(HistoryBox(this, "ReplaceWith")), Boxes(this),
      MatchSourceCase(new QCheckBox("&Match  Source Case", this)) {
    setWindowTitle("Replace");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    AddLabelled(fields, "Text to &Find", Text);
    AddLabelled(fields, "Re&place With", Replacement);
    layout->addLayout(fields);
    layout->addWidget(Boxes.Widget());
    layout->addWidget(MatchSourceCase);
    layout->addWidget(OkCancel(this));
    resize(SearchDialogWidth, sizeHint().height());
}

bool TReplaceDialog::Ask(TReplaceForm& form) {
    ShowHistory(Text, form.History, form.Text);
    ShowHistory(Replacement, form.ReplacementHistory, form.Replacement);
    Boxes.Show(form.Boxes);
    MatchSourceCase->setChecked(form.MatchSourceCase);
    Text->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    form.Text = ToBytes(Text->currentText());
    form.Replacement = ToBytes(Replacement->currentText());
    Boxes.Take(form.Boxes);
    form.MatchSourceCase = MatchSourceCase->isChecked();
    return true;
}

// ---- The replace prompt ------------------------------------------------------------------

TReplacePrompt::TReplacePrompt(QWidget* parent) : QDialog(parent), Question(new QLabel(this)) {
    setWindowTitle("Confirm");
    Question->setObjectName("Question");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Question);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* caption, TReplaceAnswer answer) {
        auto* push = new QPushButton(caption, this);
        connect(push, &QPushButton::clicked, this, [this, answer] {
            Answer = answer;
            accept();
        });
        buttons->addWidget(push);
        return push;
    };
    // Enter answers Yes.
    button("&Yes", TReplaceAnswer::Yes)->setDefault(true);
    button("&No", TReplaceAnswer::No);
    button("&All", TReplaceAnswer::All);
    button("&Done", TReplaceAnswer::Done);
    layout->addLayout(buttons);
}

TReplaceAnswer TReplacePrompt::Ask(const QString& question, QPoint place) {
    Question->setText(question);
    // Set before exec, so a prompt closed by Esc or the title bar answers Done.
    Answer = TReplaceAnswer::Done;
    // The prompt is resized to fit the new question before it is moved.
    adjustSize();
    move(place);
    exec();
    return Answer;
}

// QRect's right and bottom are the last pixel inside, hence the +1. For example, with caret left
// 100, top 200, bottom 215, the editor spanning x 0–499 and y 0–299, and a 120×100 prompt: y = 216
// and 316 > 300, so y = 200 − 100 = 100, while x = 100 fits. With caret left 450, 570 > 500, so x
// = 380.
QPoint ReplacePromptPlace(const QRect& caret, const QRect& editor, QSize prompt) {
    int x = caret.left();
    int y = caret.bottom() + 1;
    if (y + prompt.height() > editor.bottom() + 1)
        y = caret.top() - prompt.height();
    if (x + prompt.width() > editor.right() + 1)
        x = editor.right() + 1 - prompt.width();
    // A prompt wider than the editor is pinned to its left edge; y is not clamped.
    return {std::max(x, editor.left()), y};
}

// ---- Incremental Search ------------------------------------------------------------------

TIncrementalSearchDialog::TIncrementalSearchDialog(QWidget* parent)
    : QDialog(parent), Text(new QLineEdit(this)) {
    Text->setObjectName("TextToFind");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    AddLabelled(fields, "&Text To Find", Text);
    layout->addLayout(fields);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton("Next", QDialogButtonBox::ActionRole);
    QPushButton* done = buttons->addButton("Done", QDialogButtonBox::AcceptRole);
    next->setDefault(true);
    layout->addWidget(buttons);
    // Each edit hands the whole text to the search and shows the search's caption as the title.
    connect(Text, &QLineEdit::textChanged, this, [this](const QString& text) {
        Search->SetText(ToBytes(text));
        setWindowTitle(FromBytes(Search->Caption()));
    });
    connect(next, &QPushButton::clicked, this, [this] {
        Search->Next();
        setWindowTitle(FromBytes(Search->Caption()));
    });
    // Done is connected here explicitly; the AcceptRole alone does not close the dialog.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    resize(SearchDialogWidth, sizeHint().height());
}

void TIncrementalSearchDialog::Run(TIncrementalSearch& search) {
    // Search is set only for the span of exec, and the handlers use it without a check, so they
    // may fire only while the dialog runs.
    Search = &search;
    {
        // With signals blocked, clearing the text does not call SetText on the new search with an
        // empty string.
        const QSignalBlocker quiet(Text);
        Text->clear();
    }
    setWindowTitle(FromBytes(search.Caption()));
    Text->setFocus();
    exec();
    Search = nullptr;
}

// ---- Goto Line ---------------------------------------------------------------------------

TGotoLineDialog::TGotoLineDialog(QWidget* parent) : QDialog(parent), Number(new QLineEdit(this)) {
    setWindowTitle("Goto Line");
    Number->setObjectName("LineNumber");
    // The validator allows digits from 1 to 999999999, but OK can still accept an empty or partly
    // typed field.
    Number->setValidator(new QIntValidator(1, 999999999, Number));
    auto* layout = new QFormLayout(this);
    AddLabelled(layout, "&Line Number", Number);
    layout->addRow(OkCancel(this));
}

std::optional<int> TGotoLineDialog::Ask() {
    // Selecting the previous number lets typing replace it.
    Number->selectAll();
    Number->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    bool valid = false;
    const int number = Number->text().toInt(&valid);
    // An empty field fails toInt here, and the caller gets no number.
    if (!valid)
        return std::nullopt;
    return number;
}

} // namespace corvid
