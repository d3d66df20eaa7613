/*
 * Three modal dialogs for typing helpers. The completion popup holds its completion and placement
 * function only while Run executes. Each navigation key moves the completion, and the label is
 * then reset and the popup resized and placed again. The template popup is filled and sized by
 * Fill before Ask places and runs it. The parameter dialog returns the edited text, or nothing
 * when cancelled.
 */
#include "ui/typing_popups.h"

#include "ui/qt_conversions.h"
#include "workspace/symbol_completion.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace corvid {

namespace {

// The template list is never taller than this many rows; the rest scroll.
constexpr int MostVisibleTemplates = 12;
// The parameter dialog's starting width, in pixels.
constexpr int ParameterDialogWidth = 320;

// Borderless, yet modal and with the keyboard, like a menu that waits for its answer.
constexpr Qt::WindowFlags PopupFlags = Qt::Dialog | Qt::FramelessWindowHint;

} // namespace

// ---- Symbol completion ---------------------------------------------------------------------

TSymbolCompletionPopup::TSymbolCompletionPopup(QWidget* parent)
    : QDialog(parent, PopupFlags), Candidate(new QLabel(this)) {
    setWindowTitle("Symbol Completion");
    setAccessibleName("Symbol Completion");
    Candidate->setObjectName("Candidate");
    // Plain text, so a candidate is never read as markup.
    Candidate->setTextFormat(Qt::PlainText);
    Candidate->setFrameStyle(QFrame::Box | QFrame::Plain);
    Candidate->setMargin(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Candidate);
}

void TSymbolCompletionPopup::Run(TSymbolCompletion& completion,
                                 const std::function<QPoint(QSize)>& place) {
    // These hold the caller's objects only for the exec below, and are cleared after it so neither
    // outlives the call.
    Completion = &completion;
    Place = place;
    ShowCandidate();
    // Blocks until accept or reject; keyPressEvent drives the completion meanwhile.
    exec();
    Completion = nullptr;
    Place = nullptr;
}

// A longer word widens the popup, which may then no longer fit beside the caret.
void TSymbolCompletionPopup::ShowCandidate() {
    Candidate->setText(FromBytes(Completion->Candidate()));
    // The size is brought up to date first, so Place is given the popup's size for this candidate.
    adjustSize();
    move(Place(frameGeometry().size()));
}

void TSymbolCompletionPopup::keyPressEvent(QKeyEvent* event) {
    // Up, Down and Home leave the switch and redraw the candidate; Enter and Escape return at once
    // because they close the popup.
    switch (event->key()) {
    case Qt::Key_Up:
        Completion->Up();
        break;
    case Qt::Key_Down:
        Completion->Down();
        break;
    case Qt::Key_Home:
        Completion->Home();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Completion->Enter();
        accept();
        return;
    case Qt::Key_Escape:
        Completion->Escape();
        reject();
        return;
    default:
        // Other keys get QDialog's handling, and the candidate isn't redrawn.
        QDialog::keyPressEvent(event);
        return;
    }
    ShowCandidate();
}

// ---- Code templates ------------------------------------------------------------------------

TCodeTemplatePopup::TCodeTemplatePopup(QWidget* parent)
    : QDialog(parent, PopupFlags), List(new QListWidget(this)) {
    setWindowTitle("Code Templates");
    List->setObjectName("Templates");
    List->setAccessibleName("Code Templates");
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(List);
    // Enter and a double click both activate the current entry.
    connect(List, &QListWidget::activated, this, &QDialog::accept);
}

void TCodeTemplatePopup::Fill(const std::vector<std::string>& descriptions, int selected) {
    List->clear();
    int width = 0;
    for (const std::string& description : descriptions) {
        List->addItem(FromBytes(description));
        // The list's width comes from its widest description in the list's font.
        width = std::max(width, List->fontMetrics().horizontalAdvance(FromBytes(description)));
    }
    if (List->count() > 0)
        List->setCurrentRow(std::clamp(selected, 0, List->count() - 1));
    // Between 1 and 12 rows are shown: an empty list is still one row high, and 20 entries show
    // 12.
    const int rows = std::clamp(List->count(), 1, MostVisibleTemplates);
    // The row height is the first row's, or the font height when there are no rows.
    const int rowHeight = List->count() > 0 ? List->sizeHintForRow(0) : fontMetrics().height();
    const int frame = 2 * List->frameWidth();
    // Width is the text plus both frame sides, a scroll bar and two average characters of slack;
    // for instance 200 + 4 + 16 + 14 = 234.
    List->setFixedSize(width + frame + List->verticalScrollBar()->sizeHint().width() +
                           fontMetrics().averageCharWidth() * 2,
                       rows * rowHeight + frame);
    // Fits the dialog to the fixed list, so a caller reading frameGeometry() after Fill gets the
    // new size.
    adjustSize();
}

std::optional<int> TCodeTemplatePopup::Ask(QPoint place) {
    move(place);
    List->setFocus();
    // Escape, or a list with no current row, gives no answer.
    if (exec() != QDialog::Accepted || List->currentRow() < 0)
        return std::nullopt;
    return List->currentRow();
}

// ---- Template parameter --------------------------------------------------------------------

TTemplateParameterDialog::TTemplateParameterDialog(QWidget* parent)
    : QDialog(parent), Label(new QLabel(this)), Value(new QLineEdit(this)) {
    Value->setObjectName("Parameter");
    // The buddy lets a mnemonic in the label move focus to the edit.
    Label->setBuddy(Value);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addWidget(Value);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog starts at a fixed width, with the height its layout needs.
    resize(ParameterDialogWidth, sizeHint().height());
}

std::optional<std::string> TTemplateParameterDialog::Ask(const std::string& caption,
                                                         const std::string& label,
                                                         const std::string& value) {
    setWindowTitle(FromBytes(caption));
    // The name is the user's text: an ampersand in it is shown, not taken as a mnemonic.
    Label->setText(FromBytes(label).replace('&', "&&"));
    Value->setText(FromBytes(value));
    // With the preset selected, typing replaces it.
    Value->selectAll();
    Value->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return ToBytes(Value->text());
}

} // namespace corvid
