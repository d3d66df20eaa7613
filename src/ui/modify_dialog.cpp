/*
 * Shows and edits a simulator's registers, memory and data labels on three pages, over a
 * TModifyForm that holds the value texts and the edits not yet written. A table model wraps the
 * form for each page: setData hands the typed text to the form, and dataChanged is emitted only
 * for the cells that the edit or the form's returned addresses name. Run binds the simulator and
 * labels, has the form remember the registers, reloads every page and runs the dialog modally. OK
 * makes the form write the edits, Cancel makes it discard them, and either way the memory cells it
 * returns are redrawn. Switching pages, the Reset items and the register format toggle reload a
 * page from the simulator, keeping or dropping edits.
 */
#include "ui/modify_dialog.h"

#include "foundation/number_text.h"
#include "target/modify_form.h"
#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <functional>

namespace corvid {

namespace {

// How many hexadecimal digits a cell takes (memory and data cells).
constexpr int HexDigitsRole = Qt::UserRole;
// A memory address is row times 16 plus column: row 3, column 5 is address 0x35.
constexpr int MemoryColumns = 16;
// Names are indexed by the same row number that is cast to TRegisterRow, so their order must
// follow that enum's order.
constexpr std::array<const char*, RegisterRows> RegisterNames = {"A", "B",  "D",  "X",
                                                                 "Y", "SP", "PC", "CCR"};

QVariant Text(const std::string& text) {
    return FromBytes(text);
}

// The editor of a hexadecimal cell takes no more digits than the cell holds.
class THexDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The digit count comes from HexDigitsRole: for a word data cell the model gives 4, so
            // at most four hexadecimal digits, such as 1A2F, can be typed. The validator is
            // parented to the line edit and is deleted with it.
            const int digits = index.data(HexDigitsRole).toInt();
            const QRegularExpression hex(QString("[0-9A-Fa-f]{0,%1}").arg(digits));
            line->setValidator(new QRegularExpressionValidator(hex, line));
            line->setMaxLength(digits);
        }
        return editor;
    }
};

// A grid inside a dialog: Enter commits the cell being edited, or starts editing, instead of
// pressing the dialog's default button; Tab leaves the grid.
class TGridView : public QTableView {
public:
    // The grid is created without a parent; QTabWidget::addTab later makes the tab widget its
    // owner.
    TGridView(const char* objectName, const char* accessibleName, QAbstractItemModel& model) {
        setObjectName(objectName);
        setAccessibleName(accessibleName);
        setModel(&model);
        setFont(CorvidFixedFont());
        setTabKeyNavigation(false);
        setContextMenuPolicy(Qt::CustomContextMenu);
        // Any key typed on a cell starts editing it, so values can be typed over directly.
        setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
        setSelectionMode(SingleSelection);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    // Every key other than Return and Enter goes to the normal table handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QTableView::keyPressEvent(event);
            return;
        }
        // While editing, the editor has already committed its text.
        if (state() != EditingState)
            edit(currentIndex());
        // Accepting the event keeps Enter from reaching the dialog, whose OK button is the
        // default.
        event->accept();
    }
};

// The grids of names and values: the names stand, the values are edited.
Qt::ItemFlags NameValueFlags(const QModelIndex& index) {
    // A name cell can be neither selected nor edited, so editing can only ever reach the value
    // column.
    return index.column() == 0 ? Qt::ItemIsEnabled
                               : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace

// The register page: the names, and the values as the form's texts; changed registers in red.
class TRegisterModel : public QAbstractTableModel {
public:
    // The model keeps only a reference to the form, so the form must outlive the model.
    TRegisterModel(TModifyForm& form, QObject* parent) : QAbstractTableModel(parent), Form(form) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : RegisterRows;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        const auto row = static_cast<size_t>(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.column() == 0 ? QVariant(RegisterNames[row])
                                       : Text(Form.RegisterTexts()[row]);
        // Register rows the form reports as changed are drawn in red.
        if (role == Qt::ForegroundRole && Form.RegisterChanged(static_cast<TRegisterRow>(row)))
            return QColor(Qt::red);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override { return NameValueFlags(index); }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() != 1)
            return false;
        const auto row = static_cast<TRegisterRow>(index.row());
        // The form parses the text; the model only passes the text on as bytes.
        Form.EditRegister(row, ToBytes(value.toString()));
        // A, B and D follow each other.
        const bool accumulator = index.row() <= static_cast<int>(TRegisterRow::D);
        emit dataChanged(accumulator ? this->index(0, 1) : index,
                         accumulator ? this->index(static_cast<int>(TRegisterRow::D), 1) : index);
        return true;
    }

    void Refresh(IHC11Simulator& simulator, bool keepEdits) {
        Form.RefreshRegisters(simulator, keepEdits);
        // A register refresh redraws the whole grid, names included.
        emit dataChanged(index(0, 0), index(RegisterRows - 1, 1));
    }

private:
    TModifyForm& Form;
};

// The memory page over the form's copy of the memory, sixteen bytes a row. Only the cells the
// form names are redrawn, so that a refresh of an unchanged memory touches none.
class TMemoryModel : public QAbstractTableModel {
public:
    TMemoryModel(TModifyForm& form, QObject* parent) : QAbstractTableModel(parent), Form(form) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : MemorySize / MemoryColumns;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : MemoryColumns;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int address = Address(index);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Text(Form.ByteText(address));
        case HexDigitsRole:
            return 2;
        case Qt::FontRole:
            // Only edited addresses get a font of their own; the others use the view's font.
            return Form.Edited(address) ? EditedFont() : QVariant();
        case Qt::TextAlignmentRole:
            return Qt::AlignCenter;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // Column headers are single hexadecimal digits, 0 to F. Row headers are "$" followed by
        // the four-digit address at the start of the row, so row 2 reads $0020.
        return orientation == Qt::Horizontal ? Text(IntToHexStr(section, 1))
                                             : Text("$" + IntToHexStr(section * MemoryColumns, 4));
    }

    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        Form.EditMemory(Address(index), ToBytes(value.toString()));
        // Only the edited cell is redrawn, even though the form may have changed other cells.
        Redraw({Address(index)});
        return true;
    }

    void Redraw(const std::vector<int>& addresses) {
        for (int address : addresses) {
            // Each address is split back into row and column, so 0x1234 becomes row 0x123, column
            // 4. An empty list redraws nothing.
            const QModelIndex cell = index(address / MemoryColumns, address % MemoryColumns);
            emit dataChanged(cell, cell);
        }
    }

private:
    TModifyForm& Form;

    static int Address(const QModelIndex& index) {
        return index.row() * MemoryColumns + index.column();
    }
    // Edits not yet written stand out.
    static QFont EditedFont() {
        QFont font = CorvidFixedFont();
        font.setBold(true);
        return font;
    }
};

// The data page: one row per data label, its name and value. An edit is written at once by the
// dialog, which knows the simulator.
class TDataModel : public QAbstractTableModel {
public:
    using TWrite = std::function<void(int row, std::string_view text)>;

    TDataModel(TModifyForm& form, TWrite write, QObject* parent)
        : QAbstractTableModel(parent), Form(form), Write(std::move(write)) {}

    int rowCount(const QModelIndex& parent) const override {
        // The row count follows the form's data rows, which can change in number between
        // refreshes.
        return parent.isValid() ? 0 : static_cast<int>(Form.DataRows().size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        const TModifyForm::TDataRow& row = Form.DataRows()[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Text(index.column() == 0 ? row.Name : row.Value);
        if (role == HexDigitsRole)
            return row.Word ? 4 : 2;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return section == 0 ? "Name" : "Value";
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override { return NameValueFlags(index); }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() != 1)
            return false;
        // The write is made at once through the dialog's callback rather than kept as a pending
        // edit; then the edited cell is redrawn.
        Write(index.row(), ToBytes(value.toString()));
        emit dataChanged(index, index);
        return true;
    }

    void Refresh(IHC11Simulator& simulator, const std::vector<const TAsmLabel*>& labels) {
        // The reset brackets RefreshData because it can change the number of rows, and the view
        // must not read rows while they change.
        beginResetModel();
        Form.RefreshData(simulator, labels);
        endResetModel();
    }

private:
    TModifyForm& Form;
    TWrite Write;
};

namespace {

QMenu* Popup(QTableView& view, const char* objectName) {
    auto* menu = new QMenu(&view);
    menu->setObjectName(objectName);
    // For a table, the requested position is given in viewport coordinates, so it is mapped from
    // the viewport to global coordinates before the popup opens.
    QObject::connect(&view, &QWidget::customContextMenuRequested, menu,
                     [&view, menu](QPoint at) { menu->popup(view.viewport()->mapToGlobal(at)); });
    return menu;
}

QPushButton* Button(const char* caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

} // namespace

TModifyDialog::TModifyDialog(TModifyForm& form, QWidget* parent) : QDialog(parent), Form(form) {
    setObjectName("ModifyForm");
    setWindowTitle("Modify");
    RegisterModel = new TRegisterModel(form, this);
    MemoryModel = new TMemoryModel(form, this);
    DataModel = new TDataModel(
        form,
        [this](int row, std::string_view text) {
            // A data edit writes only while a simulator is bound. The memory cells the form names
            // are then redrawn, since a data label lives in memory.
            if (Simulator)
                MemoryModel->Redraw(Form.EditData(*Simulator, row, text));
        },
        this);

    Regs = new TGridView("Regs", "Registers", *RegisterModel);
    Regs->horizontalHeader()->hide();
    Regs->verticalHeader()->hide();
    Regs->setColumnWidth(0, 64);
    Regs->horizontalHeader()->setStretchLastSection(true);
    // The current cell starts at the first register's value, so Enter edits it straight away.
    Regs->setCurrentIndex(RegisterModel->index(0, 1));

    Mem = new TGridView("Mem", "Memory", *MemoryModel);
    Mem->setItemDelegate(new THexDelegate(Mem));
    Mem->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Mem->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each memory column is as wide as three digits plus 8 pixels, which fits the two digits with
    // a margin.
    Mem->horizontalHeader()->setDefaultSectionSize(Mem->fontMetrics().horizontalAdvance("000") + 8);

    Data = new TGridView("Data", "Data", *DataModel);
    Data->setItemDelegate(new THexDelegate(Data));
    Data->verticalHeader()->hide();
    Data->horizontalHeader()->setStretchLastSection(true);

    // Tab goes the way the widgets joined the dialog: the page tabs, the page's grid, OK and
    // Cancel.
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    Pages->addTab(Regs, "Register");
    Pages->addTab(Mem, "Memory");
    Pages->addTab(Data, "Data");
    // Switching pages reloads the newly shown page from the simulator while keeping edits already
    // typed.
    connect(Pages, &QTabWidget::currentChanged, this,
            [this](int page) { Refresh(Pages->widget(page), KeepEdits); });

    QMenu* regsMenu = Popup(*Regs, "RegsPopup");
    QAction* hexidecimal = regsMenu->addAction("Hexidecimal");
    hexidecimal->setObjectName("HexidecimalItem");
    hexidecimal->setCheckable(true);
    hexidecimal->setChecked(Form.Hexadecimal);
    // Changing the format rewrites the register texts from the simulator and drops any register
    // edits.
    connect(hexidecimal, &QAction::toggled, this, [this](bool hexadecimal) {
        Form.Hexadecimal = hexadecimal;
        Refresh(Regs, DropEdits);
    });
    regsMenu->addSeparator();
    const auto addReset = [this](QMenu& menu, QWidget* page) {
        QAction* reset = menu.addAction("Reset");
        // Reset reloads its page from the simulator and throws away that page's edits.
        connect(reset, &QAction::triggered, this, [this, page] { Refresh(page, DropEdits); });
    };
    addReset(*regsMenu, Regs);
    addReset(*Popup(*Mem, "MemPopup"), Mem);
    addReset(*Popup(*Data, "DataPopup"), Data);

    auto* ok = Button("OK", "OKBtn", this);
    ok->setDefault(true);
    auto* cancel = Button("Cancel", "CancelBtn", this);
    connect(ok, &QPushButton::clicked, this, &TModifyDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TModifyDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);

    resize(560, 420);
}

bool TModifyDialog::Run(IHC11Simulator& simulator, const std::vector<const TAsmLabel*>& labels) {
    // The simulator pointer is valid only while the dialog runs. It is cleared after exec, so
    // Refresh and the data writes do nothing afterwards.
    Simulator = &simulator;
    Labels = labels;
    // The registers are remembered before the first reload, so that later comparisons start from
    // the values shown on opening.
    Form.RememberRegisters();
    for (QTableView* page : {Regs, Mem, Data})
        Refresh(page, DropEdits);
    // The dialog is centred, and the grid of the page last shown takes the focus, before the modal
    // loop starts.
    CentreOnScreen();
    Pages->currentWidget()->setFocus();
    const int result = exec();
    Simulator = nullptr;
    Labels.clear();
    return result == Accepted;
}

void TModifyDialog::accept() {
    if (Simulator)
        MemoryModel->Redraw(Form.Accept(*Simulator));
    QDialog::accept();
}

void TModifyDialog::reject() {
    // Unlike accept, discarding runs even without a simulator, since it touches only the form.
    MemoryModel->Redraw(Form.Discard());
    QDialog::reject();
}

void TModifyDialog::Refresh(QWidget* page, bool keepEdits) {
    // Page switches or Reset items that fire when no simulator is bound, such as after Run has
    // returned, do nothing.
    if (!Simulator)
        return;
    if (page == Regs)
        RegisterModel->Refresh(*Simulator, keepEdits);
    else if (page == Mem)
        MemoryModel->Redraw(Form.RefreshMemory(*Simulator, keepEdits));
    else if (page == Data)
        DataModel->Refresh(*Simulator, Labels);
}

void TModifyDialog::CentreOnScreen() {
    // The frame geometry includes the window decorations. Centring it on the screen's available
    // area keeps the whole window, title bar included, in view.
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace corvid
