/*
 * A modal editor over a TAddWatchForm, laid out as three tab pages. Ask points Asked at the form,
 * Show copies the form into the widgets, and exec runs the dialog. OK goes through
 * AcceptUnlessRefused, which judges a copy of the form holding the widgets' values and closes only
 * when Refusal returns an empty string. Only then does Take write the values back. Show and Take
 * map combo-box indexes straight to enum values, so each list of items must keep the order of its
 * enum.
 */
#include "ui/add_watch_dialog.h"

#include "foundation/value_scope.h"
#include "target/add_watch_form.h"
#include "ui/qt_conversions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvid {

namespace {

QComboBox* Choice(const QStringList& items, const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setAccessibleName(name);
    return box;
}

// Only Binary, Decimal and Hexadecimal are offered, so Take's cast of the index to TWatchFormat
// relies on those being the first three values; Character is never chosen here.
QComboBox* FormatChoice(QWidget* parent) {
    return Choice({"Binary", "Decimal", "Hexadecimal"}, "Format", parent);
}

} // namespace

TAddWatchDialog::TAddWatchDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Add Watch");
    Pages = new QTabWidget(this);

    auto* registerPage = new QWidget(Pages);
    auto* registerLayout = new QFormLayout(registerPage);
    Registers = new QListWidget(registerPage);
    Registers->setSelectionMode(QAbstractItemView::MultiSelection);
    Registers->setAccessibleName("Registers");
    // Rows follow the TRegisterItem order, because Show and Take index the rows by item.
    for (const char* name : RegisterItemNames())
        Registers->addItem(name);
    RegisterFormat = FormatChoice(registerPage);
    RegisterData = Choice({"Unsigned", "Signed"}, "Data", registerPage);
    registerLayout->addRow("Registers", Registers);
    registerLayout->addRow("Format", RegisterFormat);
    registerLayout->addRow("Data", RegisterData);
    Pages->addTab(registerPage, "Register");

    auto* memoryPage = new QWidget(Pages);
    auto* memoryLayout = new QFormLayout(memoryPage);
    // Any text may be typed: a label is an address too, and what is neither is refused on OK
    // with the reason, never changed behind the user's back.
    Address = new QLineEdit(memoryPage);
    Address->setAccessibleName("Address (Hex)");
    AddressRefusal = new QLabel(memoryPage);
    AddressRefusal->setAccessibleName("Address Refused");
    AddressRefusal->setWordWrap(true);
    AddressRefusal->setStyleSheet("color: red");
    AddressRefusal->hide();
    // textEdited fires only when the user types, so the setText below does not run the handler
    // again. Any edit hides an old refusal. Text that does not start with '$' is replaced by
    // AddressEntry's form of it, with the caret put at the end.
    connect(Address, &QLineEdit::textEdited, this, [this](const QString& text) {
        AddressRefusal->hide();
        if (!text.startsWith('$')) {
            Address->setText(FromBytes(TAddWatchForm::AddressEntry(ToBytes(text))));
            Address->end(false);
        }
    });
    Count = new QSpinBox(memoryPage);
    Count->setRange(1, TAddWatchForm::MaxCount);
    Count->setAccessibleName("Count");
    // The order must match TAddWatchForm::TMemoryData, because Take casts the index.
    MemoryData = Choice({"Byte", "Char", "Word", "Signed Byte", "Signed Word"}, "Data", memoryPage);
    MemoryFormat = FormatChoice(memoryPage);
    memoryLayout->addRow("&Address (Hex)", Address);
    memoryLayout->addRow(AddressRefusal);
    memoryLayout->addRow("&Count", Count);
    memoryLayout->addRow("Data", MemoryData);
    memoryLayout->addRow("Format", MemoryFormat);
    Pages->addTab(memoryPage, "Memory");

    auto* dataPage = new QWidget(Pages);
    auto* dataLayout = new QFormLayout(dataPage);
    DataLabels = new QComboBox(dataPage);
    DataLabels->setAccessibleName("DataLabels");
    DataSize = Choice({"Automatic", "Force Byte", "Force Word"}, "Size", dataPage);
    DataKind = Choice({"Unsigned", "Signed", "Char"}, "Data", dataPage);
    DataFormat = FormatChoice(dataPage);
    dataLayout->addRow("Label", DataLabels);
    dataLayout->addRow("&Size", DataSize);
    dataLayout->addRow("Data", DataKind);
    dataLayout->addRow("Format", DataFormat);
    Pages->addTab(dataPage, "Data");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK does not accept directly; it goes through the refusal check first.
    connect(buttons, &QDialogButtonBox::accepted, this, &TAddWatchDialog::AcceptUnlessRefused);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addWidget(buttons);
}

void TAddWatchDialog::Show(const TAddWatchForm& form) {
    // The form's page is the tab index: Register 0, Memory 1, Data 2.
    Pages->setCurrentIndex(form.Page);
    for (int row = 0; row < RegisterItems; ++row)
        Registers->item(row)->setSelected(form.Registers[static_cast<size_t>(row)]);
    RegisterFormat->setCurrentIndex(static_cast<int>(form.RegisterFormat));
    RegisterData->setCurrentIndex(form.RegisterSigned ? 1 : 0);
    // The stored address passes through the same AddressEntry as typed text.
    Address->setText(FromBytes(TAddWatchForm::AddressEntry(form.AddressText)));
    AddressRefusal->hide();
    Count->setValue(form.Count);
    MemoryData->setCurrentIndex(form.MemoryData);
    MemoryFormat->setCurrentIndex(static_cast<int>(form.MemoryFormat));
    // The label list is rebuilt on each Show, so it matches the form's current labels.
    DataLabels->clear();
    for (const std::string& name : form.DataLabels)
        DataLabels->addItem(FromBytes(name));
    DataLabels->setCurrentIndex(form.DataLabel);
    DataSize->setCurrentIndex(form.DataSize);
    DataKind->setCurrentIndex(form.DataKind);
    DataFormat->setCurrentIndex(static_cast<int>(form.DataFormat));
}

void TAddWatchDialog::Take(TAddWatchForm& form) const {
    form.Page = static_cast<TAddWatchForm::TPage>(Pages->currentIndex());
    for (int row = 0; row < RegisterItems; ++row)
        form.Registers[static_cast<size_t>(row)] = Registers->item(row)->isSelected();
    form.RegisterFormat = static_cast<TWatchFormat>(RegisterFormat->currentIndex());
    form.RegisterSigned = RegisterData->currentIndex() == 1;
    form.AddressText = ToBytes(Address->text());
    form.Count = Count->value();
    form.MemoryData = static_cast<TAddWatchForm::TMemoryData>(MemoryData->currentIndex());
    form.MemoryFormat = static_cast<TWatchFormat>(MemoryFormat->currentIndex());
    form.DataLabel = DataLabels->currentIndex();
    form.DataSize = static_cast<TMemDebug::TSizeMode>(DataSize->currentIndex());
    form.DataKind = static_cast<TAddWatchForm::TLabelData>(DataKind->currentIndex());
    form.DataFormat = static_cast<TWatchFormat>(DataFormat->currentIndex());
}

void TAddWatchDialog::AcceptUnlessRefused() {
    // The check runs on a copy, so the asked form stays untouched until the dialog is accepted.
    // This needs Asked, which is set only while Ask runs.
    TAddWatchForm trial = *Asked;
    Take(trial);
    const std::string refusal = trial.Refusal();
    if (refusal.empty())
        return accept();
    // The refusal is shown under the address field and the field is selected, so the user can
    // retype it at once.
    AddressRefusal->setText(FromBytes(refusal));
    AddressRefusal->show();
    Address->setFocus();
    Address->selectAll();
}

bool TAddWatchDialog::Ask(TAddWatchForm& form) {
    // Asked points at the form for the length of this call, for AcceptUnlessRefused.
    const TValueScope<const TAddWatchForm*> asking(Asked, &form);
    Show(form);
    // The keyboard starts in the page's first field, where a user starts.
    QWidget* const firsts[] = {Registers, Address, DataLabels};
    // The array follows the tab order, so the page index picks its first field.
    firsts[Pages->currentIndex()]->setFocus();
    // Cancel leaves the form as it was.
    if (exec() != QDialog::Accepted)
        return false;
    Take(form);
    return true;
}

} // namespace corvid
